#include "wallpaper.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
TWallpaperRunner& runner()
{
    static TWallpaperRunner theRunner;
    return theRunner;
}

bool Set(const QString& gsettings, const QString& key, const QString& value)
{
    return QProcess::execute(
               gsettings, { QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), key, value })
        == 0;
}
} // namespace

void SetWallpaperRunner(TWallpaperRunner newRunner)
{
    runner() = std::move(newRunner);
}

bool ApplyDesktopWallpaper(const QString& path, TWallpaperStyle style)
{
    if (runner())
        return runner()(path, style);
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return false;
    const QString uri = QUrl::fromLocalFile(path).toString();
    const QString options = style == TWallpaperStyle::Centre ? QStringLiteral("centered")
        : style == TWallpaperStyle::Stretch                  ? QStringLiteral("stretched")
                                                             : QStringLiteral("wallpaper");
    // The dark variant is set too, or a dark desktop would keep its picture.
    const bool applied = Set(gsettings, QStringLiteral("picture-uri"), uri);
    Set(gsettings, QStringLiteral("picture-uri-dark"), uri);
    return Set(gsettings, QStringLiteral("picture-options"), options) && applied;
}
