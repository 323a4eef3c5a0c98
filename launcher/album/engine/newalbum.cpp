#include "newalbum.h"

#include "annotations.h"
#include "regstore.h"
#include "text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
const QString AlbumFolderKey = QStringLiteral("\\software\\quorbin\\morvell\\album\\folder");

// The name with "_n" before its extension.
QString NumberedVariant(const QString& name, int n)
{
    const QString ext = ExtractFileExt(name);
    return name.left(name.size() - ext.size()) + QStringLiteral("_%1").arg(n) + ext;
}

bool NameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink(); // a dangling link takes its name too
}

// A name for the picture that is free, and whose companion names are free
// too: a companion left in the album (even a dangling link) would otherwise
// be taken for the new picture's own, whether or not the picture brings one.
QString FreeTarget(const QString& folder, const QString& name)
{
    auto taken = [](const QString& target) {
        return NameTaken(target) || NameTaken(target + QStringLiteral(".rtf")) || NameTaken(AnnotationPathFor(target));
    };
    QString target = JoinPath(folder, name);
    for (int n = 2; taken(target); ++n)
        target = JoinPath(folder, NumberedVariant(name, n));
    return target;
}

// A companion goes along only when it is a regular file of the picture's own
// folder, never a link to a file of somebody else's.
bool HasCompanion(const QString& companion)
{
    const QFileInfo info(companion);
    return info.isFile() && !info.isSymLink();
}
} // namespace

QString ReadAlbumFolderStart()
{
    const TRegIniFile key(AlbumFolderKey, true);
    return key.ReadString(QString(), QStringLiteral("Folder"), QString());
}

bool WriteAlbumFolderStart(const QString& albumFolder, QString* errorText)
{
    QString folder = QDir::cleanPath(albumFolder);
    QString parent = ExtractFilePath(folder);
    if (parent.isEmpty())
        parent = folder;
    TRegIniFile key(AlbumFolderKey, true);
    if (key.WriteString(QString(), QStringLiteral("Folder"), parent))
        return true;
    if (errorText)
        *errorText = key.ErrorText();
    return false;
}

bool FolderHasFiles(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isDir())
            return true;
    }
    return false;
}

int NextSequenceNumber(const QString& folder, const QString& prefix)
{
    const QString p = prefix.toLower();
    qint64 highest = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        QString name = it.fileName().toLower();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString ext = ExtractFileExt(name);
        if (ext.isEmpty())
            continue;
        name.chop(ext.size());
        if (!name.startsWith(p))
            continue;
        const QString digits = name.mid(p.size());
        // Only a plain run of digits numbers a picture of the series; nine
        // digits at most keep the count inside an int.
        if (digits.isEmpty() || digits.size() > 9
            || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        highest = std::max(highest, digits.toLongLong());
    }
    return int(std::min<qint64>(highest + 1, 999999999));
}

QString SequenceName(const QString& prefix, int number, const QString& extension)
{
    return prefix + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')) + extension;
}

TAlbumCopyResult CopyIntoAlbum(const QStringList& pictures, const QString& folder, const QString& prefix, int first)
{
    TAlbumCopyResult result;
    for (int i = 0; i < pictures.size(); ++i) {
        const QString& source = pictures[i];
        const QString name = prefix.isEmpty() ? ExtractFileName(source)
                                              : SequenceName(prefix, first + i, ExtractFileExt(source));
        const QFileInfo sourceInfo(source);
        if (!sourceInfo.isFile()) {
            result.Failures.append(QStringLiteral("%1: the file does not exist.").arg(source));
            continue;
        }
        const QFileInfo sameName(JoinPath(folder, name));
        if (sameName.exists() && sameName.canonicalFilePath() == sourceInfo.canonicalFilePath()) {
            ++result.AlreadyThere;
            result.Failures.append(QStringLiteral("%1: the picture is already in this album.").arg(source));
            continue;
        }
        const QString companion = source + QStringLiteral(".rtf");
        const bool withCompanion = HasCompanion(companion);
        const QString target = FreeTarget(folder, name);
        QFile file(source);
        if (!file.copy(target)) {
            result.Failures.append(QStringLiteral("%1: %2").arg(source, file.errorString()));
            continue;
        }
        ++result.Copied;
        result.Copies.append(target);
        if (withCompanion) {
            QFile rtf(companion);
            if (!rtf.copy(target + QStringLiteral(".rtf")))
                result.Failures.append(QStringLiteral("%1: %2").arg(companion, rtf.errorString()));
        }
    }
    return result;
}
