#pragma once
// Telling the desktop about a new wallpaper. The program code records the
// wallpaper in the settings store and then asks the system to apply it;
// here the desktop is told through its own settings tool: gsettings on
// GNOME, plasma-apply-wallpaperimage (or a plasmashell script through
// qdbus) on KDE Plasma, xfconf-query on Xfce. The desktop is the one
// XDG_CURRENT_DESKTOP names; its tool is looked for on PATH and started by
// path with an argument list. Tests replace the teller or put stand-in
// tools first on PATH.
#include <QString>
#include <functional>

enum class TWallpaperStyle { Centre, Stretch, Tile };

// How a desktop is told. PlasmaTool falls back to PlasmaScript when the
// tool fails and a qdbus is there.
enum class TWallpaperMechanism { None, Gnome, PlasmaTool, PlasmaScript, Xfce };

// The mechanism for a desktop list as XDG_CURRENT_DESKTOP gives it
// ("ubuntu:GNOME", "KDE", "XFCE"; the first known name counts, letter case
// ignored), given a finder that returns a program's path or "" when it is
// not installed. A desktop whose tool is missing has none.
TWallpaperMechanism ChooseWallpaperMechanism(
    const QString& currentDesktop, const std::function<QString(const QString& program)>& findProgram);
// The same for this session: XDG_CURRENT_DESKTOP and PATH.
TWallpaperMechanism SessionWallpaperMechanism();

struct TWallpaperResult {
    enum Outcome { Applied, NoMechanism, Failed };
    Outcome outcome = NoMechanism;
    // Failed: which tool failed and how (its own message where it gave one).
    QString errorText;
};

// Tells this session's desktop to show the picture at `path` in `style`.
// NoMechanism when no desktop here can be told: not an error of the caller.
TWallpaperResult TellDesktopWallpaper(const QString& path, TWallpaperStyle style);

// As TellDesktopWallpaper; true only when a desktop took the picture.
bool ApplyDesktopWallpaper(const QString& path, TWallpaperStyle style);

using TWallpaperRunner = std::function<bool(const QString& path, TWallpaperStyle style)>;
// Replaces the teller (true: applied, false: failed); an empty runner
// brings back the desktop's.
void SetWallpaperRunner(TWallpaperRunner runner);
