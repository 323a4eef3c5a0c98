#include "backgroundcheck.h"
#include "showloop.h"
#include "testenv.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace {
// Records every call the loop makes, in order, as short words.
class RecordingStage : public IShowStage {
public:
    QStringList Events;
    QStringList FailingEntries;
    // Runs inside ProcessMessages, as input arriving during a step would.
    std::function<void()> OnProcessMessages;
    // When set, transitions and the end shrink play "frames": the step waits
    // until the test calls Held, as the event loop would when they end.
    bool HoldFrames = false;
    // The same for a sound the step waits for, and for what its video needs.
    bool HoldSound = false;
    bool HoldVideo = false;
    Continuation Held;

    void ReportNoPictures() override { Events << "no pictures"; }
    void ReportNoPicturesAndClose() override { Events << "no pictures, close"; }
    void EndShrink(Continuation done) override
    {
        Events << "shrink";
        Play(std::move(done));
    }
    void RestoreAfterEndShrink() override { Events << "restore"; }
    void RequestClose() override { Events << "close"; }
    void StopSound() override { Events << "stop sound"; }
    void ShowEntryName(const QString& entry) override { Events << "name " + entry; }
    void ShowStateWord(const QString& word) override { Events << "word " + word; }
    void ShowCaption(const QString& entry) override { Events << "caption " + entry; }
    void ReadTransitionSettings(const QString& entry) override { Events << "transition " + entry; }
    bool LoadPicture(const QString& entry) override
    {
        Events << "load " + entry;
        return !FailingEntries.contains(entry);
    }
    void ReportLoadFailure(const QString& entry) override { Events << "failure " + entry; }
    void FitAndTransition(Continuation placed) override
    {
        Events << "fit";
        Play(std::move(placed));
    }
    void Play(Continuation done)
    {
        if (HoldFrames)
            Held = std::move(done);
        else
            done();
    }
    void ShowCaptionAndDescription(const QString& entry) override { Events << "description " + entry; }
    void ProcessMessages() override
    {
        Events << "messages";
        if (auto handler = std::exchange(OnProcessMessages, nullptr))
            handler();
    }
    void PlaySound(const QString& entry, Continuation done) override
    {
        Events << "sound " + entry;
        if (HoldSound)
            Held = std::move(done);
        else
            done();
    }
    void CheckVideo(const QString& entry, Continuation done) override
    {
        Events << "video " + entry;
        if (HoldVideo)
            Held = std::move(done);
        else
            done();
    }

    // The pictures loaded, in order.
    QStringList Loads() const
    {
        QStringList loads;
        for (const QString& e : Events)
            if (e.startsWith("load "))
                loads << e.mid(5);
        return loads;
    }
};

// A timer the test fires by hand; its starts and stops go into the log.
class SteppedTimer : public IShowTimer {
public:
    explicit SteppedTimer(QStringList& log)
        : m_log(log)
    { }
    void Start() override
    {
        if (!m_running)
            m_log << "timer start";
        m_running = true;
    }
    void Stop() override { m_running = false; }
    bool Running() const override { return m_running; }

private:
    QStringList& m_log;
    bool m_running = false;
};

struct LoopFixture {
    RecordingStage stage;
    SteppedTimer timer { stage.Events };
    TShowLoop loop { stage, timer };

    explicit LoopFixture(const QStringList& pictures, int nextIndex = 0) { loop.SetPictures(pictures, nextIndex); }
    // Fires the timer if it runs, as the clock would.
    void Tick()
    {
        if (timer.Running())
            loop.Timer1Timer();
    }
};

const QStringList FourPictures = { "a.jpg", "b.jpg", "c.jpg", "d.jpg" };
} // namespace

class TestShowLoop : public QObject {
    Q_OBJECT

private slots:
    // One step does its work in a fixed order, and the interval to the next
    // picture starts only once everything (the sound included) is done.
    void stepOrderAndIntervalFromTheEnd()
    {
        LoopFixture f(FourPictures, 1);
        f.loop.Timer1Timer();
        QCOMPARE(f.stage.Events,
            QStringList({ "stop sound", "name b.jpg", "caption b.jpg", "transition b.jpg", "load b.jpg", "fit",
                "description b.jpg", "messages", "sound b.jpg", "video b.jpg", "timer start" }));
        QCOMPARE(f.loop.NextIndex(), 2);
        QCOMPARE(f.loop.EntryShown(), QString("b.jpg"));
    }

