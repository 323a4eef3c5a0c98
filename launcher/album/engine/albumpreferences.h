#pragma once
// What the album preferences dialog reads and writes: the album settings and
// the list of folders used last (the "History" subkey, values "0", "1", ...,
// most recent first).
#include "albumsettings.h"

#include <QStringList>

inline constexpr int AlbumHistoryLength = 10;

struct TAlbumPreferences {
    TAlbumSettings Settings;
    QStringList History;
};

// The settings key and its history, neither created when missing.
TAlbumPreferences LoadAlbumPreferences();
// Writes "Rows", "Cols", "Photo source", "Start file", "Save start",
// "Background", "Selected", "Unselected" in this order (an empty start file
// when it is not to be saved), then the history as "0".."n-1"; older values
// beyond the list stay. Stops at the first write the store refuses.
bool SaveAlbumPreferences(const TAlbumPreferences& preferences, QString* errorText = nullptr);

// Puts the folder first, dropping an earlier entry of the same text and
// keeping at most ten. The folder keeps its letter case: on this system
// folders that differ in case are different folders.
void AddToHistory(QStringList& history, const QString& folder);
