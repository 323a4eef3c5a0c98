#include "activemovie.h"
#include "dialogs.h"
#include "mediafixtures.h"
#include "mediaprobe.h"
#include "playermedia.h"
#include "soundplayer.h"
#include "testenv.h"
#include "videoclose.h"
#include "videowindow.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int WatchdogMs = MediaHangMs;

// A main window as the player has it, as far as sound and video need: the
// three "Show video" buttons (one of them an action) and a client height.
class MainWindowFixture {
public:
    MainWindowFixture()
    {
        window.setObjectName(QStringLiteral("Form1"));
        auto* layout = new QVBoxLayout(&window);
        auto* small = new QToolButton(&window);
        small->setObjectName(QStringLiteral("ToolVideo"));
        auto* medium = new QToolButton(&window);
        medium->setObjectName(QStringLiteral("MToolVideo"));
        auto* bar = new QToolBar(&window);
        large = bar->addAction(QStringLiteral("Show video"));
        large->setObjectName(QStringLiteral("BToolVideo"));
        layout->addWidget(small);
        layout->addWidget(medium);
        layout->addWidget(bar);
        window.setGeometry(100, 50, 1200, 1000);
        window.show();
        media = new TPlayerMedia(&window);
    }

    QList<bool> ButtonStates() const
    {
        return { window.findChild<QToolButton*>(QStringLiteral("ToolVideo"))->isEnabled(),
            window.findChild<QToolButton*>(QStringLiteral("MToolVideo"))->isEnabled(), large->isEnabled() };
    }
    void SetButtons(bool enabled)
    {
        for (auto* button : window.findChildren<QToolButton*>())
            button->setEnabled(enabled);
        large->setEnabled(enabled);
    }

    QWidget window;
    QAction* large = nullptr;
    TPlayerMedia* media = nullptr;
};
} // namespace

class TestMediaVideo : public QObject {
    Q_OBJECT
public:
    TestMediaVideo() { UseSilentAudioSinks(); }

private:
    QTemporaryDir m_dir;
    QString m_clipBase; // <folder>/photo; photo.mpg is a 1 s clip

