/*
 * Finds the suite's folders and turns names whose letter case may differ from the disk into real
 * paths. Each folder getter ends its result in "/", and the data and scratch getters create their
 * folders first. ResolvePath chains ResolveInFolder part by part, and ResolveExistingPath runs
 * that chain from "/" for a path missing as spelled.
 */
#include "paths.h"

#include "text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Adds "/" only when it is missing, so "/home/u" and "/home/u/" both give "/home/u/".
QString withSlash(QString p)
{
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}
} // namespace

QString ProgramFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString WindowsFolder()
{
    const QString dir
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorbin");
    QDir().mkpath(dir);
    return withSlash(dir);
}

QString HomeFolder()
{
    return withSlash(QDir::homePath());
}

QString PrivateTempFolder(const QString& name)
{
    const QString base
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Quorbin");
    const QString dir = base + u'/' + name;
    QDir().mkpath(dir);
    // Owner only, so nobody else can plant files or links in it.
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return withSlash(dir);
}

QString ResolveInFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    // The exact spelling is tried first, so a folder with both "a.jpg" and "A.JPG" returns the one
    // asked for; only a miss lists the folder.
    const QString exact = JoinPath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return JoinPath(folder, entry);
    return {};
}

QString ResolvePath(const QString& folder, const QString& relativePath)
{
    QString current = folder;
    // Empty parts are skipped, so "Pictures//a.JPG" resolves like "Pictures/a.JPG"; the first part
    // with no match ends the walk with an empty result.
    const QStringList parts = ToLocalSeparators(relativePath).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        current = ResolveInFolder(current, part);
        if (current.isEmpty())
            return {};
    }
    return current;
}

QString ResolveExistingPath(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Drops the leading "/" so each part is matched from the root down: "/home/u/Pics" resolves
    // "home", "u" and "Pics" in turn.
    const QString resolved = ResolvePath(QStringLiteral("/"), absolute.mid(1));
    return resolved.isEmpty() ? path : resolved;
}

bool HasExtension(const QString& fileName, const QString& ext)
{
    return ExtractFileExt(fileName).compare(ext, Qt::CaseInsensitive) == 0;
}

bool ForceFolder(const QString& folder)
{
    return QDir().mkpath(folder);
}
