#include "icontheme.h"

#include <QDir>
#include <QStringList>

static void RegisterCompiledIcons()
{
    // The resource lives in a static library: nothing else keeps it linked.
    Q_INIT_RESOURCE(morvell_icontheme);
}

QString FallbackIconThemeName()
{
    return QStringLiteral("morvell-fallback");
}

void InstallFallbackIconTheme()
{
    static bool registered = false;
    if (!registered) {
        RegisterCompiledIcons();
        registered = true;
    }
    const QString resourceRoot = QStringLiteral(":/icons");
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(resourceRoot)) {
        paths.append(resourceRoot);
        QIcon::setThemeSearchPaths(paths);
    }
    QIcon::setFallbackThemeName(FallbackIconThemeName());
    // Without a theme name Qt looks nowhere, the fallback included.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(FallbackIconThemeName());
}

QIcon ThemeIcon(const QString& name)
{
    InstallFallbackIconTheme();
    return QIcon::fromTheme(name);
}

QIcon ProgramPicture()
{
    InstallFallbackIconTheme();
    QIcon icon;
    for (const int size : { 16, 22, 32, 64, 128 })
        icon.addFile(QStringLiteral(":/icons/%1/%2x%2/apps/morvell.png").arg(FallbackIconThemeName()).arg(size),
            QSize(size, size));
    return icon;
}
