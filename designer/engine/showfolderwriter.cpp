#include "showfolderwriter.h"

#include "atomicfile.h"
#include "editrecord.h"
#include "inifile.h"
#include "paths.h"
#include "picturefiles.h"
#include "picturetype.h"
#include "regstore.h"
#include "text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

bool HasPictureType(const QString& name)
{
    return PictureTypeOfFile(name) != ptUnknown;
}

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!WriteFileAtomically(path, bytes, &error))
        Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
}

// What a worker hands back for one slot: the encoded picture, or the source
// file to copy as it is.
struct TMadePicture {
    QByteArray Bytes;
    QString CopyFrom;
    QString Error;
};

// The type of a file's content, -1 when it is none of the seven.
int ContentType(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -1;
}

TMadePicture MakePicture(const TFrameContent& content)
{
    TMadePicture made;
    const QString source = FindSourceFile(content.SourcePath);
    if (source.isEmpty()) {
        made.Error = QStringLiteral("The picture %1 of %2 does not exist").arg(content.SourcePath, content.Name);
        return made;
    }
    const int type = PictureTypeOfFile(PictureFileName(content.Name));
    // A picture without edits that keeps its type is its own file: copied,
    // so a camera's JPEG loses nothing to a second encoding.
    if (content.Edits.isEmpty() && ContentType(source) == type) {
        made.CopyFrom = source;
        return made;
    }
    TDibGraphic picture;
    QString error;
    if (!MakeFullSizePicture(source, content.Edits, picture, &error)) {
        made.Error = QStringLiteral("Cannot make the picture of %1: %2").arg(content.Name, error);
        return made;
    }
    try {
        made.Bytes = EncodePicture(picture, type);
    } catch (const std::exception& failure) {
        made.Error = QStringLiteral("Cannot write the picture of %1: %2").arg(content.Name, failure.what());
    }
    return made;
}

// Joins the pool before the frames and results it works on go away, also
// when the writer stops on an error.
struct TPoolGuard {
    QThreadPool pool;
    std::shared_ptr<std::atomic_bool> stop = std::make_shared<std::atomic_bool>(false);
    ~TPoolGuard()
    {
        stop->store(true);
        pool.clear();
        pool.waitForDone();
    }
};

} // namespace

void MarkShowFolderIncomplete(const QString& folder)
{
    WriteWhole(JoinPath(folder, QLatin1String(ShowIncompleteFileName)),
        QByteArrayLiteral("This show folder is not complete: the show designer stopped while it built it.\r\n"
                          "Build the show again into this folder.\r\n"));
    WriteWhole(JoinPath(folder, QLatin1String(ShowOrderFileName)), QByteArray());
}

QString FrameNameProblem(const QString& name)
{
    const QString shown = QStringLiteral("The picture name \"%1\" ").arg(name);
    if (name.contains(u'/') || name.contains(u'\\'))
        return shown + QStringLiteral("holds a folder separator. Give the picture a plain file name.");
    if (name.contains(QStringLiteral("..")))
        return shown + QStringLiteral("holds \"..\". Give the picture a plain file name.");
    if (name.startsWith(u'.'))
        return shown + QStringLiteral("starts with \".\". Give the picture a plain file name.");
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("A picture name holds a control character. Give the picture a plain file name.");
    return {};
}

QString PictureFileName(const QString& frameName)
{
    return PictureSectionName(frameName).toLower();
}

QString PictureSectionName(const QString& frameName)
{
    return HasPictureType(frameName) ? frameName : frameName + QStringLiteral(".jpg");
}

QString CompanionBaseName(const QString& frameName)
{
    const QString lower = frameName.toLower();
    const qsizetype dot = lower.indexOf(u'.');
    return dot < 0 ? lower : lower.left(dot);
}

QStringList ShowFolderFileNames(const QStringList& frameNames)
{
    QStringList files;
    files.reserve(frameNames.size());
    QSet<QString> kept;
    std::vector<bool> keeps;
    keeps.reserve(size_t(frameNames.size()));
    for (const QString& name : frameNames) {
        const QString base = CompanionBaseName(PictureFileName(name));
        const bool first = !kept.contains(base);
        kept.insert(base);
        keeps.push_back(first);
    }
    // Every kept base is taken before any number is given, so a later
    // picture named a1.png keeps its name too.
    QSet<QString> taken = kept;
    for (qsizetype index = 0; index < frameNames.size(); ++index) {
        const QString file = PictureFileName(frameNames[index]);
        if (keeps[size_t(index)]) {
            files.append(file);
            continue;
        }
        const QString base = CompanionBaseName(file);
        const QString rest = file.mid(base.size());
        QString numbered;
        for (int n = 1;; ++n) {
            numbered = base + QString::number(n);
            if (!taken.contains(numbered))
                break;
        }
        taken.insert(numbered);
        files.append(numbered + rest);
    }
    return files;
}

