#include "soundplayer.h"

#include "mediafiles.h"
#include "mediarelease.h"
#include "outsidefile.h"
#include "paths.h"
#include "soundmidi.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <utility>

SoundPlayer::SoundPlayer(QObject* parent)
    : QObject(parent)
{
    // A sound the back end never opens ends here, and with it a wait for it.
    m_openGuard.setSingleShot(true);
    m_openGuard.setInterval(OpenTimeoutMs);
    connect(&m_openGuard, &QTimer::timeout, this, [this] {
        if (!m_playing)
            return;
        if (m_player)
            m_player->stop();
        EndPlaying(QStringLiteral("The sound %1 could not be opened").arg(m_fileName));
    });
}

SoundPlayer::~SoundPlayer()
{
    if (m_waitLoop)
        m_waitLoop->quit();
    if (m_player)
        m_player->stop();
}

void SoundPlayer::MakeMediaPlayer()
{
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(new QAudioOutput(m_player));
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (!m_playing)
            return;
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
            BoundByLength();
        } else if (status == QMediaPlayer::EndOfMedia) {
            EndPlaying(QString());
            emit Finished();
        } else if (status == QMediaPlayer::InvalidMedia) {
            EndPlaying(QStringLiteral("The sound %1 cannot be played").arg(m_fileName));
        }
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] {
        if (m_playing && m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
            BoundByLength();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        if (m_playing)
            EndPlaying(QStringLiteral("The sound %1 cannot be played: %2").arg(m_fileName, text));
    });
}

void SoundPlayer::BoundByLength()
{
    // Once the sound is open the guard bounds the whole sound, so a back end
    // that stalls mid-way never holds a wait for ever. A sound of unknown
    // length is not cut.
    const qint64 length = m_player->duration();
    if (length > 0)
        m_openGuard.start(int(std::min<qint64>(length + OpenTimeoutMs, std::numeric_limits<int>::max())));
    else
        m_openGuard.stop();
}

void SoundPlayer::SetMidiRenderer(std::unique_ptr<MidiRenderer> renderer)
{
    m_midi = std::move(renderer);
}

bool SoundPlayer::Fail(const QString& message)
{
    m_error = message;
    return false;
}

void SoundPlayer::EndPlaying(const QString& error)
{
    const bool wasPlaying = std::exchange(m_playing, false);
    m_openGuard.stop();
    if (!error.isEmpty())
        m_error = error;
    if (m_waitLoop) {
        m_waitLoop->quit();
        m_waitLoop = nullptr;
    }
    if (wasPlaying)
        emit Ended();
}

void SoundPlayer::Stop()
{
    EndPlaying(QString());
    ReleaseMediaPlayer(m_player);
    m_player = nullptr;
}

bool SoundPlayer::OpenMidi(const QString& path)
{
    const TOutsideFile file = ReadOutsideFile(path, MaxMidiFileBytes);
    if (!file.Ok && file.Size > MaxMidiFileBytes)
        return Fail(QStringLiteral("The MIDI file %1 is too large").arg(path));
    if (!file.Ok)
        return Fail(QStringLiteral("Cannot open %1. %2").arg(path, file.Problem));
    if (!m_midi)
        m_midi = std::make_unique<MidiRenderer>();
    QByteArray wave;
    if (!m_midi->RenderWave(file.Bytes, wave))
        return Fail(QStringLiteral("%1: %2").arg(path, m_midi->ErrorText()));
    // The rendered sound plays from a private file that lives and dies with
    // its player: Qt 6.4's GStreamer player can crash when one that read
    // from a QIODevice is destroyed.
    auto* rendered = new QTemporaryFile(
        PrivateTempFolder(QStringLiteral("plaviso")) + QStringLiteral("midi-XXXXXX.wav"), m_player);
    if (!rendered->open() || rendered->write(wave) != wave.size() || !rendered->flush())
        return Fail(QStringLiteral("Cannot write the rendered sound of %1: %2").arg(path, rendered->errorString()));
    rendered->close();
    m_player->setSource(QUrl::fromLocalFile(rendered->fileName()));
    return true;
}

bool SoundPlayer::Play(const QString& path, bool wait)
{
    Stop();
    m_error.clear();
    m_fileName = path;
    const quint64 generation = ++m_generation;

    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open the sound %1").arg(path));
    const QByteArray head = file.read(12);
    file.close();
    if (head.size() < 12)
        return Fail(QStringLiteral("The sound %1 is empty or cut short").arg(path));
    const SoundFormat format = DetectSoundFormat(head);
    MakeMediaPlayer();
    if (format == SoundFormat::Midi || format == SoundFormat::RiffMidi) {
        if (!OpenMidi(path))
            return false;
    } else {
        m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    m_playing = true;
    m_openGuard.start();
    m_player->play();
    if (!wait || !m_playing)
        return m_error.isEmpty();

    QEventLoop loop;
    m_waitLoop = &loop;
    const QPointer<SoundPlayer> alive(this);
    loop.exec();
    if (!alive)
        return true;
    // The loop also ends without EndPlaying: the application quitting (at
    // the end of the session) ends every loop. It is gone after this.
    if (m_waitLoop == &loop)
        m_waitLoop = nullptr;
    // A newer Play took over while this one waited; its outcome is its own.
    if (generation != m_generation)
        return true;
    return m_error.isEmpty();
}
