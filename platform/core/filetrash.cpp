#include "filetrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct TTrash {
    QString folder; // holds files/ and info/
    QString topDir; // empty for the home trash, whose entries keep absolute paths
};

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + u'.';
}

// The folder when it is one or could be made (mode 0700). A trash at the top
// of a shared file system must be a real folder of the user's own: a link
// there could lead the user's files anywhere.
bool MakeTrashFolder(const QString& path, bool shared, uint uid, QString* why)
{
    const QByteArray name = Native(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("\"%1\" cannot be made: %2").arg(path, SystemText(errno));
        return false;
    }
    struct stat info {};
    const int looked = shared ? ::lstat(name.constData(), &info) : ::stat(name.constData(), &info);
    if (looked != 0) {
        *why = QStringLiteral("\"%1\" cannot be made: %2").arg(path, SystemText(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = QStringLiteral("\"%1\" cannot be made: something else has that name.").arg(path);
        return false;
    }
    if (shared && info.st_uid != uid) {
        *why = QStringLiteral("\"%1\" belongs to somebody else.").arg(path);
        return false;
    }
    return true;
}

bool MakeTrash(const QString& folder, bool shared, uint uid, QString* why)
{
    return MakeTrashFolder(folder, shared, uid, why)
        && MakeTrashFolder(folder + QStringLiteral("/files"), shared, uid, why)
        && MakeTrashFolder(folder + QStringLiteral("/info"), shared, uid, why);
}

QString DataHome()
{
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// The file system of a path that may not exist yet: that of its nearest
// existing folder.
dev_t DeviceOfNearest(QString path)
{
    struct stat info {};
    while (::stat(Native(path).constData(), &info) != 0) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return 0;
        path = parent;
    }
    return info.st_dev;
}

// Where the file system of folder (a real path) is mounted.
QString TopDirOf(const QString& folder, dev_t device)
{
    QString top = folder;
    while (top != QLatin1String("/")) {
        const QString parent = QFileInfo(top).path();
        struct stat info {};
        if (::stat(Native(parent).constData(), &info) != 0 || info.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

bool TrashFor(const QString& path, dev_t device, TTrash& trash, QString* why)
{
    const QString home = DataHome() + QStringLiteral("/Trash");
    if (DeviceOfNearest(home) == device) {
        QDir().mkpath(DataHome());
        if (!MakeTrash(home, false, uint(::getuid()), why)) {
            *why = QStringLiteral("The trash folder ") + *why;
            return false;
        }
        trash = { home, QString() };
        return true;
    }
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        *why = QStringLiteral("Its folder cannot be found.");
        return false;
    }
    const QString topDir = TopDirOf(folder, device);
    trash = { TopDirTrash(topDir, uint(::getuid()), why), topDir };
    return !trash.folder.isEmpty();
}

// "name", then "name.2.ext", "name.3.ext"...
QString TrashName(const QString& name, int n)
{
    if (n == 1)
        return name;
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot <= 0)
        return QStringLiteral("%1.%2").arg(name).arg(n);
    return QStringLiteral("%1.%2%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
}

// The entry's info file is made first, with a name no other entry has (made
// exclusively, as every program that trashes does), then the file is renamed
// beside it; a rename that fails takes the info file back.
bool MoveInto(const TTrash& trash, const QString& path, QString* why)
{
    const QFileInfo source(path);
    const QString absolute = QDir::cleanPath(source.absoluteFilePath());
    QString original = absolute;
    if (!trash.topDir.isEmpty()) {
        const QString real = QFileInfo(source.absolutePath()).canonicalFilePath() + u'/' + source.fileName();
        original = QDir(trash.topDir).relativeFilePath(real);
    }
    const QByteArray record = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")).toLatin1() + '\n';
    for (int n = 1; n <= 10000; ++n) {
        const QString name = TrashName(source.fileName(), n);
        const QString info = trash.folder + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const QString target = trash.folder + QStringLiteral("/files/") + name;
        const int fd = ::open(Native(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            *why = QStringLiteral("\"%1\" cannot be written: %2").arg(info, SystemText(errno));
            return false;
        }
        const bool written = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(Native(info).constData());
            *why = QStringLiteral("\"%1\" cannot be written: %2").arg(info, SystemText(writeError));
            return false;
        }
        struct stat taken {};
        if (::lstat(Native(target).constData(), &taken) == 0) {
            ::unlink(Native(info).constData());
            continue;
        }
        if (::rename(Native(path).constData(), Native(target).constData()) != 0) {
            const int error = errno;
            ::unlink(Native(info).constData());
            *why = SystemText(error);
            return false;
        }
        return true;
    }
    *why = QStringLiteral("The trash holds too many files of that name.");
    return false;
}
} // namespace

QString TopDirTrash(const QString& topDir, uint uid, QString* errorText)
{
    QString why;
    // The administrator's shared trash, only when it is a real sticky folder.
    const QString shared = topDir + QStringLiteral("/.Trash");
    struct stat info {};
    if (::lstat(Native(shared).constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const QString own = shared + u'/' + QString::number(uid);
        if (MakeTrash(own, true, uid, &why))
            return own;
    }
    const QString own = topDir + QStringLiteral("/.Trash-") + QString::number(uid);
    if (MakeTrash(own, true, uid, &why))
        return own;
    if (errorText)
        *errorText = QStringLiteral("The trash of the file system at \"%1\" cannot be used: %2").arg(topDir, why);
    return QString();
}

bool MoveFileToTrash(const QString& path, QString* errorText)
{
    const auto fail = [&](const QString& why) {
        if (errorText)
            *errorText = QStringLiteral("\"%1\" could not be moved to the trash. %2").arg(path, why);
        return false;
    };
    struct stat file {};
    if (::lstat(Native(path).constData(), &file) != 0)
        return fail(SystemText(errno));
    QString why;
    TTrash trash;
    if (!TrashFor(path, file.st_dev, trash, &why))
        return fail(why);
    if (!MoveInto(trash, path, &why))
        return fail(why);
    return true;
}
