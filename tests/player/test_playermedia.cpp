// Sound and video through the real player window over a show folder the test
// writes, played by the real media back end into silent sinks.
#include "dialogs.h"
#include "playerwindow.h"
#include "mediafiles.h"
#include "mediafixtures.h"
#include "mediaprobe.h"
#include "playerenvironment.h"
#include "playermedia.h"
#include "showfolderfixture.h"
#include "soundplayer.h"
#include "statusbar.h"
#include "stretchimage.h"
#include "testenv.h"
#include "ttimer.h"
#include "videoclose.h"
#include "videowindow.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <memory>
#include <optional>

namespace {
const QRgb Grey = qRgb(128, 128, 128);
constexpr int WatchdogMs = MediaHangMs;

QMediaPlayer* BackEndOf(SoundPlayer* sound)
{
    return sound->findChild<QMediaPlayer*>();
}
} // namespace

class TestPlayerMedia : public QObject {
    Q_OBJECT
public:
    TestPlayerMedia() { UseSilentAudioSinks(); }

private:
    QTemporaryDir m_clips;
    QString m_shortClip; // 1 s
    QString m_longClip; // 10 s
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ShowFolderFixture> m_show;
    std::unique_ptr<TPlayerWindow> m_form;

    // Two pictures, "a.bmp" then "b.bmp"; the companions go beside them.
    void WriteShow(const QByteArray& general)
    {
        QVERIFY(m_show->WritePicture("a.bmp", 160, 120, Grey, 0));
        QVERIFY(m_show->WritePicture("b.bmp", 160, 120, Grey, 0));
        QVERIFY(m_show->WriteCrlf("rozar.ord", "a.bmp\nb.bmp\n"));
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[General]\n" + general));
    }
    void WriteCompanion(const QString& name, const QByteArray& bytes) { QVERIFY(m_show->Write(name, bytes)); }
    void CopyClip(const QString& clip, const QString& name) { QVERIFY(QFile::copy(clip, m_show->Path(name))); }

    void StartPlayer()
    {
        m_form = std::make_unique<TPlayerWindow>(m_show->Folder());
        m_form->resize(800, 600);
        m_form->show();
        QTRY_VERIFY(!m_form->FirstActivation);
        // A show with sounds starts GStreamer in the background; the first
        // sound plays once that is over.
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->MediaStartPending(), MediaHangMs);
    }

    SoundPlayer* Sound() { return m_form->findChild<SoundPlayer*>(QStringLiteral("MP1")); }
    QToolButton* Button(const QString& name) { return m_form->findChild<QToolButton*>(name); }
    QString StateWord() { return m_form->SB1->PanelText(1); }

    // The end dialog that a close brings up is answered with Close.
    static void AnswerEndDialogWithClose()
    {
        DialogSeam::QueueModalHandler(
            [](QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); });
    }

    // How many of the dialogs shown so far carry this name.
    static int DialogsNamed(const char* name)
    {
        int shown = 0;
        for (const ShownDialog& dialog : DialogSeam::Dialogs())
            shown += dialog.objectName == QLatin1String(name);
        return shown;
    }

    // The next video window is handed to `during` once it is up; a watchdog
    // closes one that never closes.
    void OnVideoWindow(std::function<void(TVideoWindow&)> during)
    {
        DialogSeam::QueueModalHandler([this, during](QDialog& dialog) {
            // The show's splash page comes first; the handler waits for the video.
            if (!qobject_cast<TVideoWindow*>(&dialog)) {
                OnVideoWindow(during);
                return;
            }
            auto& form = static_cast<TVideoWindow&>(dialog);
            QTimer::singleShot(WatchdogMs, &form, [&form] { form.reject(); });
            during(form);
        });
    }

