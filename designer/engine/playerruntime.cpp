#include "playerruntime.h"

#include "filetrash.h"
#include "paths.h"
#include "showfolderwriter.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

#ifndef MORVELLBITS_FILE_NAME
#error "MORVELLBITS_FILE_NAME names the picture-type library's file"
#endif

namespace {
constexpr qint64 CopyBlockSize = 4096;

// The help files the player's folder carries; each stands for a folder of
// pages or a file of that name beside the designer.
const char* const HelpFileNames[] = { "capture.chm", "morvell.chm", "album.chm" };

void fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

QDir::Filters everyEntry()
{
    return QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
}

// What a clearing deletes: files and links with names of five characters or more.
bool clearable(const QFileInfo& entry)
{
    return entry.fileName().size() > 4 && (entry.isSymLink() || !entry.isDir());
}

bool copyFolder(const QString& source, const QString& destination, QString* errorText)
{
    if (!ForceFolder(destination)) {
        fail(errorText, QStringLiteral("Cannot create the folder \"%1\"").arg(destination));
        return false;
    }
    const QFileInfoList entries = QDir(source).entryInfoList(everyEntry(), QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.'))
            continue;
        const bool copied = entry.isDir() ? copyFolder(entry.filePath(), JoinPath(destination, name), errorText)
                                          : CopyNamedFile(source, name, false, name, destination, errorText);
        if (!copied)
            return false;
    }
    return true;
}

// The help folder or file that stands for a compiled help file's name, or
// empty when the program folder has neither.
QString findHelp(const QString& programFolder, const QString& helpName)
{
    for (const QString& candidate : { helpName, QFileInfo(helpName).completeBaseName() }) {
        const QString found = ResolveInFolder(programFolder, candidate);
        if (!found.isEmpty() && QFileInfo(found).isDir())
            return found;
    }
    const QString file = ResolveInFolder(programFolder, helpName);
    return QFileInfo(file).isFile() ? file : QString();
}
} // namespace

QStringList PlayerRuntimeGatheringList()
{
    QStringList names;
    for (const char* help : HelpFileNames)
        names.append(QString::fromLatin1(help));
    names.append(PlayerRuntimeMarker());
    return names;
}

QString PlayerRuntimeMarker()
{
    return QStringLiteral(MORVELLBITS_FILE_NAME);
}

QString PlayerRuntimeMarkerPath()
{
    return QLatin1String(PlayerLibraryFolderName) + u'/' + PlayerRuntimeMarker();
}

bool CopyNamedFile(const QString& sourceFolder, const QString& sourceName, bool failIfExists,
    const QString& destinationName, const QString& destinationFolder, QString* errorText)
{
    const QString sourcePath = JoinPath(sourceFolder, sourceName);
    const QString destinationPath = JoinPath(destinationFolder, destinationName);
    if (failIfExists && QFileInfo::exists(destinationPath)) {
        fail(errorText, QStringLiteral("\"%1\" already exists").arg(destinationPath));
        return false;
    }
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        fail(errorText, QStringLiteral("Cannot read \"%1\": %2").arg(sourcePath, source.errorString()));
        return false;
    }
    // A complete copy replaces the old file in one step; a running program
    // of that name keeps its old file.
    QSaveFile destination(destinationPath);
    destination.setDirectWriteFallback(false);
    if (!destination.open(QIODevice::WriteOnly)) {
        fail(errorText, QStringLiteral("Cannot write \"%1\": %2").arg(destinationPath, destination.errorString()));
        return false;
    }
    char buffer[CopyBlockSize];
    for (;;) {
        const qint64 got = source.read(buffer, CopyBlockSize);
        if (got < 0) {
            fail(errorText, QStringLiteral("Cannot read \"%1\": %2").arg(sourcePath, source.errorString()));
            destination.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
        if (destination.write(buffer, got) != got) {
            fail(errorText, QStringLiteral("Cannot write \"%1\": %2").arg(destinationPath, destination.errorString()));
            destination.cancelWriting();
            return false;
        }
    }
    destination.setPermissions(QFileInfo(sourcePath).permissions());
    if (!destination.commit()) {
        fail(errorText, QStringLiteral("Cannot write \"%1\": %2").arg(destinationPath, destination.errorString()));
        return false;
    }
    return true;
}