    void navigation_data()
    {
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<int>("nextIndex");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<int>("nextAfter");
        QTest::addColumn<bool>("closeAsked");

        const QStringList none;
        QTest::newRow("next") << FourPictures << 1 << false << "next" << QStringList { "b.jpg" } << 2 << false;
        QTest::newRow("previous in the middle")
            << FourPictures << 3 << false << "previous" << QStringList { "b.jpg" } << 2 << false;
        QTest::newRow("previous from the first shows the last")
            << FourPictures << 1 << false << "previous" << QStringList { "d.jpg" } << 4 << false;
        QTest::newRow("previous right after run again")
            << FourPictures << 0 << false << "previous" << QStringList { "d.jpg" } << 4 << false;
        QTest::newRow("first") << FourPictures << 3 << false << "first" << QStringList { "a.jpg" } << 1 << false;
        QTest::newRow("last") << FourPictures << 1 << false << "last" << QStringList { "d.jpg" } << 4 << false;
        QTest::newRow("next on the last ends the show") << FourPictures << 4 << false << "next" << none << 0 << true;
        QTest::newRow("next on the last with repeat wraps")
            << FourPictures << 4 << true << "next" << QStringList { "a.jpg" } << 1 << false;
        QTest::newRow("tick") << FourPictures << 2 << false << "tick" << QStringList { "c.jpg" } << 3 << false;
        QTest::newRow("tick on the last ends the show") << FourPictures << 4 << false << "tick" << none << 0 << true;
        QTest::newRow("one picture: the next tick ends")
            << QStringList { "a.jpg" } << 1 << false << "tick" << none << 0 << true;
        QTest::newRow("one picture with repeat: loaded again")
            << QStringList { "a.jpg" } << 1 << true << "tick" << QStringList { "a.jpg" } << 1 << false;
        QTest::newRow("index past the list after a new list")
            << FourPictures << 9 << true << "next" << QStringList { "a.jpg" } << 1 << false;
    }
    void navigation()
    {
        QFETCH(QStringList, pictures);
        QFETCH(int, nextIndex);
        QFETCH(bool, repeat);
        QFETCH(QString, action);
        QFETCH(bool, closeAsked);
        LoopFixture f(pictures, nextIndex);
        f.loop.SetRepeat(repeat);
        const QMap<QString, std::function<void()>> actions = {
            { "next", [&] { f.loop.ToolNextClick(); } },
            { "previous", [&] { f.loop.ToolPreviousClick(); } },
            { "first", [&] { f.loop.ToolFirstClick(); } },
            { "last", [&] { f.loop.ToolLastClick(); } },
            { "tick", [&] { f.loop.Timer1Timer(); } },
        };
        actions[action]();

        QTEST(f.stage.Loads(), "loads");
        QTEST(f.loop.NextIndex(), "nextAfter");
        QCOMPARE(f.stage.Events.contains("close"), closeAsked);
        QCOMPARE(f.stage.Events.contains("shrink"), closeAsked);
        QCOMPARE(f.stage.Events.contains("restore"), repeat && f.stage.Loads() == QStringList { pictures.first() });
        // Navigation pauses: the timer stays off; a tick leaves it running.
        const bool navigated = action != "tick";
        QCOMPARE(f.loop.Paused(), navigated);
        QCOMPARE(f.timer.Running(), !navigated && !closeAsked);
        QCOMPARE(f.stage.Events.contains("word Paused"), navigated);
    }

