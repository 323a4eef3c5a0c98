#include "showfolderwriter.h"

#include "atomicfile.h"
#include "editrecord.h"
#include "inifile.h"
#include "outsidefile.h"
#include "paths.h"
#include "picturefiles.h"
#include "picturetype.h"
#include "regstore.h"
#include "text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A companion file of a picture: its bytes, or the file it is a copy of.
struct TCompanion {
    QString Name;
    QByteArray Bytes;
    QString CopyFrom;
    QString What; // of a copy: "video", "document", "sound"
};

// The companions a picture gets, in the order they are written.
std::vector<TCompanion> CompanionsOf(const TFrameContent& content, const QString& base)
{
    std::vector<TCompanion> companions;
    if (!content.Description.isEmpty())
        companions.push_back({ base + QStringLiteral(".ft"), JoinLinesCrlf(content.Description), {}, {} });
    if (!content.Category.isEmpty())
        companions.push_back({ base + QStringLiteral(".cat"), content.Category.toUtf8(), {}, {} });
    if (!content.Caption.isEmpty())
        companions.push_back({ base + QStringLiteral(".hd"), content.Caption.toUtf8(), {}, {} });
    if (!content.Video.isEmpty())
        companions.push_back({ base + QStringLiteral(".mpg"), {}, content.Video, QStringLiteral("video") });
    if (!content.Wp.isEmpty())
        companions.push_back({ base + QStringLiteral(".doc"), {}, content.Wp, QStringLiteral("document") });
    if (!content.Sound.isEmpty())
        companions.push_back({ base + QStringLiteral(".wav"), {}, content.Sound, QStringLiteral("sound") });
    return companions;
}

// What a player may take as a picture's companion (".mid" from shows made
// by hand).
const char* const CompanionExtensions[] = { ".hd", ".ft", ".cat", ".mpg", ".doc", ".wav", ".mid" };

// A bound on the records read from a show folder someone else may have made.
constexpr qint64 MaxRecordBytes = 16 * 1024 * 1024;

QByteArray ReadRecord(const QString& folder, const QString& name)
{
    const QString path = ResolveInFolder(folder, name);
    return path.isEmpty() ? QByteArray() : ReadOutsideFile(path, MaxRecordBytes, TOversize::ReadHead, folder).Bytes;
}

// A list of files: lines for the person who opens it, an empty line, then
// one name a line.
QByteArray ListFileBytes(const QStringList& header, const QStringList& names)
{
    return JoinLinesCrlf(header + QStringList { QString() } + names);
}

