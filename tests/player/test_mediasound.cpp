#include "mediafiles.h"
#include "mediafixtures.h"
#include "soundmidi.h"
#include "soundplayer.h"
#include "testenv.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>

namespace {
int PeakOfPcm16(const QByteArray& pcm)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    return peak;
}

double SecondsOfStereoPcm16(const QByteArray& pcm)
{
    return double(pcm.size()) / (MidiRenderer::SampleRate * MidiRenderer::Channels * 2);
}
} // namespace

class TestMediaSound : public QObject {
    Q_OBJECT
public:
    TestMediaSound() { UseSilentAudioSinks(); }

private:
    QString m_folder;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder + u'/' + name;
        if (!WriteBytes(path, bytes))
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

private slots:
    void init()
    {
        static int counter = 0;
        m_folder = QDir::temp().filePath(
            QStringLiteral("media-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter));
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanup() { QDir(m_folder).removeRecursively(); }

    // --- companions ---------------------------------------------------------

    void choosesTheSoundAndVideoOfAPicture_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("video");
        // clang-format off
        QTest::newRow("wav wins over mid") << QStringList{"photo.wav", "photo.mid", "photo.mpg"} << "photo.wav" << "photo.mpg";
        QTest::newRow("mid when no wav") << QStringList{"photo.mid"} << "photo.mid" << "";
        QTest::newRow("neither") << QStringList{"photo.hd", "other.wav"} << "" << "";
        QTest::newRow("case differs on disk") << QStringList{"PHOTO.WAV", "Photo.Mpg"} << "PHOTO.WAV" << "Photo.Mpg";
        QTest::newRow("a folder named like the sound is no sound") << QStringList{"photo.wav/", "photo.mid"} << "photo.mid" << "";
        // clang-format on
    }
    void choosesTheSoundAndVideoOfAPicture()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, sound);
        QFETCH(QString, video);
        // A dot in the folder's path must not confuse the companion names.
        const QString pictures = m_folder + QStringLiteral("/show.v1/Pictures");
        QVERIFY(QDir().mkpath(pictures));
        for (const QString& name : files) {
            if (name.endsWith(u'/'))
                QVERIFY(QDir().mkpath(pictures + u'/' + name));
            else
                QVERIFY(WriteBytes(pictures + u'/' + name, "x"));
        }
        const QString base = pictures + QStringLiteral("/photo");
        const SoundCompanion companion = ChooseSoundCompanion(base);
        QCOMPARE(companion.chosen, sound.isEmpty() ? QString() : pictures + u'/' + sound);
        QCOMPARE(FindVideoCompanion(base), video.isEmpty() ? QString() : pictures + u'/' + video);
        // The names the player keeps are the real ones, or base + extension.
        QVERIFY(companion.wavFile.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive));
        QVERIFY(companion.midFile.endsWith(QStringLiteral(".mid"), Qt::CaseInsensitive));
        QVERIFY(companion.wavFile.startsWith(pictures + u'/'));
    }

    void sizesTheVideoWindowOverThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("clientHeight");
        QTest::addColumn<QSize>("window");
        QTest::newRow("125 percent fits") << QSize(800, 600) << 1000 << QSize(1000, 750);
        QTest::newRow("too high: the picture's size") << QSize(800, 900) << 1000 << QSize(800, 900);
        QTest::newRow("exactly the client height fits") << QSize(800, 800) << 1000 << QSize(1000, 1000);
        QTest::newRow("one pixel short") << QSize(800, 800) << 999 << QSize(800, 800);
        QTest::newRow("fractions truncate") << QSize(101, 103) << 500 << QSize(126, 128);
    }
    void sizesTheVideoWindowOverThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(int, clientHeight);
        QFETCH(QSize, window);
        QCOMPARE(VideoWindowSize(picture, clientHeight), window);
    }

    void recognisesSoundsByContent_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        QTest::newRow("standard MIDI") << OneNoteMidi(100).left(12) << int(SoundFormat::Midi);
        QTest::newRow("RIFF MIDI") << RiffMidi(OneNoteMidi(100)).left(12) << int(SoundFormat::RiffMidi);
        QTest::newRow("WAV") << ToneWave(10).left(12) << int(SoundFormat::Wave);
        QTest::newRow("MP3") << QByteArray("ID3\x03\0\0\0\0\0\0\0\0", 12) << int(SoundFormat::Unknown);
        QTest::newRow("short RIFF") << QByteArray("RIFF") << int(SoundFormat::Unknown);
        QTest::newRow("empty") << QByteArray() << int(SoundFormat::Unknown);
    }
    void recognisesSoundsByContent()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        QCOMPARE(int(DetectSoundFormat(head)), format);
    }

    // --- MIDI ---------------------------------------------------------------

    void rendersMidiToAudibleSound_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("standard MIDI") << OneNoteMidi(1000);
        QTest::newRow("RIFF MIDI") << RiffMidi(OneNoteMidi(1000));
    }
    void rendersMidiToAudibleSound()
    {
        QFETCH(QByteArray, file);
        MidiRenderer renderer;
        QVERIFY2(!renderer.SoundFontPath().isEmpty(), "no General MIDI sound font (timgm6mb-soundfont)");
        QByteArray pcm;
        QVERIFY2(renderer.RenderPcm(file, pcm), qPrintable(renderer.ErrorText()));
        // The note lasts a second; its release may ring on a little.
        const double seconds = SecondsOfStereoPcm16(pcm);
        QVERIFY2(seconds >= 1.0 && seconds < 1.0 + 3.1, qPrintable(QString::number(seconds)));
        QVERIFY2(PeakOfPcm16(pcm) > 1000, qPrintable(QString::number(PeakOfPcm16(pcm))));
        // The renderer is reused for the next sound: the second render is
        // the same length and just as audible (no notes left hanging).
        QByteArray again;
        QVERIFY(renderer.RenderPcm(file, again));
        QCOMPARE(again.size(), pcm.size());
        QVERIFY(PeakOfPcm16(again) > 1000);
    }

    void refusesWhatItCannotRender_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("soundFont");
        QTest::addColumn<QString>("error");
        const QString font = FindGeneralMidiSoundFont();
        QByteArray truncated = OneNoteMidi(1000);
        truncated.truncate(20);
        // clang-format off
        QTest::newRow("text") << QByteArray("hello, not music") << font << "Not a MIDI file";
        QTest::newRow("WAV") << ToneWave(50) << font << "Not a MIDI file";
        QTest::newRow("RIFF MIDI without data") << QByteArray("RIFF\x04\0\0\0RMID", 12) << font << "Not a MIDI file";
        QTest::newRow("truncated track") << truncated << font << "cannot be read";
        QTest::newRow("header only") << QByteArray("MThd") << font << "cannot be read";
        QTest::newRow("a promised track missing") << QByteArray(OneNoteMidi(1000)).replace(11, 1, "\x02") << font << "cannot be read";
        QTest::newRow("no sound font") << OneNoteMidi(100) << QString() << "No General MIDI sound font";
        QTest::newRow("sound font missing") << OneNoteMidi(100) << "/nonexistent/gm.sf2" << "not found";
        QTest::newRow("sound font broken") << OneNoteMidi(100) << "BROKEN" << "cannot be loaded";
        // clang-format on
    }
    void refusesWhatItCannotRender()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, soundFont);
        QFETCH(QString, error);
        if (soundFont == QLatin1String("BROKEN"))
            soundFont = Write(QStringLiteral("broken.sf2"), QByteArray(4096, 'z'));
        MidiRenderer renderer(soundFont);
        QByteArray pcm("untouched");
        QVERIFY(!renderer.RenderPcm(file, pcm));
        QVERIFY2(renderer.ErrorText().contains(error), qPrintable(renderer.ErrorText()));
        QCOMPARE(pcm, QByteArray("untouched"));
    }

    // --- playing ------------------------------------------------------------

    void waitsForASoundToItsEndWhileEventsFlow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("WAV") << "tone.wav" << ToneWave(600);
        QTest::newRow("MIDI") << "tune.mid" << OneNoteMidi(600);
        // The designer copies any sound to ".wav"; the content decides.
        QTest::newRow("MIDI named .wav") << "tune.wav" << OneNoteMidi(600);
    }
    void waitsForASoundToItsEndWhileEventsFlow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        SoundPlayer player;
        QSignalSpy finished(&player, &SoundPlayer::Finished);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(50);
        QVERIFY2(player.Play(path, true), qPrintable(player.ErrorText()));
        // Played to its end while the call waited.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!player.IsPlaying());
        QVERIFY(!player.IsWaiting());
        QVERIFY2(ticks >= 3, "the event loop stood still during the wait");
    }

    // A sound the back end has not opened when the guard runs out fails, and
    // the wait for it ends (here the guard is shorter than any opening).
    void aWaitForASoundThatNeverOpensEnds()
    {
        const QString path = Write(QStringLiteral("slow.wav"), ToneWave(5000));
        SoundPlayer player;
        player.SetOpenTimeout(0);
        QSignalSpy finished(&player, &SoundPlayer::Finished);
        QVERIFY(!player.Play(path, true));
        QCOMPARE(player.ErrorText(), QStringLiteral("The sound %1 could not be opened").arg(path));
        QVERIFY(!player.IsPlaying());
        QVERIFY(!player.IsWaiting());
        QCOMPARE(finished.count(), 0);
    }

    void playsOnWithoutWaitingUntilStopped()
    {
        const QString path = Write(QStringLiteral("long.wav"), ToneWave(5000));
        SoundPlayer player;
        QSignalSpy finished(&player, &SoundPlayer::Finished);
        // Returns while the sound plays: a wait would have ended with it.
        QVERIFY(player.Play(path, false));
        QVERIFY(player.IsPlaying());
        QTest::qWait(300);
        QVERIFY(player.IsPlaying());
        // The next show step cuts a long sound.
        player.Stop();
        QVERIFY(!player.IsPlaying());
        QTest::qWait(300);
        QCOMPARE(finished.count(), 0);
    }

    // Ended tells once per sound that it stopped, whatever stopped it; the
    // player's step waits for it.
    void endedOnceWhateverStopsTheSound_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("finished");
        QTest::newRow("played to its end") << "" << 1;
        QTest::newRow("stopped") << "stop" << 0;
        QTest::newRow("replaced by the next sound") << "replace" << 0;
        QTest::newRow("never opened") << "guard" << 0;
    }
    void endedOnceWhateverStopsTheSound()
    {
        QFETCH(QString, ending);
        const QString path = Write(QStringLiteral("sound.wav"), ToneWave(ending.isEmpty() ? 200 : 8000));
        SoundPlayer player;
        if (ending == "guard")
            player.SetOpenTimeout(0);
        QSignalSpy ended(&player, &SoundPlayer::Ended);
        QSignalSpy finished(&player, &SoundPlayer::Finished);
        QVERIFY(player.Play(path, false));
        QVERIFY(player.IsPlaying());
        QCOMPARE(ended.count(), 0);
        if (ending == "stop") {
            player.Stop();
        } else if (ending == "replace") {
            QVERIFY(player.Play(Write(QStringLiteral("next.wav"), ToneWave(8000)), false));
            QVERIFY(player.IsPlaying());
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, MediaHangMs);
        QTEST(int(finished.count()), "finished");
        // Stopping what no longer plays tells nothing more.
        if (ending != "replace")
            player.Stop();
        QTest::qWait(50);
        QCOMPARE(ended.count(), 1);
        player.Stop();
    }

    void aWaitEndsWhenTheSoundIsStoppedOrReplaced_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("stopped") << false;
        QTest::newRow("replaced by the next sound") << true;
    }
    void aWaitEndsWhenTheSoundIsStoppedOrReplaced()
    {
        QFETCH(bool, replace);
        const QString longSound = Write(QStringLiteral("long.wav"), ToneWave(8000));
        const QString shortSound = Write(QStringLiteral("short.wav"), ToneWave(200));
        SoundPlayer player;
        QSignalSpy playedToItsEnd(&player, &SoundPlayer::Finished);
        bool interrupted = false;
        QTimer::singleShot(300, &player, [&] {
            interrupted = true;
            if (replace)
                player.Play(shortSound, false);
            else
                player.Stop();
        });
        QVERIFY(player.Play(longSound, true));
        QVERIFY(interrupted);
        QVERIFY(!player.IsWaiting());
        // Ended by the stop or the next sound, not by the long sound's end.
        if (!replace)
            QCOMPARE(playedToItsEnd.count(), 0);
        QCOMPARE(player.IsPlaying(), replace);
        QCOMPARE(player.FileName(), replace ? shortSound : longSound);
        player.Stop();
    }

    void survivesBeingDeletedWhileItWaits()
    {
        const QString path = Write(QStringLiteral("long.wav"), ToneWave(8000));
        auto* player = new SoundPlayer;
        QTimer::singleShot(300, this, [&] {
            delete player;
            player = nullptr;
        });
        // The deletion ends the wait: nothing else would.
        QVERIFY(player->Play(path, true));
        QVERIFY(player == nullptr);
    }

    // The application quitting (the session ends) ends every event loop, the
    // sound's wait among them, without the sound being stopped: the player
    // must not keep the ended loop, which lived on the waiting call's stack.
    void aWaitEndedByTheApplicationQuittingIsLetGo()
    {
        const QString path = Write(QStringLiteral("long.wav"), ToneWave(8000));
        SoundPlayer player;
        QSignalSpy playedToItsEnd(&player, &SoundPlayer::Finished);
        bool played = false, waitingAfterwards = true;
        // As in the player: the waiting step runs inside the application's loop.
        QTimer::singleShot(0, &player, [&] {
            QTimer::singleShot(300, qApp, [] { QCoreApplication::exit(0); });
            played = player.Play(path, true);
            waitingAfterwards = player.IsWaiting();
        });
        QCoreApplication::exec();
        QVERIFY(played);
        QCOMPARE(playedToItsEnd.count(), 0); // the quit ended the wait, not the sound's end
        QVERIFY(!waitingAfterwards);
        // Stopping and deleting afterwards touch no ended loop.
        player.Stop();
        QVERIFY(!player.IsWaiting());
    }

    void reportsSoundsThatCannotPlay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray cutHeader = ToneWave(500);
        cutHeader.truncate(30);
        QTest::newRow("missing") << "" << QByteArray();
        QTest::newRow("noise named .wav") << "noise.wav" << QByteArray(20000, '\x5A');
        QTest::newRow("WAV cut inside its header") << "cut.wav" << cutHeader;
        QTest::newRow("empty") << "empty.wav" << QByteArray();
        QTest::newRow("broken MIDI") << "broken.mid" << QByteArray("MThd\0\0\0\x06", 8) + "garbage";
    }
    void reportsSoundsThatCannotPlay()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = name.isEmpty() ? m_folder + QStringLiteral("/absent.wav") : Write(name, bytes);
        SoundPlayer player;
        QSignalSpy finished(&player, &SoundPlayer::Finished);
        // The wait ends on the back end's refusal, at the latest on the open guard.
        QVERIFY(!player.Play(path, true));
        QVERIFY(!player.ErrorText().isEmpty());
        QVERIFY(!player.IsPlaying());
        QCOMPARE(finished.count(), 0);
        // A good sound still plays after a bad one.
        QVERIFY2(player.Play(Write(QStringLiteral("good.wav"), ToneWave(200)), true), qPrintable(player.ErrorText()));
        QCOMPARE(finished.count(), 1);
    }
};

MORVELL_TEST_MAIN(TestMediaSound)
#include "test_mediasound.moc"