int GatherPlayerRuntime(const QString& programFolder)
{
    const QString runtimeFolder = JoinPath(programFolder, QLatin1String(PlayerRuntimeFolderName));
    if (QFileInfo::exists(JoinPath(runtimeFolder, PlayerRuntimeMarkerPath())))
        return 0;
    ForceFolder(runtimeFolder);
    int copied = 0;
    for (const QString& name : PlayerRuntimeGatheringList()) {
        const QString help = name == PlayerRuntimeMarker() ? QString() : findHelp(programFolder, name);
        bool done = false;
        if (QFileInfo(help).isDir())
            done = copyFolder(help, JoinPath(runtimeFolder, QFileInfo(help).fileName()), nullptr);
        else if (name == PlayerRuntimeMarker() && QFileInfo::exists(JoinPath(programFolder, name)))
            done = ForceFolder(JoinPath(runtimeFolder, QLatin1String(PlayerLibraryFolderName)))
                && CopyNamedFile(
                    programFolder, name, false, name, JoinPath(runtimeFolder, QLatin1String(PlayerLibraryFolderName)));
        else if (QFileInfo::exists(JoinPath(programFolder, name)))
            done = CopyNamedFile(programFolder, name, false, name, runtimeFolder);
        if (done)
            ++copied;
    }
    return copied;
}

bool CopyPlayerRuntime(const QString& programFolder, const QString& outputFolder, QString* errorText)
{
    const QString runtimeFolder = JoinPath(programFolder, QLatin1String(PlayerRuntimeFolderName));
    // Without the player a show folder cannot play; say so before copying.
    if (!QFileInfo(JoinPath(runtimeFolder, QLatin1String(PlayerProgramName))).isFile()) {
        fail(errorText,
            QStringLiteral("The player \"%1\" is missing from \"%2\"")
                .arg(QLatin1String(PlayerProgramName), runtimeFolder));
        return false;
    }
    return copyFolder(runtimeFolder, outputFolder, errorText);
}

void ClearFolder(const QString& folder, bool remove)
{
    for (const QString& path : ClearableFiles(folder))
        QFile::remove(path);
    if (remove)
        QDir().rmdir(folder);
}

QStringList ClearableFiles(const QString& folder)
{
    QStringList paths;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(everyEntry(), QDir::Name))
        if (clearable(entry))
            paths.append(entry.filePath());
    return paths;
}

QStringList UsersOwnFiles(const QString& folder)
{
    const TShowBuildRecord record(folder);
    QStringList paths = ClearableFiles(folder);
    paths.removeIf([&](const QString& path) { return record.Wrote(QFileInfo(path).fileName()); });
    return paths;
}

void EmptyBuiltPicturesFolder(const QString& folder, const std::function<void()>& afterStep)
{
    const auto step = [&] {
        if (afterStep)
            afterStep();
    };
    // Read before the marking empties the old order, which may be all an
    // older show's record holds.
    const TShowBuildRecord record(folder);
    QStringList built = ClearableFiles(folder);
    built.removeIf([&](const QString& path) { return !record.Wrote(QFileInfo(path).fileName()); });
    // Marked before anything of the old show goes: a folder left by a
    // designer killed meanwhile plays nothing, never half the old show, and
    // its marker lists what is left of the old show.
    MarkShowFolderIncomplete(folder);
    step();
    for (const QString& path : built) {
        const QString name = QFileInfo(path).fileName();
        if (name == QLatin1String(ShowIncompleteFileName) || name == QLatin1String(ShowOrderFileName))
            continue;
        QFile::remove(path);
        step();
    }
}

bool MoveFilesToTrash(const QStringList& paths, QString* errorText, const std::function<void()>& afterStep)
{
    for (const QString& path : paths) {
        if (!MoveFileToTrash(path, errorText))
            return false;
        if (afterStep)
            afterStep();
    }
    return true;
}

bool IsBuiltPicturesFolder(const QString& folder)
{
    // A build that stopped part-way left the marker, or (an older designer)
    // "rozar.opt" without "rozar.ord": the folder is still a build's.
    for (const char* name : { ShowOrderFileName, ShowOptionsFileName, ShowIncompleteFileName, ShowFilesListName })
        if (QFileInfo(ResolveInFolder(folder, QLatin1String(name))).isFile())
            return true;
    return false;
}

