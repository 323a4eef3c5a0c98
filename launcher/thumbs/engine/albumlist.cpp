#include "albumlist.h"

#include "atomicfile.h"
#include "outsidefile.h"
#include "paths.h"
#include "text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString EntryHeader = QStringLiteral("Morvell web album list");
const QString FolderKey = QStringLiteral("Folder=");
const QString IndexKey = QStringLiteral("Index=");
const QString FileKey = QStringLiteral("File=");

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Names are hashes: a real path may be longer than a file name can be.
QString HashName(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString EntryFolder(const QString& realFolder)
{
    return AlbumListFolder() + HashName(realFolder);
}

QString EntryPath(const QString& realFolder, const QString& indexPage)
{
    return EntryFolder(realFolder) + u'/' + HashName(indexPage);
}

// An entry's text as the writer made it, for the folder and page it is
// filed under; nothing when it is another's or no entry at all.
std::optional<TListedAlbum> ParseEntry(const QByteArray& bytes, const QString& realFolder)
{
    const QStringList lines = SplitLines(QString::fromUtf8(bytes));
    if (lines.size() < 3 || lines[0] != EntryHeader || lines[1] != FolderKey + realFolder
        || !lines[2].startsWith(IndexKey))
        return std::nullopt;
    TListedAlbum album { lines[2].mid(IndexKey.size()), {} };
    for (qsizetype i = 3; i < lines.size(); ++i)
        if (lines[i].startsWith(FileKey))
            album.files << lines[i].mid(FileKey.size());
    return album;
}

} // namespace

QString AlbumListFolder()
{
    const QString folder = WindowsFolder() + QStringLiteral("Morvell/Web albums");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, OwnerOnly);
    return folder + u'/';
}

bool WriteListedAlbum(const QString& realFolder, const TListedAlbum& album, QString* errorText)
{
    QStringList lines { EntryHeader, FolderKey + realFolder, IndexKey + album.indexPage };
    for (const QString& file : album.files)
        lines << FileKey + file;
    for (const QString& line : lines) {
        if (line.contains(u'\n') || line.contains(u'\r')) {
            if (errorText)
                *errorText = QStringLiteral("A file name holds a line break and cannot be recorded");
            return false;
        }
    }
    const QString folder = EntryFolder(realFolder);
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, OwnerOnly)) {
        if (errorText)
            *errorText = QStringLiteral("The folder %1 cannot be made").arg(folder);
        return false;
    }
    TAtomicFileWriter writer(EntryPath(realFolder, album.indexPage));
    const QByteArray bytes = JoinLinesCrlf(lines);
    if (!writer.Open(true) || writer.Device().write(bytes) != bytes.size() || !writer.Commit()) {
        if (errorText)
            *errorText = writer.ErrorText();
        return false;
    }
    return true;
}

std::optional<TListedAlbum> ReadListedAlbum(const QString& realFolder, const QString& indexPage, QString* problem)
{
    const QString path = EntryPath(realFolder, indexPage);
    const TOutsideFile file = ReadOutsideFile(path, AlbumListEntryLimit, TOversize::Refuse, AlbumListFolder());
    if (!file.Ok) {
        if (problem && !file.Missing)
            *problem = QStringLiteral("the thumbnail window's list entry %1 cannot be read. %2").arg(path, file.Problem);
        return std::nullopt;
    }
    std::optional<TListedAlbum> album = ParseEntry(file.Bytes, realFolder);
    if (!album || album->indexPage != indexPage) {
        if (problem)
            *problem = QStringLiteral("the thumbnail window's list entry %1 is damaged.").arg(path);
        return std::nullopt;
    }
    return album;
}

bool FolderHasListedAlbums(const QString& realFolder)
{
    return !QDir(EntryFolder(realFolder)).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

QList<TListedAlbum> ListedAlbumsOf(const QString& realFolder)
{
    const QString folder = EntryFolder(realFolder);
    QList<TListedAlbum> albums;
    qint64 budget = AlbumListEntryLimit;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const TOutsideFile file = ReadOutsideFile(folder + u'/' + name, budget, TOversize::Refuse, folder);
        if (!file.Ok)
            break;
        budget -= file.Bytes.size();
        if (std::optional<TListedAlbum> album = ParseEntry(file.Bytes, realFolder))
            albums << *album;
    }
    std::sort(albums.begin(), albums.end(),
        [](const TListedAlbum& a, const TListedAlbum& b) { return a.indexPage < b.indexPage; });
    return albums;
}