QByteArray EncodePicture(const TDibGraphic& picture, int typeCode)
{
    std::unique_ptr<TGraphicFile> graphic = CreateGraphicForType(typeCode);
    if (!graphic)
        Fail(QStringLiteral("No picture format has the type %1").arg(typeCode));
    if (picture.IsEmpty())
        Fail(QStringLiteral("There is no picture to save"));
    graphic->AssignPicture(picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!graphic->SaveToStream(buffer))
        Fail(graphic->ErrorText());
    return bytes;
}

QString SaveByType(const TDibGraphic& picture, const QString& fileName)
{
    const QString path = HasPictureType(fileName) ? fileName : fileName + QStringLiteral(".jpg");
    WriteWhole(path, EncodePicture(picture, PictureTypeOfFile(path)));
    return path;
}

void CopyFileChunked(const QString& source, const QString& destination)
{
    const QFileInfo sourceInfo(source);
    if (sourceInfo.exists() && !sourceInfo.isFile())
        Fail(QStringLiteral("Cannot copy %1: it is not a plain file").arg(QDir::toNativeSeparators(source)));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(destination), out.errorString()));
    char buffer[CopyChunkBytes];
    for (;;) {
        const qint64 read = in.read(buffer, CopyChunkBytes);
        if (read < 0)
            Fail(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
        if (read == 0)
            break;
        if (out.write(buffer, read) != read)
            Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(destination), out.errorString()));
    }
    if (!out.commit())
        Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(destination), out.errorString()));
}

bool ForceFolders(const QString& path)
{
    const QString local = ToLocalSeparators(path);
    ForceFolder(local);
    return QFileInfo(local).isDir();
}

QString FindSourceFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString local = ToLocalSeparators(path);
    if (QFileInfo::exists(local))
        return local;
    if (QDir::isAbsolutePath(local))
        return ResolvePath(QStringLiteral("/"), local);
    return ResolvePath(QDir::currentPath(), local);
}

QStringList GeneralSectionLines()
{
    const TRegIniFile key(QLatin1String(ShowOptionsKey), false);
    QStringList lines = key.ReadSectionValues(QString());
    lines.prepend(QStringLiteral("[General]"));
    return lines;
}

void WriteGeneral(const QString& optionsPath)
{
    WriteWhole(optionsPath, JoinLinesCrlf(GeneralSectionLines()));
}

void WritePictureSection(const QString& optionsPath, const QString& sectionName, int transition, int speed)
{
    TIniFile options(optionsPath);
    if (!options.WriteInteger(sectionName, QStringLiteral("Transition"), transition)
        || !options.WriteInteger(sectionName, QStringLiteral("Transition speed"), speed))
        Fail(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(optionsPath), options.ErrorText()));
}

void WritePictureSection(TMemIniFile& options, const QString& sectionName, int transition, int speed)
{
    if (!options.WriteInteger(sectionName, QStringLiteral("Transition"), transition)
        || !options.WriteInteger(sectionName, QStringLiteral("Transition speed"), speed))
        Fail(QStringLiteral("Cannot write %1: %2")
                 .arg(QDir::toNativeSeparators(options.FileName()), options.ErrorText()));
}

TShowFolderWriter::TShowFolderWriter(const QString& folder, Part part)
    : PicturesInFlight(qMax(1, QThread::idealThreadCount()))
    , m_folder(folder)
    , m_part(part)
{ }

bool TShowFolderWriter::Writes(const TSlotToWrite& slot)
{
    return !slot.Content.Name.isEmpty() && !slot.Content.Deleted && slot.HasPicture;
}

QString TShowFolderWriter::Target(const QString& name) const
{
    return JoinPath(m_folder, name);
}

