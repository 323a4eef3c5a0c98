// Switches the display as the player does at its first activation, says
// whether it did, and then waits: for a signal, or with "quit" for a normal
// end of the program a moment later.
#include "playerenvironment.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool switched = SwitchToShowMode();
    QTextStream(stdout) << (switched ? "switched" : "unchanged") << Qt::endl;
    if (argc > 1 && QByteArray(argv[1]) == "quit")
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    return app.exec();
}
