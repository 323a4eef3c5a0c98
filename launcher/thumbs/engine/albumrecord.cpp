#include "albumrecord.h"

#include "albumlist.h"
#include "atomicfile.h"
#include "paths.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString RecordHeader = QStringLiteral("Morvell web album");
const QString IndexKey = QStringLiteral("Index=");
const QString FileKey = QStringLiteral("File=");

bool Within(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + u'/');
}

QString RealFolder(const QString& folder)
{
    return RealFolderPath(folder);
}

bool HasHiddenPart(const QString& relative)
{
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts))
        if (part.startsWith(u'.'))
            return true;
    return false;
}

QString Refused(const QString& folder, const QString& why)
{
    return QStringLiteral("The folder %1 is not one the thumbnail window made a web album in: %2").arg(folder, why);
}

} // namespace

QString WebFolderPlaceProblem(const QString& folder)
{
    const QString why = FolderPlaceProblem(folder);
    return why.isEmpty() ? QString() : Refused(folder, why);
}

bool RecordAlbumFiles(const QString& webFolder, const QString& indexPageName, const QStringList& files,
    QString* errorText)
{
    const QString real = RealFolder(webFolder);
    if (real.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("The folder %1 cannot be found").arg(webFolder);
        return false;
    }
    TListedAlbum made { indexPageName, {} };
    const QDir folder(webFolder);
    for (const QString& file : files) {
        const QString relative = QDir::cleanPath(folder.relativeFilePath(file));
        if (!made.files.contains(relative))
            made.files << relative;
    }
    // The proof first; the record beside the album is a copy for the eye.
    if (!WriteListedAlbum(real, made, errorText))
        return false;
    QStringList lines { RecordHeader };
    for (const TListedAlbum& entry : ListedAlbumsOf(real)) {
        lines << IndexKey + entry.indexPage;
        for (const QString& file : entry.files)
            lines << FileKey + file;
    }
    return WriteFileAtomically(JoinPath(webFolder, QLatin1String(AlbumRecordName)), JoinLinesCrlf(lines), errorText);
}

TWebAlbum CheckWebAlbum(const QString& indexPage, const QStringList& rememberedFolders)
{
    TWebAlbum album;
    if (indexPage.isEmpty() || !QDir::isAbsolutePath(indexPage)) {
        album.problem = QStringLiteral("The project names no index page with its full path.");
        return album;
    }
    album.folder = QFileInfo(QDir::cleanPath(indexPage)).path();
    album.problem = WebFolderPlaceProblem(album.folder);
    if (!album.problem.isEmpty())
        return album;
    album.realFolder = RealFolder(album.folder);
    const QString pageName = QFileInfo(indexPage).fileName();

    QString listProblem;
    if (const std::optional<TListedAlbum> listed = ReadListedAlbum(album.realFolder, pageName, &listProblem)) {
        album.recorded = true;
        for (const QString& file : listed->files)
            album.files.insert(file);
        album.files.insert(pageName);
        return album;
    }
    if (!listProblem.isEmpty()) {
        album.problem = Refused(album.folder, listProblem);
        return album;
    }
    if (FolderHasListedAlbums(album.realFolder)) {
        album.problem = Refused(album.folder, QStringLiteral("the web album built there has no page %1.").arg(pageName));
        return album;
    }
    // Anyone can write a record; only the list above proves a build. A
    // folder holding one that the list does not back is no older album.
    const QString record = JoinPath(album.realFolder, QLatin1String(AlbumRecordName));
    const QFileInfo recordInfo(record);
    if (recordInfo.exists() || recordInfo.isSymLink()) {
        album.problem = Refused(album.folder,
            QStringLiteral("its record %1 was not made by the thumbnail window, or by an older version of it. To "
                           "preview or upload an album there, build it again with Create HTML page.")
                .arg(record));
        return album;
    }
    // An album built before records: its folder was remembered by the build.
    for (const QString& remembered : rememberedFolders) {
        if (QDir::isAbsolutePath(remembered) && RealFolder(remembered) == album.realFolder)
            return album;
    }
    album.problem = Refused(album.folder, QStringLiteral("no web album was built there."));
    return album;
}

QString AlbumFileProblem(const TWebAlbum& album, const QString& path)
{
    const QString refused = QStringLiteral("Refused %1 - ").arg(path);
    if (!album.problem.isEmpty())
        return refused + album.problem;
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return refused + QStringLiteral("it is no full path.");
    const QString cleaned = QDir::cleanPath(path);
    const QString relative = QDir(album.folder).relativeFilePath(cleaned);
    const bool inside = !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative)
        && relative != QLatin1String(".");
    if (!inside)
        return refused + QStringLiteral("it is not inside the web folder %1.").arg(album.folder);
    // A hidden folder never; a hidden file only where the build wrote it.
    const qsizetype lastSlash = relative.lastIndexOf(u'/');
    if (HasHiddenPart(lastSlash < 0 ? QString() : relative.left(lastSlash)))
        return refused + QStringLiteral("it lies in a hidden folder.");
    if (relative.mid(lastSlash + 1).startsWith(u'.')
        && (!album.files.contains(relative) || relative == QLatin1String(AlbumRecordName)))
        return refused + QStringLiteral("it is a hidden file the thumbnail window did not write.");
    // A link may not lead out of the web folder.
    const QFileInfo file(cleaned);
    if (file.exists() || file.isSymLink()) {
        const QString real = file.canonicalFilePath();
        if (real.isEmpty() || !Within(real, album.realFolder) || real == album.realFolder)
            return refused + QStringLiteral("it leads out of the web folder %1.").arg(album.folder);
        if (!file.isFile())
            return refused + QStringLiteral("it is no regular file.");
    }
    if (album.recorded) {
        if (!album.files.contains(relative))
            return refused + QStringLiteral("the web album of %1 has no such file.").arg(album.folder);
        return {};
    }
    // An album made before records: its pages and pictures, where the build
    // puts them.
    const QStringList parts = relative.split(u'/');
    const bool placed = parts.size() == 1
        || (parts.size() == 2 && parts[0].compare(QLatin1String("pictures"), Qt::CaseInsensitive) == 0);
    static const QStringList kinds { ".html", ".htm", ".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".wmf", ".pcx",
        ".png", ".tga" };
    const QString ext = ExtractFileExt(parts.last()).toLower();
    if (!placed || !kinds.contains(ext))
        return refused + QStringLiteral("it is no page or picture of the web album in %1.").arg(album.folder);
    return {};
}