// The names of a list file; false when the file holds no list (a marker of
// an older designer holds only its sentences).
bool ReadListFile(const QString& path, QStringList* names)
{
    const TOutsideFile file = ReadOutsideFile(path, MaxRecordBytes, TOversize::ReadHead);
    if (!file.Ok)
        return false;
    const QStringList lines = SplitLines(DecodeText(file.Bytes));
    const qsizetype blank = lines.indexOf(QString());
    if (blank < 0)
        return false;
    for (qsizetype i = blank + 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            names->append(lines[i]);
    return true;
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

QStringList MarkShowFolderIncomplete(const QString& folder, const QStringList& files)
{
    QStringList listed = files;
    QSet<QString> seen(files.begin(), files.end());
    for (const QString& name : TShowBuildRecord(folder).FilesWritten())
        if (name != QLatin1String(ShowIncompleteFileName) && !seen.contains(name))
            listed.append(name);
    WriteWhole(JoinPath(folder, QLatin1String(ShowIncompleteFileName)),
        ListFileBytes(
            { QStringLiteral("This show folder is not complete: the show designer stopped while it built it."),
                QStringLiteral("Build the show again into this folder."),
                QStringLiteral("These are the files that build wrote here, or was about to write:") },
            listed));
    WriteWhole(JoinPath(folder, QLatin1String(ShowOrderFileName)), QByteArray());
    return listed;
}

TShowBuildRecord::TShowBuildRecord(const QString& folder)
    : m_folder(folder)
{
    for (const char* list : { ShowIncompleteFileName, ShowFilesListName }) {
        QStringList names;
        if (ReadListFile(JoinPath(folder, QLatin1String(list)), &names)) {
            m_listed = true;
            m_names.unite(QSet<QString>(names.begin(), names.end()));
        }
    }
    if (m_listed)
        return;
    // A show of an older designer: the pictures its order and its options
    // name, with their companions.
    QStringList pictures = SplitLines(DecodeText(ReadRecord(folder, QLatin1String(ShowOrderFileName))));
    TMemIniFile options { QString() };
    options.SetStrings(SplitLines(DecodeText(ReadRecord(folder, QLatin1String(ShowOptionsFileName)))));
    for (const QString& section : options.ReadSections())
        if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            pictures.append(section);
    for (const QString& picture : pictures) {
        if (picture.isEmpty())
            continue;
        m_olderNames.insert(picture.toLower());
        const QString base = CompanionBaseName(picture);
        for (const char* extension : CompanionExtensions)
            m_olderNames.insert(base + QLatin1String(extension));
    }
}

bool TShowBuildRecord::Wrote(const QString& fileName) const
{
    const QString lower = fileName.toLower();
    for (const char* own : { ShowOptionsFileName, ShowOrderFileName, ShowIncompleteFileName, ShowFilesListName })
        if (lower == QLatin1String(own))
            return true;
    if (IsTemporaryFileName(fileName) || m_names.contains(fileName))
        return true;
    return !m_listed && m_olderNames.contains(lower);
}

QStringList TShowBuildRecord::FilesWritten() const
{
    QStringList names;
    const QDir::Filters entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(m_folder).entryInfoList(entries, QDir::Name))
        if ((entry.isSymLink() || !entry.isDir()) && Wrote(entry.fileName()))
            names.append(entry.fileName());
    return names;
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
    // The temporary is the one every other file of the show goes through,
    // so a build killed during a copy leaves one a later build knows.
    TAtomicFileWriter out(destination);
    if (!out.Open())
        Fail(out.ErrorText());
    char buffer[CopyChunkBytes];
    for (;;) {
        const qint64 read = in.read(buffer, CopyChunkBytes);
        if (read < 0)
            Fail(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
        if (read == 0)
            break;
        if (out.Device().write(buffer, read) != read)
            Fail(QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(destination), out.Device().errorString()));
    }
    if (!out.Commit())
        Fail(out.ErrorText());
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
    const QString incompletePath = Target(QLatin1String(ShowIncompleteFileName));
    QStringList writtenNames;
    for (const TSlotToWrite& slot : frames)
        if (Writes(slot))
            writtenNames.append(slot.Content.Name);
    const QStringList fileNames = ShowFolderFileNames(writtenNames);
    qsizetype nextFileName = 0;

    // "rozar.opt" gathers in memory and is written once, near the end.
    std::optional<TMemIniFile> options;
    QStringList listed;
    if (m_part == Part::Everything) {
        // The marker names every file this build may write before the first
        // is written, so whatever a kill leaves is known as the build's.
        QStringList planned = { QLatin1String(ShowOptionsFileName), QLatin1String(ShowOrderFileName),
            QLatin1String(ShowFilesListName) };
        qsizetype next = 0;
        for (const TSlotToWrite& slot : frames) {
            if (!Writes(slot))
                continue;
            const QString fileName = fileNames[next++];
            planned.append(fileName);
            for (const TCompanion& companion : CompanionsOf(slot.Content, CompanionBaseName(fileName)))
                planned.append(companion.Name);
        }
        listed = MarkShowFolderIncomplete(m_folder, planned);
        Stepped();
        if (QFile::remove(optionsPath))
            Stepped();
        options.emplace(QString());
        options->SetStrings(GeneralSectionLines());
    }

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
                WriteFile(fileName, picture.Bytes);
            else
                CopyFile(picture.CopyFrom, fileName);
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
        WriteFile(QLatin1String(ShowOptionsFileName), JoinLinesCrlf(options->GetStrings()));
        // What stays of the marker's list once it goes: this build's files,
        // and any of an earlier build that could not be removed.
        QStringList kept;
        for (const QString& name : listed)
            if (name == QLatin1String(ShowFilesListName) || QFileInfo::exists(Target(name)))
                kept.append(name);
        WriteFile(QLatin1String(ShowFilesListName),
            ListFileBytes({ QStringLiteral("The show designer wrote these files into this folder; the next build of a "
                                           "show here replaces them."),
                              QStringLiteral("Any other file here is yours: a build moves it to the trash only when "
                                             "you agree.") },
                kept));
        WriteFile(QLatin1String(ShowOrderFileName), JoinLinesCrlf(result.Order));
        if (!QFile::remove(incompletePath) && QFileInfo::exists(incompletePath))
            Fail(QStringLiteral("Cannot remove %1").arg(QDir::toNativeSeparators(incompletePath)));
        Stepped();
    }
    return result;
}

void TShowFolderWriter::WriteCompanions(const TFrameContent& content, const QString& base) const
{
    for (const TCompanion& companion : CompanionsOf(content, base)) {
        if (companion.CopyFrom.isEmpty()) {
            WriteFile(companion.Name, companion.Bytes);
            continue;
        }
        const QString found = FindSourceFile(companion.CopyFrom);
        if (found.isEmpty())
            Fail(QStringLiteral("The %1 file %2 does not exist").arg(companion.What, companion.CopyFrom));
        CopyFile(found, companion.Name);
    }
}

void TShowFolderWriter::WriteFile(const QString& name, const QByteArray& bytes) const
{
    WriteWhole(Target(name), bytes);
    Stepped();
}

void TShowFolderWriter::CopyFile(const QString& source, const QString& name) const
{
    CopyFileChunked(source, Target(name));
    Stepped();
}

void TShowFolderWriter::Stepped() const
{
    if (AfterFile)
        AfterFile();
}
