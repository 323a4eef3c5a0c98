// The player as its program runs, over a show folder from a stranger (the
// first argument holds "Pictures" and may hold "morvell_splash.htm"). The
// viewer closes the splash once its page has had time to be laid out, lets
// the show step a few times and closes the player. On the way a 50 ms
// heartbeat measures the longest time the event loop stood still; at the
// end the probe says it and the peak of its resident memory:
//   stall <ms>
//   peak <KB>
#include "application.h"
#include "playerwindow.h"
#include "splash.h"
#include "statusbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

namespace {
constexpr int HeartbeatMs = 50;
constexpr int SplashShownMs = 1500; // the layout crash came 1.6 s after the start
constexpr int ShowRunsMs = 3000;
constexpr int GiveUpMs = 60000;

qint64 PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void ClickEndDialogClose()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("Form9") && window->isVisible())
            if (auto* close = window->findChild<QPushButton*>(QStringLiteral("BitBtn1")))
                close->click();
}
} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // Started before the window is made: reading the show at start counts.
    QElapsedTimer sinceBeat;
    qint64 stall = 0;
    QTimer heartbeat;
    QObject::connect(
        &heartbeat, &QTimer::timeout, &app, [&] { stall = std::max(stall, sinceBeat.restart() - HeartbeatMs); });
    sinceBeat.start();
    heartbeat.start(HeartbeatMs);

    TPlayerWindow form(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Pictures"));
    form.resize(800, 600);

    QElapsedTimer clock;
    clock.start();
    qint64 splashClosedAt = -1;
    // The last picture named on the status bar: at the end of the show the
    // name goes with the picture.
    QString entrySeen;
    QTimer viewer;
    QObject::connect(&viewer, &QTimer::timeout, &app, [&] {
        if (const QString entry = form.SB1->PanelText(0); !entry.isEmpty())
            entrySeen = entry;
        if (splashClosedAt < 0) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* splash = qobject_cast<TFormSplash*>(window); splash && splash->isVisible()
                    && splash->Panel2->isVisible() && !splash->Parts->Cpp1->Busy()
                    && clock.elapsed() >= SplashShownMs) {
                    splash->ButClose->click();
                    splashClosedAt = clock.elapsed();
                }
            if (splashClosedAt < 0 && clock.elapsed() < GiveUpMs)
                return;
            splashClosedAt = clock.elapsed();
        }
        if (clock.elapsed() - splashClosedAt < ShowRunsMs)
            return;
        viewer.stop();
        QTextStream(stdout) << "stall " << stall << "\npeak " << PeakResidentKb() << "\nentry " << entrySeen.left(40)
                            << Qt::endl;
        QTimer::singleShot(300, &app, ClickEndDialogClose);
        form.close();
    });
    viewer.start(100);
    form.show();
    return app.Run();
}
