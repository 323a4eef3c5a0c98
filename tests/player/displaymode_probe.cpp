// Switches the display as the player does at its first activation, says
// whether it did, and then waits: for a signal, or with "quit" for a normal
// end of the program a moment later.
#include "playerenvironment.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

// Under the leak checker: what the X11 platform's D-Bus link keeps until the
// end is not this program's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool switched = SwitchToShowMode();
    QTextStream(stdout) << (switched ? "switched" : "unchanged") << Qt::endl;
    if (argc > 1 && QByteArray(argv[1]) == "quit")
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    return app.exec();
}
