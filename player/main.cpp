// plaviso, the show player: plays the "Pictures" folder beside itself.
#include "application.h"
#include "commandline.h"
#include "playerwindow.h"
#include "help.h"
#include "playerbrowse.h"
#include "playerenvironment.h"

#include <QScreen>

int main(int argc, char** argv)
{
    if (const auto exitCode = AnswerCommandLine("plaviso", argc, argv))
        return *exitCode;
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("MorvellSoft Plaviso"));
    SetHelpBrowser(PlayerBrowserCopy());
    TPlayerWindow form(DefaultPicturesFolder());
    // Maximized also where no window manager does it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form.setGeometry(screen->availableGeometry());
    form.showMaximized();
    return app.Run();
}