QString ShowPicturesFolder(const QString& outputFolder)
{
    const QString found = ResolveInFolder(outputFolder, QLatin1String(ShowPicturesFolderName));
    return found.isEmpty() ? JoinPath(outputFolder, QLatin1String(ShowPicturesFolderName)) : found;
}

bool IsBuiltShowFolder(const QString& outputFolder)
{
    const QString pictures = ShowPicturesFolder(outputFolder);
    return QFileInfo(JoinPath(outputFolder, QLatin1String(PlayerProgramName))).isFile() && QFileInfo(pictures).isDir()
        && IsBuiltPicturesFolder(pictures);
}

namespace {
// The names a build copies into a show folder beside "Pictures".
QSet<QString> playerFileNames(const QString& programFolder)
{
    QSet<QString> names { QLatin1String(PlayerProgramName) };
    const QString runtimeFolder = JoinPath(programFolder, QLatin1String(PlayerRuntimeFolderName));
    for (const QString& name : QDir(runtimeFolder).entryList(everyEntry()))
        if (!name.startsWith(u'.'))
            names.insert(name);
    return names;
}
} // namespace

QStringList UsersOwnEntries(const QString& outputFolder, const QString& programFolder)
{
    if (IsBuiltShowFolder(outputFolder))
        return {};
    const QFileInfo pictures(ShowPicturesFolder(outputFolder));
    const bool picturesBuilt = pictures.isDir() && IsBuiltPicturesFolder(pictures.filePath());
    // The player's files are a build's only where a build left its mark; a
    // "lib" or "qt.conf" in a folder of the user's own is the user's.
    const bool buildWasHere
        = picturesBuilt || QFileInfo(JoinPath(outputFolder, QLatin1String(PlayerProgramName))).isFile();
    const QSet<QString> playerFiles = buildWasHere ? playerFileNames(programFolder) : QSet<QString>();
    QStringList own;
    for (const QFileInfo& entry : QDir(outputFolder).entryInfoList(everyEntry(), QDir::Name)) {
        const QString name = entry.fileName();
        if (playerFiles.contains(name))
            continue;
        if (name == pictures.fileName() && entry.isDir() && !entry.isSymLink()
            && (picturesBuilt || QDir(entry.filePath()).isEmpty(everyEntry())))
            continue;
        own.append(entry.filePath());
    }
    return own;
}

QStringList SourcesInTheBuildsWay(
    const std::vector<TFrameContent>& frames, const QString& outputFolder, const QString& programFolder)
{
    // What a build empties or writes over, by real path: "Pictures" and the
    // player's files that are there already (a source cannot be where
    // nothing is).
    QStringList places;
    QStringList targets { ShowPicturesFolder(outputFolder) };
    for (const QString& name : playerFileNames(programFolder))
        targets.append(JoinPath(outputFolder, name));
    for (const QString& target : std::as_const(targets)) {
        const QString real = QFileInfo(target).canonicalFilePath();
        if (!real.isEmpty())
            places.append(real);
    }
    QStringList inTheWay;
    for (const TFrameContent& frame : frames) {
        if (frame.Deleted)
            continue;
        for (const QString& source : { frame.SourcePath, frame.Video, frame.Wp, frame.Sound }) {
            if (source.isEmpty())
                continue;
            const QString found = FindSourceFile(source);
            const QString real = found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
            if (real.isEmpty() || inTheWay.contains(found))
                continue;
            if (std::any_of(places.begin(), places.end(),
                    [&](const QString& place) { return real == place || real.startsWith(place + u'/'); }))
                inTheWay.append(found);
        }
    }
    return inTheWay;
}

bool IsOnDesktop(const QString& folder)
{
    if (folder.toLower().contains(QLatin1String("desktop")))
        return true;
    // The desktop folder may have a name of another language.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || QDir::cleanPath(desktop) == QDir::cleanPath(QDir::homePath()))
        return false;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString root = QDir::cleanPath(desktop);
    return path == root || path.startsWith(root + u'/');
}

QString TestShowFolder()
{
    return PrivateTempFolder(QStringLiteral("qbstemp"));
}
