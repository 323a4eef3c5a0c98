#pragma once
// MIDI sounds rendered to PCM with FluidSynth and a General MIDI sound font,
// so they play through the same audio path as WAV sounds.
#include <QByteArray>
#include <QString>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

// The first General MIDI sound font found among the system's usual places;
// empty when none is installed.
QString FindGeneralMidiSoundFont();

// A RIFF WAVE file around 16-bit little-endian PCM.
QByteArray WaveFileBytes(const QByteArray& pcm16, int sampleRate, int channels);

class MidiRenderer {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    // A longer piece is cut here: a hostile file cannot ask for unbounded memory.
    static constexpr int MaxSeconds = 600;

    explicit MidiRenderer(const QString& soundFontPath = FindGeneralMidiSoundFont());
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // Renders a standard MIDI file (or one wrapped in RIFF "RMID") to
    // interleaved 16-bit stereo PCM at SampleRate, with the notes' release
    // tail. False, with ErrorText, for a file that is not MIDI or does not
    // parse, or a sound font that cannot be loaded.
    bool RenderPcm(const QByteArray& midiFile, QByteArray& pcm16);
    // The same as a WAV file.
    bool RenderWave(const QByteArray& midiFile, QByteArray& wave);

    QString ErrorText() const { return m_error; }
    QString SoundFontPath() const { return m_soundFont; }

private:
    bool LoadSynth();
    bool Fail(const QString& message);

    QString m_soundFont;
    QString m_error;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
};
