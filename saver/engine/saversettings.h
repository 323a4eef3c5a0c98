#pragma once
// The saver's five settings in the settings store, under the current user's
// "Software\Quorbin\qbssaver". The designer and the album write the picture
// folder there too (as "Image directory"; names ignore case).
#include <QString>

struct SaverSettings {
    QString ImageDirectory;
    bool RandomPosition = true;
    bool RandomOrder = true;
    bool RandomSize = false;
    int Delay = 5; // seconds
};

// The store key, below the current user's root.
inline constexpr char SaverSettingsKey[] = "Software\\Quorbin\\qbssaver";

// The folder the saver shows when none was ever set: "qbssaver/pictures" in
// the Windows folder, found whatever the case of its names on disk.
QString DefaultSaverFolder();

// Reads the settings without creating the key; every value missing (or the
// key itself) takes its default, the folder taking defaultFolder. The saver
// passes DefaultSaverFolder(), the options dialog an empty folder.
SaverSettings ReadSaverSettings(const QString& defaultFolder);

// Writes all five values, creating the key. False when the store refused a
// write; errorText says why.
bool WriteSaverSettings(const SaverSettings& settings, QString* errorText = nullptr);
