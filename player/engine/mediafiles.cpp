#include "mediafiles.h"

#include "paths.h"
#include "showfolder.h"
#include "text.h"

#include <QFileInfo>

QString FindCompanionFile(const QString& companionBase, const QString& ext)
{
    const QString folder = ExtractFilePath(companionBase);
    const QString path = ResolveInFolder(folder, ExtractFileName(companionBase) + ext);
    // A link to a file elsewhere (or to a device) is not the show's.
    return !path.isEmpty() && IsFileInsideFolder(path, folder) ? path : QString();
}

SoundCompanion ChooseSoundCompanion(const QString& companionBase)
{
    SoundCompanion sound;
    const QString wav = FindCompanionFile(companionBase, QStringLiteral(".wav"));
    const QString mid = FindCompanionFile(companionBase, QStringLiteral(".mid"));
    sound.wavFile = wav.isEmpty() ? companionBase + QStringLiteral(".wav") : wav;
    sound.midFile = mid.isEmpty() ? companionBase + QStringLiteral(".mid") : mid;
    sound.chosen = !wav.isEmpty() ? wav : mid;
    return sound;
}

QString FindVideoCompanion(const QString& companionBase)
{
    return FindCompanionFile(companionBase, QStringLiteral(".mpg"));
}

SoundFormat DetectSoundFormat(const QByteArray& head)
{
    if (head.startsWith("MThd"))
        return SoundFormat::Midi;
    if (head.size() >= 12 && head.startsWith("RIFF")) {
        const QByteArray form = head.mid(8, 4);
        if (form == "RMID")
            return SoundFormat::RiffMidi;
        if (form == "WAVE")
            return SoundFormat::Wave;
    }
    return SoundFormat::Unknown;
}

QSize VideoWindowSize(const QSize& picture, int clientHeight)
{
    const int enlargedHeight = picture.height() * 125 / 100;
    if (clientHeight < enlargedHeight)
        return picture;
    return QSize(picture.width() * 125 / 100, enlargedHeight);
}
