#pragma once
// Making a picture the desktop wallpaper: a BMP copy in the Windows folder,
// recorded as "wallpaper" in the desktop key and handed to the desktop. The
// picture object and the show player both set wallpapers this way.
#include "wallpaper.h"

#include <QString>

class TDibGraphic;

// The BMP a picture's wallpaper copy is written to: the Windows folder and
// the file-name part of `pictureName` with its last four characters (the
// extension, for a three-letter one) turned into ".bmp". Only the name is
// taken, so a name with folders in it never writes outside the Windows folder.
QString WallpaperBitmapPath(const QString& pictureName);

// The style the desktop key records ("TileWallpaper" 1: tile,
// "WallpaperStyle" 2: stretch, otherwise centre).
TWallpaperStyle StoredWallpaperStyle();

// Writes `picture` as a BMP at `path` (a failed write leaves an older file
// whole), records it as "wallpaper" in the desktop key and, with a style
// given, "WallpaperStyle" and "TileWallpaper" too, then tells the desktop.
// Throws std::runtime_error with the reason when the file or the key cannot
// be written.
void SetDesktopWallpaper(const TDibGraphic& picture, const QString& path, TWallpaperStyle style, bool recordStyle);
