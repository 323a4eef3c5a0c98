/*
 * First answers any command-line request that needs no windows and exits with its code. Otherwise
 * it builds the application, the options dialog and the saver window, and enters the event loop
 * only when Start reports that the saver is showing.
 */
#include "application.h"
#include "commandline.h"
#include "saverwindow.h"
#include "saveroptionsdialog.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = AnswerCommandLine("dunmere", argc, argv))
        return *exitCode;
    TApplication app(argc, argv);
    TSaverOptionsDialog options;
    TSaverWindow saver(app.arguments().mid(1), &options);
    if (!saver.Start())
        return 0;
    return app.Run();
}
