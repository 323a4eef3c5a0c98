#pragma once
// The icons of every program: freedesktop names through QIcon::fromTheme.
// The desktop's own theme answers first; a name it lacks comes from the
// fallback theme compiled into the programs (the Tango pictures and the
// suite's own), so tool buttons show pictures on any machine, a copied
// show folder included.
#include <QIcon>
#include <QString>
#include <QStyle>

class QWidget;

// The name of the compiled-in theme (under ":/icons").
QString FallbackIconThemeName();

// Registers the compiled-in theme as the fallback; where the desktop names
// no theme at all (or only "hicolor", the base of all themes), it becomes
// the theme. Safe to call more than once.
void InstallFallbackIconTheme();

// QIcon::fromTheme after making sure the fallback is installed.
QIcon ThemeIcon(const QString& name);
// The same, or where no theme has the name, the widget's style's picture:
// QIcon::fromTheme(name, fallback), except that the style draws its picture
// only when it is needed (each one costs as much as a theme lookup).
QIcon ThemeIcon(const QString& name, const QWidget* widget, QStyle::StandardPixmap fallback);

// The suite's own picture (a framed landscape) at every size it is drawn
// at: the programs' window icon and the picture of their about and end
// dialogs. Always the compiled-in one, whatever the desktop's theme.
QIcon ProgramPicture();
