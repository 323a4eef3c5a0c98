#pragma once
// The show's sound player: one sound at a time, opened and started in one
// call, stopped and closed in another. WAV and whatever else the media back
// end decodes play through Qt Multimedia; MIDI is rendered first (MidiRenderer)
// and plays the same way. A waited-for sound runs a local event loop, so the
// window goes on handling events until the sound ends or is stopped.
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class MidiRenderer;
class QEventLoop;
class QMediaPlayer;

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // MIDI files larger than this are refused before they are read.
    static constexpr qint64 MaxMidiFileBytes = 16 * 1024 * 1024;
    // A sound the back end has neither opened nor refused by then has
    // failed; a wait for it must not hang.
    static constexpr int OpenTimeoutMs = 15000;

    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Closes any sound that plays, opens `path` and starts it. With `wait` it
    // returns only when the sound has ended, failed or was stopped (Stop, or
    // a newer Play). False, with ErrorText, when the file cannot be opened or
    // played; without `wait` a failure that shows only later is kept in
    // ErrorText and ends the sound quietly.
    bool Play(const QString& path, bool wait);
    // Stops and closes the sound, and ends a wait for it.
    void Stop();

    bool IsPlaying() const { return m_playing; }
    bool IsWaiting() const { return m_waitLoop != nullptr; }
    QString FileName() const { return m_fileName; }
    QString ErrorText() const { return m_error; }

    // Replaces the MIDI renderer (tests use another sound font).
    void SetMidiRenderer(std::unique_ptr<MidiRenderer> renderer);
    // How long a sound may take to open (OpenTimeoutMs unless a test says).
    void SetOpenTimeout(int milliseconds) { m_openGuard.setInterval(milliseconds); }

signals:
    // The sound played to its end.
    void Finished();
    // The sound stopped playing, whatever the reason: its end, a failure,
    // Stop or a newer Play.
    void Ended();

private:
    void MakeMediaPlayer();
    bool OpenMidi(const QString& path);
    void EndPlaying(const QString& error);
    bool Fail(const QString& message);

    // A fresh player per sound: after an error the back end's pipeline
    // refuses every later source.
    QMediaPlayer* m_player = nullptr;
    std::unique_ptr<MidiRenderer> m_midi;
    QTimer m_openGuard;
    void BoundByLength();
    QEventLoop* m_waitLoop = nullptr;
    QString m_fileName;
    QString m_error;
    bool m_playing = false;
    quint64 m_generation = 0;
};
