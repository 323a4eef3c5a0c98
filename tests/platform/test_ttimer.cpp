/*
 * Checks TTimer's firing rules. A data-driven case counts OnTimer handler calls and Timer signals
 * over about 1.2 seconds while the timer is poked every 40 ms. A second case deletes the timer
 * from a slot on its Timer signal. The handler and the signal must fire together, and a timer
 * deleted by such a slot must not go on to call its handler.
 */
#include "testenv.h"
#include "ttimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

// Firings are counted over a long stretch with wide margins; nothing here
// depends on exact timing.
class TestTTimer : public QObject {
    Q_OBJECT
private slots:
    void firesOnlyWhenItShould_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("poke"); // done to the timer every 40 ms
        QTest::addColumn<int>("minFires");
        QTest::addColumn<int>("maxFires");
        QTest::newRow("zero interval") << 0 << true << "" << 0 << 0;
        QTest::newRow("negative interval") << -200 << true << "" << 0 << 0;
        QTest::newRow("disabled") << 100 << false << "" << 0 << 0;
        // About 1200 / 150 = 8 firings are expected, and 3 to 10 leaves room for a slow or busy
        // machine.
        QTest::newRow("running") << 150 << true << "" << 3 << 10;
        QTest::newRow("enabling a running timer keeps its count") << 150 << true << "enable" << 3 << 10;
        QTest::newRow("setting the same interval keeps its count") << 150 << true << "same interval" << 3 << 10;
        // The interval switches between 400 and 410 ms each round, which restarts the count every
        // 40 ms, so 400 ms never passes and the timer never fires.
        QTest::newRow("a new interval starts over") << 400 << true << "new interval" << 0 << 0;
        QTest::newRow("disabling stops it") << 100 << true << "disable" << 0 << 0;
    }
    void firesOnlyWhenItShould()
    {
        QFETCH(int, interval);
        QFETCH(bool, enabled);
        QFETCH(QString, poke);
        QFETCH(int, minFires);
        QFETCH(int, maxFires);
        TTimer timer;
        // The timer is kept off while it is set up, so nothing can fire before the handler and the
        // spy are in place.
        timer.SetEnabled(false);
        timer.SetInterval(interval);
        int fires = 0;
        timer.SetOnTimer([&fires] { ++fires; });
        QSignalSpy signal(&timer, &TTimer::Timer);
        timer.SetEnabled(enabled);

        QElapsedTimer clock;
        clock.start();
        // Each poke comes before its wait, so a disabled timer is off before
        // its first interval could pass, however slow the machine.
        for (int round = 0; clock.elapsed() < 1200; ++round) {
            if (poke == "enable")
                timer.SetEnabled(true);
            else if (poke == "same interval")
                timer.SetInterval(interval);
            else if (poke == "new interval")
                timer.SetInterval(round % 2 ? interval : interval + 10);
            else if (poke == "disable")
                timer.SetEnabled(false);
            QTest::qWait(40);
        }
        QVERIFY2(fires >= minFires && fires <= maxFires, qPrintable(QString::number(fires)));
        // Each Timer signal must come with exactly one handler call.
        QCOMPARE(signal.count(), fires);
    }

    void handlerMayDeleteTheTimer()
    {
        auto* timer = new TTimer;
        timer->SetInterval(10);
        bool handlerRan = false;
        timer->SetOnTimer([&handlerRan] { handlerRan = true; });
        connect(timer, &TTimer::Timer, this, [&timer] {
            delete timer;
            timer = nullptr;
        });
        QTRY_VERIFY(timer == nullptr);
        // The timer was deleted on its signal, yet the handler never ran, so the signal comes
        // first and a deleted timer does not go on to its handler.
        QVERIFY(!handlerRan);
    }
};

MORVELL_TEST_MAIN(TestTTimer)
#include "test_ttimer.moc"
