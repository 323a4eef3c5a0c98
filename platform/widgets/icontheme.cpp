#include "icontheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>
#include <QStringList>
#include <QWidget>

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
    // Without a theme name Qt looks nowhere, the fallback included. Where
    // the desktop names no theme Qt may also answer "hicolor", the base
    // every theme inherits (a few programs' own pictures, none of ours):
    // that is no theme of the desktop either. The fallback inherits it, so
    // a name only it has is still found; but looking there first read its
    // large index (hundreds of folders) at start, before the first icon.
    const QString desktopTheme = QIcon::themeName();
    if (desktopTheme.isEmpty() || desktopTheme == QLatin1String("hicolor"))
        QIcon::setThemeName(FallbackIconThemeName());
}

QIcon ThemeIcon(const QString& name)
{
    InstallFallbackIconTheme();
    return QIcon::fromTheme(name);
}

QIcon ThemeIcon(const QString& name, const QWidget* widget, QStyle::StandardPixmap fallback)
{
    QIcon icon = ThemeIcon(name);
    // The test QIcon::fromTheme makes before it takes the fallback.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = widget->style()->standardIcon(fallback);
    return icon;
}

QIcon ProgramPicture()
{
    // Qt decodes each file as it is added: the icon is built once and kept
    // with the application (the window icon and the about box share it).
    static const char* const keptAs = "morvellProgramPicture";
    if (qApp) {
        const QVariant kept = qApp->property(keptAs);
        if (kept.isValid())
            return kept.value<QIcon>();
    }
    InstallFallbackIconTheme();
    QIcon icon;
    for (const int size : { 16, 22, 32, 64, 128 })
        icon.addFile(QStringLiteral(":/icons/%1/%2x%2/morvell.png").arg(FallbackIconThemeName()).arg(size),
            QSize(size, size));
    if (qApp)
        qApp->setProperty(keptAs, QVariant::fromValue(icon));
    return icon;
}