    // Runs OpenVideoWindow; `during` runs inside the modal run once the window
    // is up. A watchdog closes a window that never closes.
    int OpenVideo(MainWindowFixture& fixture, const QSize& picture, bool autoClose,
        std::function<void(TVideoWindow&)> during, bool* timedOut)
    {
        *timedOut = false;
        QTimer::singleShot(0, &fixture.window, [&] {
            TVideoWindow* form = fixture.media->VideoWindow();
            if (during)
                during(*form);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, &fixture.window, [&] {
            *timedOut = true;
            if (TVideoWindow* form = fixture.media->VideoWindow())
                form->reject();
        });
        watchdog.start(WatchdogMs);
        return fixture.media->OpenVideoWindow(picture, autoClose);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_clipBase = m_dir.filePath(QStringLiteral("photo"));
        const QString error = MakeMpegClip(m_clipBase + QStringLiteral(".mpg"), 25);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void probeAgreesWithPlayback()
    {
        TActiveMovie movie;
        movie.AutoStart = false;
        movie.FileName = m_clipBase + QStringLiteral(".mpg");
        QCOMPARE(movie.Open(), MpegVideoPlayable());
    }

    void enablesTheVideoButtons_data()
    {
        QTest::addColumn<bool>("withVideo");
        QTest::addColumn<bool>("videoAvailable");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("video and a player") << true << true << true;
        QTest::newRow("no player for it") << true << false << false;
        QTest::newRow("no video") << false << true << false;
    }
    void enablesTheVideoButtons()
    {
        QFETCH(bool, withVideo);
        QFETCH(bool, videoAvailable);
        QFETCH(bool, enabled);
        MainWindowFixture fixture;
        fixture.SetButtons(!enabled);
        const QString base = withVideo ? m_clipBase : m_dir.filePath(QStringLiteral("novideo"));
        QCOMPARE(fixture.media->CheckVideo(base, videoAvailable), enabled);
        QCOMPARE(fixture.ButtonStates(), QList<bool>({ enabled, enabled, enabled }));
        QCOMPARE(fixture.media->VideoFile(), base + QStringLiteral(".mpg"));
    }

    void playsThePicturesSound_data()
    {
        QTest::addColumn<QString>("soundFile");
        QTest::addColumn<bool>("playSounds");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("playing");
        QTest::newRow("wav, sounds on") << "tune.wav" << true << true << true;
        QTest::newRow("wav, sounds off") << "tune.wav" << false << true << false;
        QTest::newRow("no sound") << "" << true << false << false;
    }
    void playsThePicturesSound()
    {
        QFETCH(QString, soundFile);
        QFETCH(bool, playSounds);
        QFETCH(bool, found);
        QFETCH(bool, playing);
        QTemporaryDir dir;
        if (!soundFile.isEmpty())
            QVERIFY(WriteBytes(dir.filePath(soundFile), ToneWave(3000)));
        MainWindowFixture fixture;
        const QString base = dir.filePath(QStringLiteral("tune"));
        QCOMPARE(fixture.media->PlaySound(base, playSounds), found);
        QCOMPARE(fixture.media->WavFile(), base + QStringLiteral(".wav"));
        QCOMPARE(fixture.media->MidFile(), base + QStringLiteral(".mid"));
        QCOMPARE(fixture.media->MP1()->IsPlaying(), playing);
        // The next step stops it.
        fixture.media->StopSound();
        QVERIFY(!fixture.media->MP1()->IsPlaying());
    }

    void aWaitedSoundEndsWhenTheWindowCloses()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("long.wav")), ToneWave(8000)));
        MainWindowFixture fixture;
        QSignalSpy playedToItsEnd(fixture.media->MP1(), &SoundPlayer::Finished);
        QVERIFY(fixture.media->PlaySound(dir.filePath(QStringLiteral("long")), true));
        QVERIFY(fixture.media->MP1()->IsPlaying());
        int ends = 0;
        fixture.media->AfterSound([&] { ++ends; });
        QCOMPARE(ends, 0); // told from the event loop, once the sound stops
        fixture.window.close();
        QTRY_COMPARE_WITH_TIMEOUT(ends, 1, MediaHangMs);
        // The close ended the wait, not the sound's end.
        QCOMPARE(playedToItsEnd.count(), 0);
        QVERIFY(!fixture.media->MP1()->IsPlaying());
        // Once: a later sound's end does not tell it again.
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("short.wav")), ToneWave(100)));
        fixture.window.show();
        QVERIFY(fixture.media->PlaySound(dir.filePath(QStringLiteral("short")), true));
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.media->MP1()->IsPlaying(), MediaHangMs);
        QTest::qWait(50);
        QCOMPARE(ends, 1);
        // No sound playing: at once.
        fixture.media->AfterSound([&] { ++ends; });
        QCOMPARE(ends, 2);
    }

    void videoWindowPlaysTheClipAndClosesItselfAtTheEnd()
    {
        if (MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        MainWindowFixture fixture;
        QVERIFY(fixture.media->CheckVideo(m_clipBase, true));
        QList<QRect> steps;
        QRect shownAt;
        QString caption;
        bool timedOut = false;
        const int result = OpenVideo(
            fixture, QSize(800, 600), true,
            [&](TVideoWindow& form) {
                shownAt = form.geometry();
                caption = form.windowTitle();
                connect(
                    &form, &TVideoWindow::CloseStepShown, &form, [&](int, const QRect& rect) { steps.append(rect); });
            },
            &timedOut);
        QVERIFY(!timedOut);
        Q_UNUSED(result);
        TVideoWindow* form = fixture.media->VideoWindow();
        QVERIFY(form && !form->isVisible());
        QCOMPARE(form->parentWidget(), &fixture.window);
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(caption, QStringLiteral("photo.mpg"));
        // 125 percent of the picture, centred on the main window.
        QCOMPARE(shownAt.size(), QSize(1000, 750));
        QVERIFY((shownAt.center() - fixture.window.frameGeometry().center()).manhattanLength() <= 2);
        // Higher than 600: 6 and 8 pixels a pass, 62 passes.
        QCOMPARE(steps.size(), 62);
        QCOMPARE(steps.first(), shownAt.adjusted(6, 8, -6, -8));
    }

    void withoutAutoCloseTheWindowStaysAtTheEndAndCloseEndsIt()
    {
        if (MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        MainWindowFixture fixture;
        fixture.media->CheckVideo(m_clipBase, true);
        QPointer<TActiveMovie> firstMovie;
        bool timedOut = false;
        const int result = OpenVideo(
            fixture, QSize(400, 300), false,
            [&](TVideoWindow& form) {
                QTRY_VERIFY_WITH_TIMEOUT(form.Movie() != nullptr, MediaHangMs);
                firstMovie = form.Movie();
                QSignalSpy ended(form.Movie(), &TActiveMovie::EndOfStream);
                QVERIFY(ended.wait(MediaHangMs));
                QTest::qWait(200);
                QVERIFY(form.isVisible());
                QVERIFY(!form.IsClosingDown());
                form.BitBtn1->click();
            },
            &timedOut);
        QVERIFY(!timedOut);
        QCOMPARE(result, int(mrOk));
        QVERIFY(firstMovie);
        QVERIFY(!firstMovie->IsOpen());

        // The window is kept; the next showing makes a new movie control and
        // frees the old one.
        TVideoWindow* form = fixture.media->VideoWindow();
        OpenVideo(
            fixture, QSize(400, 300), false,
            [&](TVideoWindow& shown) {
                QCOMPARE(&shown, form);
                QTRY_VERIFY_WITH_TIMEOUT(shown.Movie() != nullptr && shown.Movie() != firstMovie, MediaHangMs);
                QVERIFY(firstMovie.isNull());
                shown.BitBtn1->click();
            },
            &timedOut);
        QVERIFY(!timedOut);
    }

    void closingTheMainWindowEndsTheVideo()
    {
        if (MpegDecoderMissing())
            QSKIP("GStreamer cannot decode MPEG program streams here (see the warning)");
        const QString longClip = m_dir.filePath(QStringLiteral("long.mpg"));
        QVERIFY(QFile::exists(longClip) || MakeMpegClip(longClip, 250).isEmpty());
        MainWindowFixture fixture;
        fixture.media->CheckVideo(m_dir.filePath(QStringLiteral("long")), true);
        bool timedOut = false;
        QPointer<TActiveMovie> movie;
        bool playedToItsEnd = false;
        // Without AutoClose only a close ends the window; the watchdog would
        // end one that the main window's close left open.
        OpenVideo(
            fixture, QSize(400, 300), false,
            [&](TVideoWindow& form) {
                QTRY_VERIFY_WITH_TIMEOUT(form.Movie() && form.Movie()->IsPlaying(), MediaHangMs);
                movie = form.Movie();
                connect(movie, &TActiveMovie::EndOfStream, &fixture.window, [&] { playedToItsEnd = true; });
                fixture.window.close();
            },
            &timedOut);
        QVERIFY(!timedOut);
        QVERIFY(movie);
        QVERIFY(!movie->IsOpen());
        QVERIFY(!playedToItsEnd);
    }

    void closingTheWindowWhileTheClipOpensEndsAtOnce()
    {
        ScopedDialogSeam seam; // a wrong "Video not enabled" is recorded, not shown
        QWidget owner;
        TVideoWindow form(&owner);
        form.VideoFile = m_clipBase + QStringLiteral(".mpg");
        form.show();
        // Queued after the window's own set-up, so it lands while the clip opens.
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(form.Movie() != nullptr);
            form.reject();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), MediaHangMs);
        // The close ended the opening, not its time limit or the clip opening.
        QTRY_VERIFY_WITH_TIMEOUT(!form.Movie()->ErrorText().isEmpty(), MediaHangMs);
        QVERIFY2(
            form.Movie()->ErrorText().contains("was closed while it opened"), qPrintable(form.Movie()->ErrorText()));
        QTest::qWait(50);
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(!form.Movie()->IsOpen());
    }

    void aVideoThatCannotOpenSaysSoAndStays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("noise") << QByteArray(50000, '\x33');
        QTest::newRow("empty") << QByteArray();
    }
    void aVideoThatCannotOpenSaysSoAndStays()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("bad.mpg")), bytes));
        ScopedDialogSeam seam;
        MainWindowFixture fixture;
        QVERIFY(fixture.media->CheckVideo(dir.filePath(QStringLiteral("bad")), true));
        bool stayedOpen = false;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& form = static_cast<TVideoWindow&>(dialog);
            QTRY_VERIFY_WITH_TIMEOUT(!DialogSeam::Boxes().isEmpty(), MediaHangMs);
            QTest::qWait(100);
            stayedOpen = form.isVisible();
        });
        fixture.media->OpenVideoWindow(QSize(400, 300), true);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QStringLiteral("Video not enabled"));
        QVERIFY(stayedOpen);
    }

    void closingAnimationTakesItsSteps_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("640 x 480") << QSize(640, 480) << 79 << 3 << 4;
        QTest::newRow("1000 x 750") << QSize(1000, 750) << 62 << 6 << 8;
    }
    void closingAnimationTakesItsSteps()
    {
        QFETCH(QSize, size);
        QFETCH(int, steps);
        QFETCH(int, dx);
        QFETCH(int, dy);
        ScopedDialogSeam seam; // no clip: "Video not enabled" must not block
        QWidget owner;
        TVideoWindow form(&owner);
        form.setGeometry(QRect(QPoint(40, 30), size));
        form.show();
        const QRect start = form.geometry();
        QList<QRect> shown;
        connect(&form, &TVideoWindow::CloseStepShown, &form, [&](int index, const QRect& rect) {
            QCOMPARE(index, shown.size());
            shown.append(rect);
            // Each pass really moves the window.
            QCOMPARE(form.geometry().topLeft(), rect.topLeft());
        });
        form.StartClosingAnimation();
        QVERIFY(form.IsClosingDown());
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), MediaHangMs);
        QCOMPARE(shown.size(), steps);
        QCOMPARE(shown.first(), start.adjusted(dx, dy, -dx, -dy));
        QCOMPARE(shown.last(), VideoCloseSteps(start).StepAt(steps - 1));
    }
};

MORVELL_TEST_MAIN(TestMediaVideo)
#include "test_mediavideo.moc"