TShowFolderResult TShowFolderWriter::Write(const std::vector<TSlotToWrite>& frames)
{
    // Every name first, so a bad one writes nothing at all.
    for (const TSlotToWrite& slot : frames) {
        if (!Writes(slot))
            continue;
        const QString problem = FrameNameProblem(slot.Content.Name);
        if (!problem.isEmpty())
            Fail(problem);
    }
    const QString optionsPath = Target(QLatin1String(ShowOptionsFileName));
    const QString orderPath = Target(QLatin1String(ShowOrderFileName));
    const QString incompletePath = Target(QLatin1String(ShowIncompleteFileName));
    // "rozar.opt" gathers in memory and is written once, near the end.
    std::optional<TMemIniFile> options;
    if (m_part == Part::Everything) {
        MarkShowFolderIncomplete(m_folder);
        QFile::remove(optionsPath);
        options.emplace(QString());
        options->SetStrings(GeneralSectionLines());
    }

    QStringList writtenNames;
    for (const TSlotToWrite& slot : frames)
        if (Writes(slot))
            writtenNames.append(slot.Content.Name);
    const QStringList fileNames = ShowFolderFileNames(writtenNames);
    qsizetype nextFileName = 0;

    TShowFolderResult result;
    const size_t count = frames.size();
    std::vector<std::future<TMadePicture>> made(count);
    TPoolGuard workers;
    workers.pool.setMaxThreadCount(qMax(1, PicturesInFlight));
    size_t submitted = 0;
    const auto submitAhead = [&](size_t current) {
        const size_t limit = current + size_t(qMax(1, PicturesInFlight));
        for (; submitted < count && submitted < limit; ++submitted) {
            if (!Writes(frames[submitted]))
                continue;
            auto promise = std::make_shared<std::promise<TMadePicture>>();
            made[submitted] = promise->get_future();
            workers.pool.start([promise, content = frames[submitted].Content, stop = workers.stop] {
                TMadePicture result;
                if (!stop->load()) {
                    // Nothing may escape a pool thread; memory can run out on a large picture.
                    try {
                        result = MakePicture(content);
                    } catch (const std::exception& failure) {
                        result.Error
                            = QStringLiteral("Cannot make the picture of %1: %2").arg(content.Name, failure.what());
                    }
                }
                promise->set_value(std::move(result));
            });
        }
    };

    for (size_t index = 0; index < count; ++index) {
        submitAhead(index);
        const TSlotToWrite& slot = frames[index];
        if (Writes(slot)) {
            std::future<TMadePicture>& pending = made[index];
            while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                if (WhileWaiting)
                    WhileWaiting();
            const TMadePicture picture = pending.get();
            if (!picture.Error.isEmpty())
                Fail(picture.Error);
            const QString fileName = fileNames[nextFileName++];
            const bool renamed = fileName != PictureFileName(slot.Content.Name);
            if (renamed)
                result.Renamed.append({ slot.Content.Name, fileName });
            if (picture.CopyFrom.isEmpty())
                WriteWhole(Target(fileName), picture.Bytes);
            else
                CopyFileChunked(picture.CopyFrom, Target(fileName));
            if (m_part == Part::Everything) {
                result.Order.append(fileName);
                WritePictureSection(*options, renamed ? fileName : PictureSectionName(slot.Content.Name),
                    slot.Content.Transition, slot.Content.Speed);
                WriteCompanions(slot.Content, CompanionBaseName(fileName));
            }
        } else if (!slot.Content.Name.isEmpty() && !slot.Content.Deleted) {
            result.Skipped.append(slot.Content.Name);
        }
        if (AfterSlot)
            AfterSlot(int(index));
    }
    if (m_part == Part::Everything) {
        WriteWhole(optionsPath, JoinLinesCrlf(options->GetStrings()));
        WriteWhole(orderPath, JoinLinesCrlf(result.Order));
        if (!QFile::remove(incompletePath) && QFileInfo::exists(incompletePath))
            Fail(QStringLiteral("Cannot remove %1").arg(QDir::toNativeSeparators(incompletePath)));
    }
    return result;
}

void TShowFolderWriter::WriteCompanions(const TFrameContent& content, const QString& base) const
{
    if (!content.Description.isEmpty())
        WriteWhole(Target(base + QStringLiteral(".ft")), JoinLinesCrlf(content.Description));
    if (!content.Category.isEmpty())
        WriteWhole(Target(base + QStringLiteral(".cat")), content.Category.toUtf8());
    if (!content.Caption.isEmpty())
        WriteWhole(Target(base + QStringLiteral(".hd")), content.Caption.toUtf8());
    CopyCompanion(content.Video, QStringLiteral("video"), base + QStringLiteral(".mpg"));
    CopyCompanion(content.Wp, QStringLiteral("document"), base + QStringLiteral(".doc"));
    CopyCompanion(content.Sound, QStringLiteral("sound"), base + QStringLiteral(".wav"));
}

void TShowFolderWriter::CopyCompanion(const QString& source, const QString& what, const QString& target) const
{
    if (source.isEmpty())
        return;
    const QString found = FindSourceFile(source);
    if (found.isEmpty())
        Fail(QStringLiteral("The %1 file %2 does not exist").arg(what, source));
    CopyFileChunked(found, Target(target));
}
