/*
 * Lets the command line answer first and exit with its code, and otherwise runs the capture
 * window.
 */
#include "application.h"
#include "commandline.h"
#include "snapgrabwindow.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = AnswerCommandLine("snapgrab", argc, argv))
        return *exitCode;
    TApplication app(argc, argv);
    TSnapgrabWindow form;
    form.show();
    return app.Run();
}
