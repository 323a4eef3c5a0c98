// morvell, the launcher.
#include "application.h"
#include "commandline.h"
#include "help.h"
#include "launcherform.h"
#include "morvelldialogs.h"
#include "toolset.h"
#include "webenginebrowser.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = AnswerCommandLine("morvell", argc, argv))
        return *exitCode;
    // The web view (about box links, pages) is loaded on first use; only the
    // engine's sandbox setting must come before the application object.
    PrepareWebEngine();
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Morvell!"));
    // Help shows in the launcher's browser window where no desktop browser takes it.
    SetHelpBrowser(LauncherBrowserCopy());
    app.setQuitOnLastWindowClosed(false);
    TLauncherWindow form(BuiltInTools(), QCoreApplication::arguments().mid(1));
    QObject::connect(&form, &TLauncherWindow::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.showMaximized();
    return app.Run();
}
