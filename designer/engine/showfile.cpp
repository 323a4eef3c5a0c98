#include "showfile.h"

#include "inifile.h"
#include "outsidefile.h"
#include "paths.h"
#include "text.h"

#include <QFileInfo>

namespace {
const QString KeyCategory = QStringLiteral("Category");
const QString KeyCaption = QStringLiteral("Caption");
const QString KeyVideo = QStringLiteral("Video");
const QString KeyWp = QStringLiteral("Wp");
const QString KeySound = QStringLiteral("Sound");
const QString KeySourcePic = QStringLiteral("SourcePic");
const QString KeyTransition = QStringLiteral("Transition");
const QString KeySpeed = QStringLiteral("Transition speed");
const QString KeyRot = QStringLiteral("Rot");
const QString KeyHorz = QStringLiteral("Horz");
const QString KeyVert = QStringLiteral("Vert");
const QString KeyGrey = QStringLiteral("Grey");
const QString KeyNeg = QStringLiteral("Neg");
const QString KeyBright = QStringLiteral("Bright");
const QString KeyCont = QStringLiteral("Cont");
const QString KeyEmb = QStringLiteral("Emb");
const QString KeySharpness = QStringLiteral("Sharpness");

QString DescriptionKey(int line)
{
    return QStringLiteral("Description") + QString::number(line);
}

bool Written(const TFrameContent& frame)
{
    return !frame.Name.isEmpty() && !frame.Deleted;
}

// A turn of more than a full circle is stored one circle less.
int StoredRotation(int rotationSum)
{
    return rotationSum > 360 ? rotationSum - 360 : rotationSum;
}

bool WriteSection(TMemIniFile& show, const TFrameContent& frame, int transition)
{
    const QString& section = frame.Name;
    bool ok = show.WriteString(section, KeyCategory, frame.Category)
        && show.WriteString(section, KeyCaption, frame.Caption) && show.WriteString(section, KeyVideo, frame.Video)
        && show.WriteString(section, KeyWp, frame.Wp) && show.WriteString(section, KeySound, frame.Sound)
        && show.WriteString(section, KeySourcePic, frame.SourcePath)
        && show.WriteInteger(section, KeyTransition, transition) && show.WriteInteger(section, KeySpeed, frame.Speed);
    const TEditRecord& record = frame.Record;
    auto flag = [&](const QString& key, bool set) {
        if (ok && set)
            ok = show.WriteString(section, key, QStringLiteral("1"));
    };
    auto counter = [&](const QString& key, int value) {
        if (ok && value != 0)
            ok = show.WriteInteger(section, key, value);
    };
    if (record.RotationSum > 0)
        counter(KeyRot, StoredRotation(record.RotationSum));
    flag(KeyHorz, record.FlipHorizontal);
    flag(KeyVert, record.FlipVertical);
    flag(KeyGrey, record.Grey);
    flag(KeyNeg, record.Negative);
    counter(KeyBright, record.Brightness);
    counter(KeyCont, record.Contrast);
    counter(KeyEmb, record.Emboss);
    counter(KeySharpness, record.Sharpness);
    for (int line = 0; ok && line < frame.Description.size(); ++line)
        ok = show.WriteString(section, DescriptionKey(line), frame.Description[line]);
    return ok;
}
} // namespace

bool ShowEndsOnMerge(const std::vector<TFrameContent>& frames)
{
    return !frames.empty() && Written(frames.back()) && frames.back().Transition == MergeTransition;
}

bool SaveShowFile(const QString& fileName, const std::vector<TFrameContent>& frames,
    const std::function<void()>& afterFrame, QString* errorText)
{
    TMemIniFile show(fileName);
    // Only this show goes into the file, whatever it held before.
    show.Clear();
    for (size_t slot = 0; slot < frames.size(); ++slot) {
        const TFrameContent& frame = frames[slot];
        if (Written(frame)) {
            const bool last = slot + 1 == frames.size();
            const int transition = last && frame.Transition == MergeTransition ? ExplodeTransition : frame.Transition;
            if (!WriteSection(show, frame, transition)) {
                if (errorText)
                    *errorText = show.ErrorText();
                return false;
            }
        }
        if (afterFrame)
            afterFrame();
    }
    if (!show.UpdateFile()) {
        if (errorText)
            *errorText = show.ErrorText();
        return false;
    }
    return true;
}

