#pragma once
// The pictures of the picture folder as the browser lists them: the scan with
// its extension rule, the list's sort and the texts of its columns.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <vector>

struct TSourcePicture {
    QString Name; // file name with extension
    qint64 Size = 0; // bytes
    qint64 Time = 0; // last write, ms since the epoch: comparing orders by time
    QString DateText;
};

using TSourcePictureList = std::vector<TSourcePicture>;

// True for a directory entry the browser lists: a name of more than two
// characters whose lower-cased extension (from its last "." on) is not empty
// and occurs anywhere inside ".bmp.jpg.tif.wmf.pcx.png.tga", so ".jp", ".t"
// and "." count as well.
bool IsListedPictureName(const QString& name);

// Every listed entry of the folder, files and subfolders, hidden ones
// included, in name order without regard to case (the order a Windows
// directory search gives). A folder that cannot be read gives an empty list.
TSourcePictureList ScanPictureFolder(const QString& folder, const QLocale& locale = QLocale());

// The date column (by default in the user's locale): the locale's short date and its long time without the
// time zone; the time is left out at exactly midnight.
QString FormatDateText(const QDateTime& time, const QLocale& locale = QLocale());
// The size column: bytes in decimal.
inline QString SizeText(qint64 size)
{
    return QString::number(size);
}

enum class TPictureSortKey { Name, Time, Size };

// Sorts by the key, ascending when the first two entries whose keys differ
// stand in descending order, descending otherwise, so a second sort on the
// same key reverses the order. Equal keys keep their order. Names compare by
// character codes, case-sensitively. Returns false, leaving the list alone,
// when it holds fewer than two entries.
bool SortSourcePictures(TSourcePictureList& pictures, TPictureSortKey key);
