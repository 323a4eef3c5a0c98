/*
 * Defines the album's store keys, converts stored colour values to and from Qt colours, reads the
 * settings with defaults and writes single values, and lists a folder's pictures.
 * ReadAlbumSettings starts from a fresh TAlbumSettings, so each missing value keeps its default.
 * ScanAlbumFolder filters names by extension and sorts them without regard to case. StartIndexFor
 * then searches that sorted list for the stored start file, falling back to the first name that
 * does not sort before it.
 */
#include "albumsettings.h"

#include "regstore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

const QString AlbumSettingsKey = QStringLiteral("Software\\Quorbin\\Morvell\\Album");
const QString AlbumHistoryKey = QStringLiteral("Software\\Quorbin\\Morvell\\Album\\History");

QRgb RgbFromAlbumColour(int colourValue)
{
    const auto value = static_cast<quint32>(colourValue);
    // Red sits in the low byte and blue in the third; e.g. 0x0000FF gives red 255, green 0, blue
    // 0.
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int AlbumColourFromRgb(QRgb rgb)
{
    // The inverse of RgbFromAlbumColour; alpha is dropped.
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

TAlbumSettings ReadAlbumSettings()
{
    TAlbumSettings s;
    const TRegIniFile key(QLatin1Char('\\') + AlbumSettingsKey, false);
    // Stored values out of range are clamped, e.g. 0 becomes 1 and 25 becomes 10.
    s.Rows = std::clamp(key.ReadInteger(QString(), QStringLiteral("Rows"), s.Rows), 1, MaxAlbumRowsOrColumns);
    s.Cols = std::clamp(key.ReadInteger(QString(), QStringLiteral("Cols"), s.Cols), 1, MaxAlbumRowsOrColumns);
    s.PhotoSource = key.ReadString(QString(), QStringLiteral("Photo source"), s.PhotoSource);
    s.StartFile = key.ReadString(QString(), QStringLiteral("Start file"), s.StartFile);
    s.SaveStart = key.ReadBool(QString(), QStringLiteral("Save start"), s.SaveStart);
    s.Background = key.ReadInteger(QString(), QStringLiteral("Background"), s.Background);
    s.Selected = key.ReadInteger(QString(), QStringLiteral("Selected"), s.Selected);
    s.Unselected = key.ReadInteger(QString(), QStringLiteral("Unselected"), s.Unselected);
    return s;
}

bool WritePhotoSource(const QString& folder)
{
    TRegIniFile key(QLatin1Char('\\') + AlbumSettingsKey, true);
    return key.WriteString(QString(), QStringLiteral("Photo source"), folder);
}

bool WriteStartFile(const QString& name)
{
    TRegIniFile key(QLatin1Char('\\') + AlbumSettingsKey, true);
    return key.WriteString(QString(), QStringLiteral("Start file"), name);
}

bool IsAlbumPictureName(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot followed by exactly three characters counts, so "photo.jpeg" and a name ending in
    // a dot are rejected.
    if (dot < 0 || name.size() - dot != 4)
        return false;
    static const QStringList types { QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".tif"),
        QStringLiteral(".wmf"), QStringLiteral(".pcx"), QStringLiteral(".png"), QStringLiteral(".tga") };
    // Compared after lower-casing, so ".JPG" matches.
    return types.contains(name.mid(dot).toLower());
}

namespace {
// Name order without regard to case; names equal but for case keep a fixed
// order by their real spelling.
bool NameBefore(const QString& a, const QString& b)
{
    // Locale order on lower-cased names; only names equal apart from case fall back to plain
    // code-unit order, which gives the sort a fixed result.
    const int folded = QString::localeAwareCompare(a.toLower(), b.toLower());
    if (folded != 0)
        return folded < 0;
    return a < b;
}
} // namespace

QList<TAlbumPicture> ScanAlbumFolder(const QString& folder)
{
    QList<TAlbumPicture> pictures;
    // A blank or whitespace-only folder name returns an empty list before any directory is opened.
    if (folder.trimmed().isEmpty())
        return pictures;
    // Hidden and system files are listed too; isFile below also drops anything that is not a
    // regular file.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (!IsAlbumPictureName(name) || !info.isFile())
            continue;
        const QDate date = info.lastModified().date();
        // The date has two-digit day and month and a four-digit year.
        pictures.append({ name, name.toLower(),
            QString::asprintf("%2.2d/%2.2d/%4.4d", date.day(), date.month(), date.year()) });
    }
    std::sort(pictures.begin(), pictures.end(),
        [](const TAlbumPicture& a, const TAlbumPicture& b) { return NameBefore(a.Name, b.Name); });
    return pictures;
}

int StartIndexFor(const QList<TAlbumPicture>& pictures, const QString& startFile)
{
    if (startFile.isEmpty())
        return 0;
    // An exact, case-sensitive match wins first.
    for (int i = 0; i < pictures.size(); ++i)
        if (pictures[i].Name == startFile)
            return i;
    const QString start = startFile.toLower();
    int index = 0;
    // Relies on the list being sorted as ScanAlbumFolder sorts it; the loop ends at the picture
    // count when every name sorts before the start file.
    while (index < pictures.size() && QString::localeAwareCompare(start, pictures[index].Name.toLower()) > 0)
        ++index;
    return index;
}
