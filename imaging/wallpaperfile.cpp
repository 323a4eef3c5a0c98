/*
 * Names, reads and writes the desktop wallpaper. WallpaperBitmapPath picks the BMP's path.
 * SetDesktopWallpaper writes the file, records it and the style in the desktop key, and then tells
 * the desktop. StoredWallpaperStyle reads the style back from the same key.
 */
#include "wallpaperfile.h"

#include "bmpgraphic.h"
#include "dialogs.h"
#include "paths.h"
#include "regstore.h"
#include "text.h"

#include <stdexcept>

namespace {
const QString DesktopKey = QStringLiteral("\\Control panel\\desktop");
}

QString WallpaperBitmapPath(const QString& pictureName)
{
    // "pics/beach.jpg" gives "beach.jpg", then "beach", and so "beach.bmp" in the Windows folder.
    QString name = ExtractFileName(pictureName);
    if (name.contains(QLatin1Char('.')))
        name.chop(4);
    return WindowsFolder() + name + QStringLiteral(".bmp");
}

TWallpaperStyle StoredWallpaperStyle()
{
    TRegistry desktop;
    // A key that cannot be opened reads as centre.
    if (!desktop.OpenKeyReadOnly(DesktopKey))
        return TWallpaperStyle::Centre;
    // Tile is checked first, so a key that says both tile and stretch reads as tile.
    if (desktop.ReadString(QStringLiteral("TileWallpaper")) == QLatin1String("1"))
        return TWallpaperStyle::Tile;
    if (desktop.ReadString(QStringLiteral("WallpaperStyle")) == QLatin1String("2"))
        return TWallpaperStyle::Stretch;
    return TWallpaperStyle::Centre;
}

void SetDesktopWallpaper(const TDibGraphic& picture, const QString& path, TWallpaperStyle style, bool recordStyle)
{
    TBitmapGraphic bitmap;
    bitmap.AssignPicture(picture);
    // The file is written before the key, so a failed write leaves the settings as they were.
    if (!bitmap.SaveToFile(path))
        throw std::runtime_error(bitmap.ErrorText().toStdString());

    TRegistry desktop;
    const auto write = [&desktop](const QString& value, const QString& text) {
        if (!desktop.WriteString(value, text))
            throw std::runtime_error(desktop.ErrorText().toStdString());
    };
    if (!desktop.OpenKey(DesktopKey, true))
        throw std::runtime_error(desktop.ErrorText().toStdString());
    write(QStringLiteral("wallpaper"), path);
    if (recordStyle) {
        switch (style) {
        case TWallpaperStyle::Centre:
            write(QStringLiteral("WallpaperStyle"), QStringLiteral("0"));
            write(QStringLiteral("TileWallpaper"), QStringLiteral("0"));
            break;
        case TWallpaperStyle::Stretch:
            write(QStringLiteral("WallpaperStyle"), QStringLiteral("2"));
            write(QStringLiteral("TileWallpaper"), QStringLiteral("0"));
            break;
        // Tile writes only TileWallpaper; WallpaperStyle keeps its old value, which
        // StoredWallpaperStyle ignores once tile is set.
        case TWallpaperStyle::Tile:
            write(QStringLiteral("TileWallpaper"), QStringLiteral("1"));
            break;
        }
    }
    desktop.CloseKey();
    // The file and the settings stand either way; a desktop that refused
    // the picture is said, one that cannot be told here is not an error.
    const TWallpaperResult told = TellDesktopWallpaper(path, style);
    if (told.outcome == TWallpaperResult::Failed)
        MessageBox(QStringLiteral("The wallpaper was saved as %1, but the desktop did not take it.\n%2")
                       .arg(path, told.errorText),
            QStringLiteral("Morvell!"), MB_OK | MB_ICONEXCLAMATION);
}
