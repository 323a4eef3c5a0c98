#include "soundmidi.h"

#include "mediafiles.h"

#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <fluidsynth.h>
#include <vector>

namespace {
constexpr int FramesPerBlock = 1024;
constexpr int MaxTailSeconds = 3;
constexpr float SilentLevel = 1e-4f;

// FluidSynth logs through one global function; while a file renders its
// errors are collected here instead of going to stderr.
QStringList* g_collectedErrors = nullptr;

void CollectLog(int level, const char* message, void*)
{
    if (g_collectedErrors && (level == FLUID_PANIC || level == FLUID_ERR))
        g_collectedErrors->append(QString::fromLocal8Bit(message));
}

class ScopedLogCapture {
public:
    explicit ScopedLogCapture(QStringList& errors)
    {
        g_collectedErrors = &errors;
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            m_previous[level] = fluid_set_log_function(level, CollectLog, nullptr);
    }
    ~ScopedLogCapture()
    {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, m_previous[level], nullptr);
        g_collectedErrors = nullptr;
    }

private:
    fluid_log_function_t m_previous[FLUID_DBG + 1] = {};
};

// The standard MIDI file inside a RIFF "RMID" file: its "data" chunk.
QByteArray RiffMidiData(const QByteArray& file)
{
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        if (id == "data")
            return file.mid(at + 8, qsizetype(std::min<quint64>(size, quint64(file.size() - at - 8))));
        at += 8 + qsizetype(size) + (size & 1);
    }
    return {};
}

// A standard MIDI file whose chunks are all whole and that holds the tracks
// its header promises. FluidSynth plays a truncated file as silence without
// saying so, so the structure is checked first.
bool MidiChunksWhole(const QByteArray& smf)
{
    if (smf.size() < 14 || !smf.startsWith("MThd"))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(smf.constData());
    const quint32 headerLength = qFromBigEndian<quint32>(bytes + 4);
    if (headerLength < 6 || headerLength > quint32(smf.size() - 8))
        return false;
    const int promisedTracks = qFromBigEndian<quint16>(bytes + 10);
    int tracks = 0;
    qsizetype at = 8 + qsizetype(headerLength);
    while (at + 8 <= smf.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at + 4);
        if (length > quint64(smf.size() - at - 8))
            return false;
        if (smf.mid(at, 4) == "MTrk")
            ++tracks;
        at += 8 + qsizetype(length);
    }
    return promisedTracks > 0 && tracks >= promisedTracks;
}

// Float samples to 16-bit, limited; one tight loop over the block.
void AppendPcm16(QByteArray& pcm, const float* samples, int count)
{
    const qsizetype start = pcm.size();
    pcm.resize(start + qsizetype(count) * 2);
    auto* out = reinterpret_cast<uchar*>(pcm.data() + start);
    for (int i = 0; i < count; ++i) {
        const float scaled = std::clamp(samples[i] * 32767.0f, -32768.0f, 32767.0f);
        qToLittleEndian<qint16>(qint16(std::lrint(scaled)), out + 2 * i);
    }
}

bool IsSilent(const float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::fabs(samples[i]) > SilentLevel)
            return false;
    return true;
}
} // namespace

QString FindGeneralMidiSoundFont()
{
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/soundfonts/default.sf2",
    };
    for (const char* candidate : candidates)
        if (QFileInfo(QString::fromLatin1(candidate)).isFile())
            return QString::fromLatin1(candidate);
    return {};
}

QByteArray WaveFileBytes(const QByteArray& pcm16, int sampleRate, int channels)
{
    QByteArray header(44, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    const quint32 dataSize = quint32(pcm16.size());
    const quint16 blockAlign = quint16(channels * 2);
    memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataSize, h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20); // PCM
    qToLittleEndian<quint16>(quint16(channels), h + 22);
    qToLittleEndian<quint32>(quint32(sampleRate), h + 24);
    qToLittleEndian<quint32>(quint32(sampleRate) * blockAlign, h + 28);
    qToLittleEndian<quint16>(blockAlign, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, h + 40);
    return header + pcm16;
}