    // Undo reloads the picture on screen and Previous shows the one before
    // it. After a picture that could not be opened the show stands on the
    // one before that: Undo must not load the failed file again (its box
    // would come back) nor move the show back to it, and Previous must not
    // merely reload what is on screen. With nothing on screen Undo has
    // nothing to reload.
    void movesGoFromThePictureOnScreen_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("failing"); // opened by Next after the first step
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("loads"); // by the action
        QTest::addColumn<int>("nextAfter");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("undo") << 1 << ""
                              << "undo" << QStringList { "b.jpg" } << 2 << "b.jpg";
        QTest::newRow("undo after a picture that failed: the show goes on after it")
            << 1 << "c.jpg"
            << "undo" << QStringList { "b.jpg" } << 3 << "b.jpg";
        QTest::newRow("undo when the first picture failed") << 0 << "a.jpg"
                                                            << "undo" << QStringList {} << 1 << "";
        QTest::newRow("previous after a picture that failed") << 1 << "c.jpg"
                                                              << "previous" << QStringList { "a.jpg" } << 1 << "a.jpg";
        QTest::newRow("previous when the first picture failed")
            << 0 << "a.jpg"
            << "previous" << QStringList { "d.jpg" } << 4 << "d.jpg";
        QTest::newRow("next after a picture that failed") << 1 << "c.jpg"
                                                          << "next" << QStringList { "d.jpg" } << 4 << "d.jpg";
    }
    void movesGoFromThePictureOnScreen()
    {
        QFETCH(int, start);
        QFETCH(QString, failing);
        QFETCH(QString, action);
        LoopFixture f(FourPictures, start);
        f.stage.FailingEntries << failing;
        f.loop.ShowStep();
        if (!failing.isEmpty() && FourPictures.indexOf(failing) != start)
            f.loop.ToolNextClick();
        QCOMPARE(f.stage.Events.count("failure " + failing), failing.isEmpty() ? 0 : 1);
        const qsizetype before = f.stage.Loads().size();
        if (action == "undo") {
            f.loop.Pause(); // the Magic menu paused the show when it opened
            f.loop.Undo();
        } else if (action == "previous") {
            f.loop.ToolPreviousClick();
        } else {
            f.loop.ToolNextClick();
        }
        QTEST(f.stage.Loads().mid(before), "loads");
        QTEST(f.loop.NextIndex(), "nextAfter");
        QTEST(f.loop.EntryShown(), "shownAfter");
        QCOMPARE(f.stage.Events.count("failure " + failing), failing.isEmpty() ? 0 : 1);
        QVERIFY(f.loop.Paused());
        QVERIFY(!f.timer.Running());
        QVERIFY(!f.loop.Busy());
    }

    void clockWalksTheShowAndEnds()
    {
        LoopFixture f(FourPictures);
        f.loop.ShowStep(); // the first activation shows the first picture
        for (int i = 0; i < 6; ++i)
            f.Tick();
        QCOMPARE(f.stage.Loads(), FourPictures);
        QCOMPARE(f.stage.Events.count("close"), 1);
        QVERIFY(!f.timer.Running());
    }

    void pauseAndGo()
    {
        LoopFixture f(FourPictures);
        f.loop.ShowStep();
        f.loop.ToolPauseClick();
        QVERIFY(f.loop.Paused());
        QVERIFY(!f.timer.Running());
        f.Tick();
        QCOMPARE(f.stage.Loads(), QStringList { "a.jpg" });
        f.loop.ToolGoClick();
        QVERIFY(!f.loop.Paused());
        QVERIFY(f.timer.Running());
        QCOMPARE(f.stage.Events.filter("word "), QStringList({ "word Paused", "word Running" }));
        // Go keeps the picture on screen for a full interval: only a tick moves on.
        QCOMPARE(f.stage.Loads(), QStringList { "a.jpg" });
        f.Tick();
        QCOMPARE(f.stage.Loads(), QStringList({ "a.jpg", "b.jpg" }));
    }

    // The key "P" pauses and resumes as Stop and Go do, and the status bar
    // says which.
    void keyTogglesPauseAndSaysSo()
    {
        LoopFixture f(FourPictures);
        f.loop.ShowStep();
        f.loop.TogglePause();
        QVERIFY(f.loop.Paused());
        QVERIFY(!f.timer.Running());
        f.loop.TogglePause();
        QVERIFY(!f.loop.Paused());
        QVERIFY(f.timer.Running());
        QCOMPARE(f.stage.Events.filter("word "), QStringList({ "word Paused", "word Running" }));
    }

    // A picture that cannot be read stops the show on its error, paused and
    // saying so, with the name and texts of the picture still on screen (none
    // when it was the first); Go carries on with the picture after it.
    void unreadablePictureStopsUntilGo_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("onScreen");
        QTest::newRow("after a picture") << "b.jpg"
                                         << "a.jpg";
        QTest::newRow("the first picture") << "a.jpg"
                                           << "";
    }
    void unreadablePictureStopsUntilGo()
    {
        QFETCH(QString, failing);
        QFETCH(QString, onScreen);
        LoopFixture f(FourPictures);
        f.stage.FailingEntries << failing;
        f.loop.ShowStep();
        f.Tick();
        QVERIFY(!f.timer.Running());
        QVERIFY(f.loop.Paused());
        QCOMPARE(f.loop.EntryShown(), onScreen);
        const QStringList& e = f.stage.Events;
        // The failure is told over a screen that already shows what stays.
        QCOMPARE(e.mid(e.lastIndexOf("load " + failing) + 1),
            QStringList({ "word Paused", "name " + onScreen, "description " + onScreen, "failure " + failing }));
        QCOMPARE(f.loop.NextIndex(), FourPictures.indexOf(failing) + 1);
        f.Tick();
        f.loop.ToolGoClick();
        QCOMPARE(f.stage.Events.last(), QString("word Running"));
        f.Tick();
        QCOMPARE(f.stage.Loads().last(), FourPictures[FourPictures.indexOf(failing) + 1]);
        QVERIFY(f.timer.Running());
    }

    // Run again in the end dialog runs the show; at the end of the show the
    // first picture comes at once, not after an interval over an empty frame.
    void runAgain_data()
    {
        QTest::addColumn<int>("nextIndex");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QStringList>("loads");
        QTest::newRow("at the end") << 4 << false << QStringList { "a.jpg" };
        QTest::newRow("at the end reached by Next") << 4 << true << QStringList { "a.jpg" };
        QTest::newRow("in the middle, paused") << 2 << true << QStringList {};
    }
    void runAgain()
    {
        QFETCH(int, nextIndex);
        QFETCH(bool, paused);
        LoopFixture f(FourPictures, nextIndex);
        if (paused)
            f.loop.ToolPauseClick();
        if (nextIndex == 4) {
            f.loop.ShowStep(); // past the last picture: the shrink, then the close
            QVERIFY(f.loop.Ended());
            QCOMPARE(f.loop.EntryShown(), QString());
        }
        f.loop.RunAgain();
        QTEST(f.stage.Loads(), "loads");
        QVERIFY(!f.loop.Paused());
        QVERIFY(!f.loop.Ended());
        QVERIFY(f.timer.Running());
        QCOMPARE(f.stage.Events.filter("word ").last(), QString("word Running"));
    }

    void noPictures()
    {
        LoopFixture f({});
        f.loop.ShowStep();
        QCOMPARE(f.stage.Events, QStringList { "no pictures" });
        QVERIFY(!f.timer.Running());
        f.loop.ToolPreviousClick();
        f.loop.ToolLastClick();
        f.loop.Timer1Timer();
        QCOMPARE(f.stage.Events.filter("no pictures"),
            QStringList({ "no pictures", "no pictures", "no pictures", "no pictures, close" }));
    }

    // Input handled in the middle of a step does not start a second step
    // inside it: the asked-for step follows once the first is complete.
    void noStepInsideAnother()
    {
        LoopFixture f(FourPictures, 1);
        f.stage.OnProcessMessages = [&] { f.loop.ToolPreviousClick(); };
        f.loop.Timer1Timer();
        const QStringList& e = f.stage.Events;
        const qsizetype firstVideo = e.indexOf("video b.jpg");
        const qsizetype secondLoad = e.indexOf("load a.jpg");
        QVERIFY(firstVideo >= 0);
        QVERIFY2(secondLoad > firstVideo, qPrintable(e.join(", ")));
        // Previous from b on screen shows a; the navigation left the show paused.
        QCOMPARE(f.stage.Loads(), QStringList({ "b.jpg", "a.jpg" }));
        QCOMPARE(f.loop.NextIndex(), 1);
        QVERIFY(f.loop.Paused());
        QVERIFY(!f.timer.Running());
        QVERIFY(!f.loop.Busy());
    }

    // A tick that fires while a step lets input through (Go was pressed)
    // waits for that step too.
    void tickDuringStepWaits()
    {
        LoopFixture f(FourPictures);
        f.loop.ToolPauseClick();
        f.stage.OnProcessMessages = [&] {
            f.loop.ToolGoClick();
            f.Tick();
        };
        f.loop.ShowStep();
        QCOMPARE(f.stage.Loads(), QStringList({ "a.jpg", "b.jpg" }));
        QCOMPARE(f.stage.Events.indexOf("load b.jpg") > f.stage.Events.indexOf("video a.jpg"), true);
        QVERIFY(f.timer.Running());
    }

    // A step whose transition plays returns at once; the rest of it runs when
    // the frames end. Input meanwhile is handled at once (P pauses), and a
    // navigation asked for then runs once, after the step.
    void stepGoesOnWhenItsFramesEnd()
    {
        LoopFixture f(FourPictures, 1);
        f.stage.HoldFrames = true;
        f.loop.Timer1Timer();
        QCOMPARE(f.stage.Events.last(), QString("fit"));
        QVERIFY(f.loop.Busy());
        QVERIFY(!f.timer.Running());

        f.loop.TogglePause();
        f.loop.ToolNextClick();
        f.loop.ToolNextClick();
        f.Tick();
        QVERIFY(f.loop.Paused());
        QCOMPARE(f.stage.Loads(), QStringList { "b.jpg" });

        const IShowStage::Continuation framesEnded = f.stage.Held;
        f.stage.HoldFrames = false;
        framesEnded();
        const QStringList& e = f.stage.Events;
        QVERIFY2(e.indexOf("video b.jpg") < e.indexOf("load c.jpg"), qPrintable(e.join(", ")));
        QCOMPARE(f.stage.Loads(), QStringList({ "b.jpg", "c.jpg" }));
        QVERIFY(!f.loop.Busy());
        QVERIFY(!f.timer.Running()); // paused during the step
        QVERIFY(!e.contains("timer start"));

        // A late second call of the same end changes nothing.
        const QStringList before = e;
        framesEnded();
        QCOMPARE(f.stage.Events, before);
        QCOMPARE(f.loop.NextIndex(), 3);
    }

    // A step that waits for its frames and then for its sound: the video and
    // the timer come only after both, and a tick meanwhile changes nothing.
    void stepWaitsForItsFramesThenItsSound()
    {
        LoopFixture f(FourPictures, 1);
        f.stage.HoldFrames = f.stage.HoldSound = true;
        f.loop.ShowStep();
        f.stage.HoldFrames = false;
        std::exchange(f.stage.Held, nullptr)();
        QCOMPARE(f.stage.Events.last(), QString("sound b.jpg"));
        QVERIFY(f.loop.Busy());
        f.loop.ToolGoClick(); // Go while the sound plays
        f.Tick();
        QCOMPARE(f.stage.Loads(), QStringList { "b.jpg" });
        f.stage.HoldSound = false;
        std::exchange(f.stage.Held, nullptr)();
        const QStringList& e = f.stage.Events;
        QVERIFY2(e.indexOf("video b.jpg") > e.indexOf("sound b.jpg"), qPrintable(e.join(", ")));
        // The tick asked for during the wait follows the step.
        QCOMPARE(f.stage.Loads(), QStringList({ "b.jpg", "c.jpg" }));
        QVERIFY(e.indexOf("load c.jpg") > e.indexOf("video b.jpg"));
        QVERIFY(!f.loop.Busy());
        QVERIFY(f.timer.Running());
    }

    // The show ends only once the last picture has shrunk away.
    void closeAskedAfterTheShrink()
    {
        LoopFixture f(FourPictures, 4);
        f.stage.HoldFrames = true;
        f.loop.Timer1Timer();
        QCOMPARE(f.stage.Events, QStringList { "shrink" });
        QCOMPARE(f.loop.NextIndex(), 4);
        QVERIFY(f.loop.Busy());
        f.stage.Held();
        // The name of the picture goes with it.
        QCOMPARE(f.stage.Events, QStringList({ "shrink", "name ", "close" }));
        QCOMPARE(f.loop.NextIndex(), 0);
        QVERIFY(!f.loop.Busy());
    }

    // A running show whose step waits (for frames, its sound, or what its
    // video needs) starts its timer only when the step is complete, and a
    // navigation asked for meanwhile follows the step.
    void timerRunsAgainAfterTheWaitedStep_data()
    {
        QTest::addColumn<QString>("waitsFor");
        QTest::newRow("frames") << "fit";
        QTest::newRow("sound") << "sound a.jpg";
        QTest::newRow("video") << "video a.jpg";
    }
    void timerRunsAgainAfterTheWaitedStep()
    {
        QFETCH(QString, waitsFor);
        LoopFixture f(FourPictures);
        f.stage.HoldFrames = waitsFor == "fit";
        f.stage.HoldSound = waitsFor.startsWith("sound");
        f.stage.HoldVideo = waitsFor.startsWith("video");
        f.loop.ShowStep();
        QCOMPARE(f.stage.Events.last(), waitsFor);
        QVERIFY(f.loop.Busy());
        QVERIFY(!f.timer.Running());
        f.stage.HoldFrames = f.stage.HoldSound = f.stage.HoldVideo = false;
        std::exchange(f.stage.Held, nullptr)();
        QVERIFY(f.timer.Running());
        QCOMPARE(f.stage.Events.last(), QString("timer start"));
        QVERIFY(!f.loop.Busy());

        f.stage.HoldVideo = true;
        f.Tick();
        QCOMPARE(f.stage.Events.last(), QString("video b.jpg"));
        f.loop.ToolNextClick();
        QCOMPARE(f.stage.Loads(), QStringList({ "a.jpg", "b.jpg" }));
        f.stage.HoldVideo = false;
        std::exchange(f.stage.Held, nullptr)();
        QCOMPARE(f.stage.Loads(), QStringList({ "a.jpg", "b.jpg", "c.jpg" }));
        QVERIFY(!f.timer.Running());
    }

    // A slow question is asked on a worker thread while the asking thread
    // goes on; the answer comes back on the asking thread from its event
    // loop, to each waiter once and in order, and at once to later ones. A
    // check gone before its answer tells nobody.
    void backgroundCheckAnswersOnTheAskingThread()
    {
        QSemaphore release;
        std::atomic<bool> asking = false;
        std::atomic<QThread*> askedOn = nullptr;
        QStringList heard;
        auto check = std::make_unique<TBackgroundCheck>();
        check->WhenAnswered([&] { heard << "nothing asked"; });
        check->Start([&] {
            askedOn = QThread::currentThread();
            asking = true;
            return release.tryAcquire(1, 20000);
        });
        const auto hear = [&](const QString& who) {
            return [&, who] {
                heard << who + (check->Answer() ? " yes" : " no")
                        + (QThread::currentThread() == thread() ? "" : " elsewhere");
            };
        };
        check->WhenAnswered(hear("first"));
        check->WhenAnswered(hear("second"));
        QTRY_VERIFY(asking);
        QVERIFY(askedOn != QThread::currentThread());
        QVERIFY(check->Pending());
        QCOMPARE(heard, QStringList { "nothing asked" });
        release.release();
        QTRY_VERIFY(check->Answered());
        QVERIFY(!check->Pending());
        check->WhenAnswered(hear("later"));
        QCOMPARE(heard, QStringList({ "nothing asked", "first yes", "second yes", "later yes" }));

        auto gone = std::make_unique<TBackgroundCheck>();
        std::atomic<bool> returned = false;
        bool heardGone = false;
        gone->Start([&] {
            const bool released = release.tryAcquire(1, 20000);
            returned = true;
            return released;
        });
        gone->WhenAnswered([&] { heardGone = true; });
        gone.reset();
        release.release();
        QTRY_VERIFY(returned);
        QTest::qWait(50);
        QVERIFY(!heardGone);
    }
};

MORVELL_TEST_MAIN(TestShowLoop)
#include "test_showloop.moc"