private slots:
    void initTestCase()
    {
        SetPlayerProbes([] { return true; }, {});
        TFramePanel::SetFrameInterval(0);
        QVERIFY(m_clips.isValid());
        m_shortClip = m_clips.filePath(QStringLiteral("short.mpg"));
        m_longClip = m_clips.filePath(QStringLiteral("long.mpg"));
        QString error = MakeMpegClip(m_shortClip, 25);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = MakeMpegClip(m_longClip, 250);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init()
    {
        DialogSeam::Enable();
        DialogSeam::Reset();
        DeletePlayerState();
        SetPlayerProbes([] { return true; }, {});
        m_root = std::make_unique<QTemporaryDir>();
        m_show = std::make_unique<ShowFolderFixture>(m_root->filePath("show.v2/Pictures"));
    }
    void cleanup()
    {
        m_form.reset();
        DialogSeam::Disable();
    }

    void stepPlaysThePicturesSoundUntilTheNextStep_data()
    {
        QTest::addColumn<QStringList>("companions");
        QTest::addColumn<QByteArray>("general");
        QTest::addColumn<QString>("played");
        const QByteArray noWait = "WaitSounds=0\nShowVid=0\n";
        QTest::newRow("wav before mid") << QStringList { "a.wav", "a.mid" } << noWait << "a.wav";
        QTest::newRow("mid without wav") << QStringList { "A.MID" } << noWait << "A.MID";
        QTest::newRow("sounds off") << QStringList { "a.wav" } << noWait + "Sounds=0\n"
                                    << "";
        QTest::newRow("sound of another picture") << QStringList { "b.wav" } << noWait << "";
    }
    void stepPlaysThePicturesSoundUntilTheNextStep()
    {
        QFETCH(QStringList, companions);
        QFETCH(QByteArray, general);
        QFETCH(QString, played);
        WriteShow(general);
        for (const QString& name : companions)
            WriteCompanion(name, name.endsWith("wav") ? ToneWave(6000) : OneNoteMidi(6000));
        StartPlayer();
        QCOMPARE(m_form->WavFile, m_show->Path("a.wav"));
        QCOMPARE(m_form->MidFile, m_show->Path(companions.contains("A.MID") ? "A.MID" : "a.mid"));
        if (played.isEmpty()) {
            QVERIFY(!Sound()->IsPlaying());
            return;
        }
        QVERIFY2(Sound()->IsPlaying(), qPrintable(Sound()->ErrorText()));
        QCOMPARE(Sound()->FileName(), m_show->Path(played));
        // The back end really plays it.
        QPointer<QMediaPlayer> backEnd = BackEndOf(Sound());
        QVERIFY(backEnd);
        QTRY_VERIFY_WITH_TIMEOUT(backEnd->position() > 200, MediaHangMs);
        QVERIFY2(Sound()->IsPlaying(), qPrintable(Sound()->ErrorText()));

        Button("ToolNext")->click();
        QCOMPARE(m_form->SB1->PanelText(0), QString("b.bmp"));
        QVERIFY(!Sound()->IsPlaying());
        QTRY_VERIFY(backEnd.isNull());
        QVERIFY(Sound()->ErrorText().isEmpty());
    }

    // A waited-for sound holds the step: the video buttons and the timer
    // come after it, while the window goes on handling events.
    void waitedSoundHoldsTheStepWhileEventsFlow()
    {
        WriteShow("WaitSounds=1\nShowVid=0\nDelay=1\n");
        WriteCompanion("a.wav", ToneWave(1500));
        WriteCompanion("a.mpg", "clip");
        struct Seen {
            bool waiting = false;
            bool timerOn = true;
            bool videoEnabled = true;
            QString caption;
            int loopLevel = -1;
        } seen;
        const int ownLoopLevel = QThread::currentThread()->loopLevel();
        // Whether the sound still played when the timer came on.
        std::optional<bool> playingAtTimerOn;
        // A timer of the test's own that runs while the step waits.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (!m_form)
                return;
            if (!playingAtTimerOn && m_form->Timer1->Enabled())
                playingAtTimerOn = Sound()->IsPlaying();
            if (seen.waiting || !m_form->WaitingForSound())
                return;
            seen = { true, m_form->Timer1->Enabled(), Button("ToolVideo")->isEnabled(), m_form->SB1->PanelText(0),
                QThread::currentThread()->loopLevel() };
        });
        ticker.start(20);
        StartPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(playingAtTimerOn.has_value(), MediaHangMs);
        QVERIFY(!*playingAtTimerOn);
        QVERIFY(seen.waiting);
        QCOMPARE(seen.loopLevel, ownLoopLevel); // the step waits without an event loop of its own
        QVERIFY(!seen.timerOn);
        QVERIFY(!seen.videoEnabled);
        QCOMPARE(seen.caption, QString("a.bmp"));
        QVERIFY(Button("ToolVideo")->isEnabled());
        QVERIFY(!Sound()->IsPlaying());
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
    }

    // A sound the back end refuses is skipped without a word, even when the
    // step waits for it.
    void brokenSoundLeavesTheShowGoing()
    {
        WriteShow("WaitSounds=1\nShowVid=0\n");
        WriteCompanion("a.wav", QByteArray(20000, '\x5A'));
        WriteCompanion("a.mpg", "clip");
        StartPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(m_form->Timer1->Enabled(), MediaHangMs);
        QVERIFY(!Sound()->IsPlaying());
        QVERIFY(!Sound()->ErrorText().isEmpty());
        QVERIFY(Button("ToolVideo")->isEnabled());
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void closingThePlayerMidSoundEndsEverything_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("step waiting for the sound") << true;
        QTest::newRow("sound playing on") << false;
    }
    void closingThePlayerMidSoundEndsEverything()
    {
        QFETCH(bool, wait);
        // A clip that would open by itself after the sound, and a timer that
        // would bring the next picture's sound a second later.
        WriteShow("Delay=1\nShowVid=1\nWaitSounds=" + QByteArray(wait ? "1" : "0") + "\n");
        // Far longer than any close takes, so a sound that played to its end
        // shows as its Finished signal.
        WriteCompanion("a.wav", ToneWave(20000));
        WriteCompanion("b.wav", ToneWave(20000));
        if (wait)
            WriteCompanion("a.mpg", "clip");
        // Closed once the sound has played a moment (inside the step's wait).
        bool closed = false;
        bool waitingAtClose = false;
        std::unique_ptr<QSignalSpy> soundEnded;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!m_form || !Sound() || !Sound()->IsPlaying())
                return;
            poll.stop();
            QTimer::singleShot(200, this, [&] {
                waitingAtClose = m_form->WaitingForSound();
                soundEnded = std::make_unique<QSignalSpy>(Sound(), &SoundPlayer::Finished);
                closed = true;
                AnswerEndDialogWithClose();
                m_form->close();
            });
        });
        poll.start(20);
        StartPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(closed && !m_form->isVisible(), MediaHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->WaitingForSound(), MediaHangMs);
        // The close ended the wait, not the sound's end.
        QVERIFY(soundEnded);
        QCOMPARE(soundEnded->count(), 0);
        QCOMPARE(waitingAtClose, wait);
        QVERIFY(!Sound()->IsPlaying());
        QTRY_VERIFY(BackEndOf(Sound()) == nullptr);
        // Nothing comes after the close: no video, no timer, no next sound.
        QTest::qWait(1500);
        QVERIFY(!m_form->Timer1->Enabled());
        QVERIFY(!Sound()->IsPlaying());
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        if (wait)
            QVERIFY(m_form->Media->VideoWindow() == nullptr);
        m_form.reset();
    }

    void videoButtonsNeedAClipAndAPlayer_data()
    {
        QTest::addColumn<bool>("clip");
        QTest::addColumn<bool>("realProbe");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("clip, this machine's player") << true << true << true;
        QTest::newRow("clip, no player") << true << false << false;
        QTest::newRow("no clip") << false << true << false;
    }
    void videoButtonsNeedAClipAndAPlayer()
    {
        QFETCH(bool, clip);
        QFETCH(bool, realProbe);
        QFETCH(bool, enabled);
        if (realProbe)
            SetPlayerProbes({}, {});
        else
            SetPlayerProbes([] { return false; }, {});
        if (clip && realProbe && MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        // Show video automatically is asked for, yet only a usable clip opens.
        WriteShow("ShowVid=1\nVidAutoClose=1\n");
        if (clip)
            CopyClip(m_shortClip, "a.mpg");
        int opened = 0;
        OnVideoWindow([&](TVideoWindow& form) {
            ++opened;
            form.BitBtn1->click();
        });
        StartPlayer();
        QTRY_VERIFY(m_form->Timer1->Enabled());
        QCOMPARE(m_form->VideoFile, m_show->Path("a.mpg"));
        for (const char* name : { "ToolVideo", "MToolVideo", "BToolVideo" })
            QVERIFY2(Button(name)->isEnabled() == enabled, name);
        QCOMPARE(opened, enabled ? 1 : 0);
    }

    // Shown by itself: the show pauses, the clip plays to its end, the
    // window shrinks away by its steps and the show runs again.
    void videoOpensPlaysAndClosesDown()
    {
        if (MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        WriteShow("ShowVid=1\nVidAutoClose=1\nDelay=30\n");
        CopyClip(m_shortClip, "a.mpg");
        QRect shownAt;
        QString caption, wordWhileOpen;
        bool timerWhileOpen = true;
        QList<QRect> steps;
        QStringList shownControls;
        bool closedByItself = false;
        OnVideoWindow([&](TVideoWindow& form) {
            shownAt = form.geometry();
            caption = form.windowTitle();
            wordWhileOpen = StateWord();
            timerWhileOpen = m_form->Timer1->Enabled();
            connect(&form, &TVideoWindow::CloseStepShown, &form, [&](int index, const QRect& rect) {
                steps.append(rect);
                if (index != 0)
                    return;
                for (const char* name : { "Controls", "PlayButton", "Tracker", "TimeDisplay", "GotoBar" })
                    if (!form.findChild<QWidget*>(name)->isHidden())
                        shownControls << name;
            });
            QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), MediaHangMs);
            closedByItself = form.result() != mrOk;
        });
        StartPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(DialogsNamed("Form6") == 1, MediaHangMs);
        QVERIFY(closedByItself);
        QCOMPARE(caption, QString("a.mpg"));
        QCOMPARE(wordWhileOpen, QString("Paused"));
        QVERIFY(!timerWhileOpen);
        QCOMPARE(shownAt.size(), VideoWindowSize(m_form->PanFrame->Image2->size(), m_form->height()));
        const VideoCloseSteps expected(shownAt);
        QCOMPARE(steps.size(), expected.StepCount());
        QCOMPARE(steps.first(), expected.StepAt(0));
        QCOMPARE(steps.last(), expected.StepAt(expected.StepCount() - 1));
        QVERIFY(DialogSeam::Boxes().isEmpty());
        // The movie showed its controls, tracker and go-to bar to the clip's end.
        QCOMPARE(shownControls, QStringList({ "Controls", "PlayButton", "Tracker", "TimeDisplay", "GotoBar" }));
        // The show goes on.
        QCOMPARE(StateWord(), QString("Running"));
        QVERIFY(m_form->Timer1->Enabled());
        QVERIFY(!m_form->Loop().Paused());
    }

    void videoButtonPutsTheShowBackAsItWas_data()
    {
        QTest::addColumn<bool>("pausedBefore");
        QTest::newRow("running") << false;
        QTest::newRow("paused") << true;
    }
    void videoButtonPutsTheShowBackAsItWas()
    {
        QFETCH(bool, pausedBefore);
        // The window opens even for a clip the back end refuses.
        WriteShow("ShowVid=0\nVidAutoClose=0\nDelay=30\n");
        WriteCompanion("a.mpg", QByteArray(50000, '\x33'));
        StartPlayer();
        QTRY_VERIFY(m_form->Timer1->Enabled());
        if (pausedBefore)
            Button("ToolPause")->click();
        QString wordWhileOpen;
        bool timerWhileOpen = true;
        OnVideoWindow([&](TVideoWindow& form) {
            wordWhileOpen = StateWord();
            timerWhileOpen = m_form->Timer1->Enabled();
            QTRY_VERIFY_WITH_TIMEOUT(!DialogSeam::Boxes().isEmpty(), MediaHangMs);
            QVERIFY(form.isVisible());
            form.BitBtn1->click();
        });
        Button("MToolVideo")->click();
        QCOMPARE(DialogsNamed("Form6"), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QString("Video not enabled"));
        QCOMPARE(wordWhileOpen, QString("Paused"));
        QVERIFY(!timerWhileOpen);
        QCOMPARE(m_form->Loop().Paused(), pausedBefore);
        QCOMPARE(m_form->Timer1->Enabled(), !pausedBefore);
        QCOMPARE(StateWord(), QString(pausedBefore ? "Paused" : "Running"));
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
    }

    void closingThePlayerDuringAVideoEndsIt()
    {
        if (MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        WriteShow("ShowVid=1\nVidAutoClose=0\nDelay=1\n");
        CopyClip(m_longClip, "a.mpg");
        QPointer<TActiveMovie> movie;
        OnVideoWindow([&](TVideoWindow& form) {
            QTRY_VERIFY_WITH_TIMEOUT(form.Movie() && form.Movie()->IsPlaying(), MediaHangMs);
            movie = form.Movie();
            AnswerEndDialogWithClose();
            m_form->close();
            QVERIFY(!form.isVisible());
        });
        StartPlayer();
        // The video window, then the end dialog of the close.
        QTRY_VERIFY_WITH_TIMEOUT(DialogsNamed("Form6") == 1 && DialogsNamed("Form9") == 1, MediaHangMs);
        QVERIFY(!m_form->isVisible());
        QVERIFY(movie && !movie->IsOpen());
        QTest::qWait(1500);
        QVERIFY(!m_form->Timer1->Enabled());
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        m_form.reset();
    }

    // The program closed while it plays: the nested waits end with the
    // application, the media go, and it ends cleanly with its state saved.
    void programClosedWhilePlayingEndsCleanly_data()
    {
        QTest::addColumn<QByteArray>("general");
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("report");
        QTest::newRow("step waiting for its sound") << QByteArray("WaitSounds=1\nShowVid=0\n") << "sound"
                                                    << "sound playing\nvideo closed\n";
        QTest::newRow("sound playing on") << QByteArray("WaitSounds=0\nShowVid=0\n") << "sound"
                                          << "sound playing\nvideo closed\n";
        QTest::newRow("video window open over a sound")
            << QByteArray("WaitSounds=0\nShowVid=1\nVidAutoClose=0\n") << "video"
            << "sound playing\nvideo playing\n";
    }
    void programClosedWhilePlayingEndsCleanly()
    {
        QFETCH(QByteArray, general);
        QFETCH(QString, medium);
        if (medium == "video" && MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        WriteShow(general);
        WriteCompanion("a.wav", ToneWave(20000));
        CopyClip(m_longClip, "a.mpg");
        QProcess player;
        player.start(QCoreApplication::applicationDirPath() + "/playermedia_probe", { m_show->Folder(), medium });
        // Past the probe's own limit for the medium to start.
        QVERIFY2(player.waitForFinished(2 * MediaHangMs), "the player did not end");
        const QByteArray errors = player.readAllStandardError();
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QVERIFY2(player.exitCode() == 0, errors.constData());
        QTEST(QString::fromLatin1(player.readAllStandardOutput()), "report");
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKey("Software\\Quorbin\\plaviso", false));
        QCOMPARE(registry.ReadString("Last image"), QString("b.bmp"));
    }
};

MORVELL_TEST_MAIN(TestPlayerMedia)
#include "test_playermedia.moc"
