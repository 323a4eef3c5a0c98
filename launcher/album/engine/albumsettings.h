#pragma once
// The album settings key and the picture list of the album's folder.
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// "Software\Quorbin\Morvell\Album" of the current user; "History" below it.
extern const QString AlbumSettingsKey;
extern const QString AlbumHistoryKey;

// Colours are stored as Windows colour values (0x00BBGGRR).
QRgb RgbFromAlbumColour(int colourValue);
int AlbumColourFromRgb(QRgb rgb);

struct TAlbumSettings {
    int Rows = 3;
    int Cols = 4;
    QString PhotoSource;
    QString StartFile;
    bool SaveStart = true;
    int Background = 6579300; // grey 100
    int Selected = 14013951; // pale red
    int Unselected = 10395294; // grey 158

    int CellsPerPage() const { return Rows * Cols; }
};

// Rows and columns, as the preferences dialog offers them.
inline constexpr int MaxAlbumRowsOrColumns = 10;

// Reads the key without creating it; a missing key gives every default.
// Rows and columns are held to 1..10 (a hand-edited value included), so a
// page always has a cell and never more than the dialog allows.
TAlbumSettings ReadAlbumSettings();
// Writes "Photo source" (the key is created when missing).
bool WritePhotoSource(const QString& folder);
// Writes "Start file" (the key is created when missing).
bool WriteStartFile(const QString& name);

// One picture of the folder: its real file name (what is opened and
// selected), the name shown (lower-cased) and the file date as
// day/month/year.
struct TAlbumPicture {
    QString Name;
    QString ShownName;
    QString Date;
};

// True for a name whose extension, lower-cased, is one of ".bmp", ".jpg",
// ".tif", ".wmf", ".pcx", ".png", ".tga" (".jpeg" is not).
bool IsAlbumPictureName(const QString& name);

// The regular files of the folder that are pictures by their name, in name
// order without regard to case (names that differ only in case in their
// real order). An empty folder name lists nothing: it never means the root.
QList<TAlbumPicture> ScanAlbumFolder(const QString& folder);

// Where reading starts for a start file: the picture of exactly that name,
// else the first whose name (case ignored) does not sort before it; the
// picture count when every name sorts before it; 0 for an empty start file.
int StartIndexFor(const QList<TAlbumPicture>& pictures, const QString& startFile);
