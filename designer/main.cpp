// kestrum, the show designer.
#include "application.h"
#include "commandline.h"
#include "help.h"
#include "kestrumdialogs.h"
#include "mainform.h"
#include "webenginebrowser.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = AnswerCommandLine("kestrum", argc, argv))
        return *exitCode;
    // The web view (about box links, pages) is loaded on first use; only the
    // engine's sandbox setting must come before the application object.
    PrepareWebEngine();
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Morvell! create show"));
    SetHelpBrowser(DesignerBrowserCopy());
    // The wizard may still be open when the main window closes; the program
    // ends with the main window all the same.
    app.setQuitOnLastWindowClosed(false);
    TDesignerWindow form(QCoreApplication::arguments().value(1));
    QObject::connect(&form, &TDesignerWindow::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return app.Run();
}
