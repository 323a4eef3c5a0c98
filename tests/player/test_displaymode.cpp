#include "displaychoice.h"
#include "testenv.h"
#include "virtualscreen.h"
#include "windowbus.h"

#include <QProcess>
#include <csignal>

namespace {
QString ProbePath()
{
    return QCoreApplication::applicationDirPath() + "/displaymode_probe";
}
} // namespace

Q_DECLARE_METATYPE(TDisplayModeList)

class TestDisplayMode : public QObject {
    Q_OBJECT

private slots:
    void choosesTheDeepestModeOfTheSize_data()
    {
        QTest::addColumn<TDisplayModeList>("modes");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<int>("chosen");
        const TDisplayModeList monitor = { { 1280, 1024, 32 }, { 1024, 768, 8 }, { 1024, 768, 16 }, { 1024, 768, 32 },
            { 800, 600, 32 }, { 1280, 1024, 16 } };
        QTest::newRow("1024 x 768 at 8, 16 and 32 bits: 32") << monitor << QSize(1024, 768) << 3;
        QTest::newRow("back to 1280 x 1024: the deepest") << monitor << QSize(1280, 1024) << 0;
        QTest::newRow("equal depths: the later-listed mode")
            << TDisplayModeList { { 1024, 768, 32 }, { 1024, 768, 16 }, { 1024, 768, 32 } } << QSize(1024, 768) << 2;
        QTest::newRow("no such size") << TDisplayModeList { { 1280, 1024, 32 }, { 800, 600, 32 } } << QSize(1024, 768)
                                      << -1;
        QTest::newRow("sizes that only contain the numbers")
            << TDisplayModeList { { 11024, 768, 32 }, { 1024, 7680, 32 } } << QSize(1024, 768) << -1;
        QTest::newRow("a mode without depth") << TDisplayModeList { { 1024, 768, 0 } } << QSize(1024, 768) << -1;
        QTest::newRow("no modes (not X11)") << TDisplayModeList {} << QSize(1024, 768) << -1;
        // As the X server lists them: a size's modes by falling refresh rate.
        QTest::newRow("the fastest refresh, not the last listed")
            << TDisplayModeList { { 1280, 1024, 24, 60020 }, { 1024, 768, 24, 85000 }, { 1024, 768, 24, 75030 },
                   { 1024, 768, 24, 60004 }, { 1024, 768, 24, 43480, true } }
            << QSize(1024, 768) << 1;
        QTest::newRow("never interlaced, however fast")
            << TDisplayModeList { { 1024, 768, 24, 87000, true }, { 1024, 768, 24, 60004 } } << QSize(1024, 768) << 1;
        QTest::newRow("only interlaced: none")
            << TDisplayModeList { { 1024, 768, 24, 87000, true } } << QSize(1024, 768) << -1;
        QTest::newRow("depth before refresh")
            << TDisplayModeList { { 1024, 768, 16, 85000 }, { 1024, 768, 32, 60000 } } << QSize(1024, 768) << 1;
    }
    void choosesTheDeepestModeOfTheSize()
    {
        QFETCH(TDisplayModeList, modes);
        QFETCH(QSize, wanted);
        QTEST(ChooseDisplayMode(modes, wanted.width(), wanted.height()), "chosen");
    }

    void onlyLargerScreensAreSwitched_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("switched");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << false;
        QTest::newRow("800 x 600") << QSize(800, 600) << false;
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << true;
        QTest::newRow("wider only") << QSize(1100, 700) << true;
        QTest::newRow("higher only") << QSize(1024, 800) << true;
    }
    void onlyLargerScreensAreSwitched()
    {
        QFETCH(QSize, screen);
        QTEST(ScreenNeedsShowMode(screen.width(), screen.height()), "switched");
    }

    // A real X server: the player's switch goes to 1024 x 768, tells every
    // window, and the mode that was there comes back however the player ends.
    void switchIsUndoneHoweverThePlayerEnds_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("normal end") << "quit";
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGINT") << "SIGINT";
        QTest::newRow("SIGHUP") << "SIGHUP";
    }
    void switchIsUndoneHoweverThePlayerEnds()
    {
        QFETCH(QString, ending);
        VirtualScreen screen;
        QVERIFY2(screen.Start(), "no Xvfb with RandR here (scripts/install-deps installs Xvfb)");
        QCOMPARE(screen.OutputSize(), QSize(1280, 1024));

        QWidget listener;
        listener.setWindowTitle("display listener");
        QList<WindowMessage> received;
        WindowBus::Attach(&listener)->SetMessageHandler([&](const WindowMessage& m) -> std::optional<qint64> {
            received << m;
            return 0;
        });

        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", screen.Name());
        player.setProcessEnvironment(env);
        player.start(ProbePath(), ending == "quit" ? QStringList { "quit" } : QStringList {});
        QVERIFY(player.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(player.canReadLine() || player.state() == QProcess::NotRunning, 10000);
        QCOMPARE(player.readLine().trimmed(), QByteArray("switched"));
        QCOMPARE(screen.OutputSize(), QSize(1024, 768));
        QCOMPARE(screen.ScreenSize(), QSize(1024, 768));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().Message, WM_DISPLAYCHANGE);
        QCOMPARE(received.first().WParam, 42);

        const QMap<QString, int> signalOf = { { "SIGTERM", SIGTERM }, { "SIGINT", SIGINT }, { "SIGHUP", SIGHUP } };
        if (signalOf.contains(ending))
            ::kill(pid_t(player.processId()), signalOf[ending]);
        QVERIFY(player.waitForFinished(10000));
        if (signalOf.contains(ending)) {
            // The signal is passed on once the display is back.
            QCOMPARE(player.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(player.exitCode(), 0);
        }
        QCOMPARE(screen.OutputSize(), QSize(1280, 1024));
        QCOMPARE(screen.ScreenSize(), QSize(1280, 1024));
    }
};

MORVELL_TEST_MAIN(TestDisplayMode)
#include "test_displaymode.moc"
