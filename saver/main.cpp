#include "application.h"
#include "commandline.h"
#include "dunmere1.h"
#include "dunmere2.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = AnswerCommandLine("dunmere", argc, argv))
        return *exitCode;
    TApplication app(argc, argv);
    TForm2 options;
    TForm1 saver(app.arguments().mid(1), &options);
    if (!saver.Start())
        return 0;
    return app.Run();
}