QString ResolveSourcePicture(const QString& stored, const QString& showFolder)
{
    const QString local = ToLocalSeparators(stored);
    if (local.isEmpty() || QFileInfo::exists(local))
        return local;
    const QString besideShow = ResolveInFolder(showFolder, ExtractFileName(local));
    return besideShow.isEmpty() ? local : besideShow;
}

// The video, document and sound of a show made elsewhere: a path that does
// not exist here is looked for beside the show file; when it is not there
// either the text stays as the show gave it, so the build names it.
static QString ResolveCompanionSource(const QString& stored, const QString& showFolder)
{
    const QString resolved = ResolveSourcePicture(stored, showFolder);
    return QFileInfo::exists(resolved) ? resolved : stored;
}

std::vector<TFrameContent> ReadShowFile(const QString& fileName, QString* errorText)
{
    std::vector<TFrameContent> frames;
    const QString problem = OutsideFileProblem(fileName, MaxShowFileBytes);
    if (!problem.isEmpty() && QFileInfo::exists(fileName)) {
        if (errorText)
            *errorText = QStringLiteral("%1 is not a show file. %2").arg(fileName, problem);
        return frames;
    }
    const TMemIniFile show(fileName);
    if (!show.ErrorText().isEmpty()) {
        if (errorText)
            *errorText = show.ErrorText();
        return frames;
    }
    const QString showFolder = QFileInfo(fileName).absolutePath();
    for (const QString& section : show.ReadSections()) {
        if (frames.size() >= size_t(MaxShowSections))
            break;
        TFrameContent frame;
        frame.Name = section;
        frame.Category = show.ReadString(section, KeyCategory, QString());
        frame.Caption = show.ReadString(section, KeyCaption, QString());
        frame.Video = ResolveCompanionSource(show.ReadString(section, KeyVideo, QString()), showFolder);
        frame.Wp = ResolveCompanionSource(show.ReadString(section, KeyWp, QString()), showFolder);
        frame.Sound = ResolveCompanionSource(show.ReadString(section, KeySound, QString()), showFolder);
        frame.SourcePath = ResolveSourcePicture(show.ReadString(section, KeySourcePic, QString()), showFolder);
        frame.Transition = show.ReadInteger(section, KeyTransition, 0);
        if (frame.Transition < 0 || frame.Transition >= TransitionCount)
            frame.Transition = -1;
        frame.Speed = std::clamp(show.ReadInteger(section, KeySpeed, DefaultSpeed), 1, 100);
        TEditRecord& record = frame.Record;
        record.RotationSum = show.ReadInteger(section, KeyRot, 0);
        record.FlipHorizontal = show.ReadBool(section, KeyHorz, false);
        record.FlipVertical = show.ReadBool(section, KeyVert, false);
        record.Grey = show.ReadBool(section, KeyGrey, false);
        record.Negative = show.ReadBool(section, KeyNeg, false);
        record.Brightness = show.ReadInteger(section, KeyBright, 0);
        record.Contrast = show.ReadInteger(section, KeyCont, 0);
        record.Emboss = std::max(show.ReadInteger(section, KeyEmb, 0), 0);
        record.Sharpness = show.ReadInteger(section, KeySharpness, 0);
        record = BoundedRecord(record);
        for (int line = 0;; ++line) {
            const QString text = show.ReadString(section, DescriptionKey(line), QString());
            if (text.isEmpty())
                break;
            frame.Description.append(text);
        }
        frames.push_back(frame);
    }
    return frames;
}
