#pragma once
// Sounds and clips for the media tests, written by the tests themselves, and
// the settings that keep the media back end quiet and off the sound card.
#include "mediaprobe.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cmath>

// The limit of every wait on the media back end. Opening and playing are
// told by its signals; the limit only catches a hang, so a loaded machine
// never reaches it.
constexpr int MediaHangMs = 60000;

// Real audio sinks are ranked out, so playback falls back to a silent sink.
// Must run before the first media object is made.
inline void UseSilentAudioSinks()
{
    qputenv("GST_PLUGIN_FEATURE_RANK",
        "pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,oss4sink:NONE,osssink:NONE,openalsink:NONE,pipewiresink:NONE");
}

inline void AppendLe16(QByteArray& bytes, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}

inline void AppendLe32(QByteArray& bytes, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

// A mono 16-bit WAV file of a 440 Hz tone.
inline QByteArray ToneWave(int milliseconds, int sampleRate = 22050)
{
    const int frames = sampleRate * milliseconds / 1000;
    QByteArray pcm;
    for (int i = 0; i < frames; ++i)
        AppendLe16(pcm, quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / sampleRate))));
    QByteArray wave("RIFF");
    AppendLe32(wave, quint32(36 + pcm.size()));
    wave += "WAVEfmt ";
    AppendLe32(wave, 16);
    AppendLe16(wave, 1);
    AppendLe16(wave, 1);
    AppendLe32(wave, quint32(sampleRate));
    AppendLe32(wave, quint32(sampleRate * 2));
    AppendLe16(wave, 2);
    AppendLe16(wave, 16);
    wave += "data";
    AppendLe32(wave, quint32(pcm.size()));
    return wave + pcm;
}

// A standard MIDI file (format 0, 480 ticks a quarter at 120 bpm): one
// piano note of `milliseconds`.
inline QByteArray OneNoteMidi(int milliseconds)
{
    const quint32 ticks = quint32(milliseconds) * 960 / 1000;
    QByteArray track;
    track += QByteArray::fromHex("00C000"); // program 0, piano
    track += QByteArray::fromHex("00903C64"); // note on, middle C
    // Delta time as a variable-length number.
    QByteArray delta;
    quint32 value = ticks;
    delta.prepend(char(value & 0x7F));
    while (value >>= 7)
        delta.prepend(char(0x80 | (value & 0x7F)));
    track += delta + QByteArray::fromHex("803C40"); // note off
    track += QByteArray::fromHex("00FF2F00"); // end of track
    QByteArray midi = QByteArray::fromHex("4D546864000000060000000101E0"); // MThd, format 0, one track, 480
    midi += "MTrk";
    char length[4];
    qToBigEndian(quint32(track.size()), length);
    midi.append(length, 4);
    return midi + track;
}

// The same MIDI file inside a RIFF "RMID" file.
inline QByteArray RiffMidi(const QByteArray& midi)
{
    QByteArray riff("RIFF");
    AppendLe32(riff, quint32(4 + 8 + midi.size() + (midi.size() & 1)));
    riff += "RMIDdata";
    AppendLe32(riff, quint32(midi.size()));
    riff += midi;
    if (midi.size() & 1)
        riff += '\0';
    return riff;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An MPEG-1 program stream of a test pattern, made by GStreamer's own
// command-line tool. Returns an error text, empty on success.
inline QString MakeMpegClip(const QString& path, int frames, int width = 160, int height = 128)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (launcher.isEmpty())
        return QStringLiteral("gst-launch-1.0 not found (gstreamer1.0-tools)");
    QProcess process;
    process.start(launcher,
        { QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=%1").arg(frames),
            QStringLiteral("!"), QStringLiteral("video/x-raw,width=%1,height=%2,framerate=25/1").arg(width).arg(height),
            QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("mpeg2enc"),
            QStringLiteral("format=0"), QStringLiteral("!"), QStringLiteral("mpegvideoparse"), QStringLiteral("!"),
            QStringLiteral("mpegpsmux"), QStringLiteral("!"), QStringLiteral("filesink"),
            QStringLiteral("location=%1").arg(path) });
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("gst-launch-1.0 failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError()));
    if (QFile(path).size() <= 0)
        return QStringLiteral("gst-launch-1.0 wrote an empty clip");
    return {};
}

// True, with a warning naming what is missing, when GStreamer here cannot
// decode the MPEG clips; the tests then skip their playback.
inline bool MpegDecoderMissing()
{
    if (MpegVideoPlayable())
        return false;
    const MpegSupport support = ProbeMpegSupport();
    qWarning("GStreamer lacks: %s%s", support.programStreamDemuxer ? "" : "the MPEG program stream demuxer ",
        support.mpeg1Decoder || support.mpeg2Decoder ? "" : "an MPEG-1/2 video decoder");
    return true;
}
