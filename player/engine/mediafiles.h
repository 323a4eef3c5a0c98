#pragma once
// The sound and video that come with a picture of a show, and the size of the
// window the video plays in.
#include <QByteArray>
#include <QSize>
#include <QString>

// The file base + ext when it exists, found without regard to letter case
// (the exact spelling wins); empty when there is none, or when it is no
// regular file whose real path lies in the base's folder.
QString FindCompanionFile(const QString& companionBase, const QString& ext);

// The sound companions of one picture: the ".wav" is played when it exists,
// else the ".mid".
struct SoundCompanion {
    QString wavFile; // base + ".wav", or the real name when it exists
    QString midFile; // base + ".mid", likewise
    QString chosen; // the file to play; empty when the picture has no sound
};
SoundCompanion ChooseSoundCompanion(const QString& companionBase);

// The video companion (".mpg"), or empty.
QString FindVideoCompanion(const QString& companionBase);

// What a sound file holds, judged by its first bytes: the designer copies any
// chosen sound to ".wav", so the name alone does not say.
enum class SoundFormat { Unknown, Midi, RiffMidi, Wave };
SoundFormat DetectSoundFormat(const QByteArray& head);

// The video window's size over a picture of `picture` size: 125 percent of it
// when that height fits the main window's client height, else the picture's
// own size.
QSize VideoWindowSize(const QSize& picture, int clientHeight);