MidiRenderer::MidiRenderer(const QString& soundFontPath)
    : m_soundFont(soundFontPath)
{ }

MidiRenderer::~MidiRenderer()
{
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

bool MidiRenderer::Fail(const QString& message)
{
    m_error = message;
    return false;
}

// The synth and its sound font are made once and kept: a large font takes a
// second to load, a render of a short piece a few milliseconds.
bool MidiRenderer::LoadSynth()
{
    if (m_synth)
        return true;
    if (m_soundFont.isEmpty())
        return Fail(QStringLiteral("No General MIDI sound font is installed"));
    if (!QFileInfo(m_soundFont).isFile())
        return Fail(QStringLiteral("Sound font %1 not found").arg(m_soundFont));
    m_settings = new_fluid_settings();
    fluid_settings_setnum(m_settings, "synth.sample-rate", SampleRate);
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    // FluidSynth's default gain of 0.2 leaves a single note barely audible.
    fluid_settings_setnum(m_settings, "synth.gain", 1.0);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth || fluid_synth_sfload(m_synth, m_soundFont.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        if (m_synth)
            delete_fluid_synth(m_synth);
        m_synth = nullptr;
        delete_fluid_settings(m_settings);
        m_settings = nullptr;
        return Fail(QStringLiteral("The sound font %1 cannot be loaded").arg(m_soundFont));
    }
    return true;
}

bool MidiRenderer::RenderPcm(const QByteArray& midiFile, QByteArray& pcm16)
{
    m_error.clear();
    QByteArray smf;
    switch (DetectSoundFormat(midiFile.left(12))) {
    case SoundFormat::Midi:
        smf = midiFile;
        break;
    case SoundFormat::RiffMidi:
        smf = RiffMidiData(midiFile);
        break;
    default:
        break;
    }
    if (!smf.startsWith("MThd"))
        return Fail(QStringLiteral("Not a MIDI file"));
    if (!MidiChunksWhole(smf))
        return Fail(QStringLiteral("The MIDI file cannot be read: it is cut short or damaged"));

    QStringList errors;
    ScopedLogCapture capture(errors);
    if (!LoadSynth())
        return false;
    fluid_synth_system_reset(m_synth);
    fluid_player_t* player = new_fluid_player(m_synth);
    if (!player || fluid_player_add_mem(player, smf.constData(), size_t(smf.size())) != FLUID_OK) {
        if (player)
            delete_fluid_player(player);
        return Fail(QStringLiteral("The MIDI file cannot be read"));
    }
    fluid_player_play(player);

    QByteArray rendered;
    std::vector<float> block(size_t(FramesPerBlock) * Channels);
    const qint64 maxFrames = qint64(MaxSeconds) * SampleRate;
    qint64 frames = 0;
    auto renderBlock = [&] {
        fluid_synth_write_float(m_synth, FramesPerBlock, block.data(), 0, Channels, block.data(), 1, Channels);
        AppendPcm16(rendered, block.data(), int(block.size()));
        frames += FramesPerBlock;
    };
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < maxFrames)
        renderBlock();
    // The last notes ring on after the file's end.
    const qint64 tailEnd = std::min(maxFrames, frames + qint64(MaxTailSeconds) * SampleRate);
    while (frames < tailEnd) {
        renderBlock();
        if (IsSilent(block.data(), int(block.size())))
            break;
    }
    fluid_player_stop(player);
    delete_fluid_player(player);
    fluid_synth_system_reset(m_synth);

    if (!errors.isEmpty())
        return Fail(QStringLiteral("The MIDI file cannot be read: %1").arg(errors.first().trimmed()));
    pcm16 = rendered;
    return true;
}

bool MidiRenderer::RenderWave(const QByteArray& midiFile, QByteArray& wave)
{
    QByteArray pcm;
    if (!RenderPcm(midiFile, pcm))
        return false;
    wave = WaveFileBytes(pcm, SampleRate, Channels);
    return true;
}
