#include "folderplace.h"

#include "paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Folders that hold the system.
const char* const SystemFolders[] = { "/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/proc",
    "/root", "/run", "/sbin", "/sys", "/usr", "/var" };

bool Within(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return true;
    return path == folder || path.startsWith(folder + u'/');
}

bool HasHiddenPart(const QString& relative)
{
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts))
        if (part.startsWith(u'.'))
            return true;
    return false;
}

// The per-user folders of settings, data, caches and the runtime.
QStringList PrivateFolders()
{
    QStringList folders;
    for (const auto location : { QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
             QStandardPaths::GenericCacheLocation, QStandardPaths::RuntimeLocation, QStandardPaths::ConfigLocation,
             QStandardPaths::AppDataLocation }) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty())
            folders << folder;
    }
    folders << WindowsFolder();
    return folders;
}

} // namespace

QString RealFolderPath(const QString& folder)
{
    QString existing = QDir::cleanPath(folder);
    QString rest;
    while (!existing.isEmpty() && !QFileInfo(existing).exists() && existing != QLatin1String("/")) {
        rest = u'/' + QFileInfo(existing).fileName() + rest;
        existing = QFileInfo(existing).path();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return real.isEmpty() ? QString() : QDir::cleanPath(real + rest);
}

QString FolderPlaceProblem(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return QStringLiteral("it is no full path.");
    const QString real = RealFolderPath(folder);
    if (real.isEmpty())
        return QStringLiteral("it cannot be found.");
    if (real == QLatin1String("/"))
        return QStringLiteral("it is the root of the file system.");
    for (const char* system : SystemFolders) {
        const QString realSystem = RealFolderPath(QLatin1String(system));
        if (Within(real, QLatin1String(system)) || (!realSystem.isEmpty() && Within(real, realSystem)))
            return QStringLiteral("it is a folder of the system.");
    }
    const QString home = RealFolderPath(HomeFolder());
    if (!home.isEmpty() && Within(home, real))
        return QStringLiteral("it is your home folder itself or holds it.");
    for (const QString& place : PrivateFolders()) {
        const QString realPlace = RealFolderPath(place);
        if (!realPlace.isEmpty() && (Within(real, realPlace) || Within(realPlace, real)))
            return QStringLiteral("it holds settings or data of your programs.");
    }
    // Hidden folders hold keys and settings; below the home folder only its
    // own part of the path counts.
    const QString relative = !home.isEmpty() && Within(real, home) ? real.mid(home.size()) : real;
    if (HasHiddenPart(relative))
        return QStringLiteral("it is a hidden folder or lies in one.");
    return {};
}
