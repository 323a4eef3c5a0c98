#pragma once
// Telling the desktop about a new wallpaper. The program code records the
// wallpaper in the settings store and then asks the system to apply it;
// here the desktop is told through its own settings tool, where one is
// found (gsettings on GNOME and its relatives). Tests replace the teller.
#include <QString>
#include <functional>

enum class TWallpaperStyle { Centre, Stretch, Tile };

// Applies the picture at `path`; false when no desktop could be told.
bool ApplyDesktopWallpaper(const QString& path, TWallpaperStyle style);

using TWallpaperRunner = std::function<bool(const QString& path, TWallpaperStyle style)>;
// Replaces the teller; an empty runner brings back the desktop's.
void SetWallpaperRunner(TWallpaperRunner runner);
