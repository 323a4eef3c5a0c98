// The player's show-folder reader on arbitrary bytes. The input is cut at
// each line "--" into the folder's text files: "rozar.opt", "rozar.ord", and
// the caption (".hd") and description (".ft") of the first picture. The
// reader must not crash, and what it gives stays within its bounds: order
// entries are plain names of at most 255 bytes, numbers within their ranges.
#include "showfolder.h"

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

bool tryWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(bytes);
    return true;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    require(tryWriteFile(path, bytes));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/fuzz-showfolder-XXXXXX"));
    const QString folder = root.path();
    const QList<QByteArray> parts
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    // Parts are separated by a line "--".
    QList<QByteArray> files { QByteArray() };
    for (const QByteArray& line : parts) {
        if (line == "--" && files.size() < 4)
            files.append(QByteArray());
        else
            files.last() += line + '\n';
    }
    while (files.size() < 4)
        files.append(QByteArray());
    writeFile(folder + QStringLiteral("/rozar.opt"), files[0]);
    writeFile(folder + QStringLiteral("/rozar.ord"), files[1]);

    const TShowFolder show(folder);
    const TPictureList list = show.BuildPictureList();
    const QString first = list.Entries.isEmpty() ? QStringLiteral("a.jpg") : list.Entries.first();
    if (IsPlainFileName(TShowFolder::CompanionName(first, QStringLiteral(".hd")))) {
        // A name longer than the file system holds simply has no companions.
        tryWriteFile(folder + u'/' + TShowFolder::CompanionName(first, QStringLiteral(".hd")), files[2]);
        tryWriteFile(folder + u'/' + TShowFolder::CompanionName(first, QStringLiteral(".ft")), files[3]);
    }
    for (const QString& entry : list.Entries) {
        require(IsPlainFileName(entry) && entry.toUtf8().size() <= TShowFolder::MaxEntryBytes);
        require(show.ReadCaption(entry).size() <= TShowFolder::MaxCaptionBytes);
        show.ReadDescription(entry);
        const TTransitionSettings transition = show.ReadTransitionSettings(entry);
        require(transition.TransitionSpeed >= MinTransitionSpeed && transition.TransitionSpeed <= MaxTransitionSpeed);
        show.CompanionBase(entry);
    }
    const TShowLook look = show.ReadShowLook();
    require(look.MaxEnlarge >= MinEnlarge && look.MaxEnlarge <= MaxEnlargeLimit);
    require(look.CaptionFont.Size >= MinFontSize && look.CaptionFont.Size <= MaxFontSize);
    TPlayerSettings settings;
    show.ReadPlaybackOptions(settings, true);
    const int start = StartIndexFor(list, QString::fromUtf8(files[2].left(64)));
    require(start >= 0 && (list.Entries.isEmpty() || start < list.Entries.size()));
    // The companions of the first picture go, so the next input starts clean.
    QFile::remove(folder + u'/' + TShowFolder::CompanionName(first, QStringLiteral(".hd")));
    QFile::remove(folder + u'/' + TShowFolder::CompanionName(first, QStringLiteral(".ft")));
    return 0;
}
