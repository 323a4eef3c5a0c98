// The show-file reader on arbitrary bytes: it must not crash, and what it
// hands the show editor stays within the editor's bounds: no more sections
// than the column holds, edit records held to their bounds, so the replay
// of a section's edits is always short.
#include "editrecord.h"
#include "showfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool withinBounds(const TEditRecord& record)
{
    return record.RotationSum > -360 && record.RotationSum <= 360 && std::abs(record.Brightness) <= MaxStoredBrightness
        && std::abs(record.Contrast) <= MaxStoredEditSteps && record.Emboss >= 0 && record.Emboss <= MaxStoredEditSteps
        && std::abs(record.Sharpness) <= MaxStoredEditSteps;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder for the whole run: a show file and what it may point at.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/fuzz-showfile-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("show.ssh"));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString error;
    const std::vector<TFrameContent> frames = ReadShowFile(path, &error);
    require(frames.size() <= size_t(MaxShowSections));
    for (const TFrameContent& frame : frames) {
        require(withinBounds(frame.Record));
        require(frame.Transition >= -1 && frame.Transition < TransitionCount);
        require(frame.Speed >= 1 && frame.Speed <= 100);
        require(ReplaySteps(frame.Record).size() <= 3 * MaxStoredEditSteps + 6);
    }
    return 0;
}
