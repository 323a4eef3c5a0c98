#include "outsidefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString OpenProblem(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("There is no such file.");
    case EACCES:
    case EPERM:
        return QStringLiteral("You may not read it.");
    case ELOOP:
        return QStringLiteral("It is a link that leads round in a circle.");
    case ENAMETOOLONG:
        return QStringLiteral("Its name is too long.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + u'.';
    }
}

QString KindProblem(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a pipe, not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file.");
    return QStringLiteral("It is not a plain file.");
}

QString TooLargeProblem(qint64 size, qint64 maxBytes)
{
    return QStringLiteral("It is too large (%1; at most %2).").arg(FileSizeText(size), FileSizeText(maxBytes));
}

// The real path of an open descriptor, so the folder test looks at the file
// that was opened, not at whatever the name points to a moment later.
QString RealPathOf(int fd, const QString& fallback)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length <= 0)
        return QFileInfo(fallback).canonicalFilePath();
    return QFile::decodeName(QByteArray(target, int(length)));
}

bool IsInside(const QString& realPath, const QString& folder)
{
    QString root = QFileInfo(folder).canonicalFilePath();
    if (realPath.isEmpty() || root.isEmpty())
        return false;
    if (!root.endsWith(u'/'))
        root += u'/';
    return realPath.startsWith(root);
}

// Looks at what path names, then opens it without waiting (a pipe put in
// its place meanwhile would block the open) and checks it again. On success fd is open and file.Size set.
bool OpenChecked(const QString& path, qint64 maxBytes, TOversize oversize, const QString& insideFolder,
    Descriptor& descriptor, TOutsideFile& file)
{
    if (path.isEmpty()) {
        file.Missing = true;
        file.Problem = OpenProblem(ENOENT);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // What the name is, before anything opens it: opening a device can
    // change it (a tape rewinds, a modem line rings), and a socket cannot
    // be opened at all.
    struct stat named {};
    if (::stat(name.constData(), &named) != 0) {
        const int error = errno;
        file.Missing = error == ENOENT || error == ENOTDIR;
        struct stat link {};
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            file.Problem = QStringLiteral("It is a link to a file that does not exist.");
        else
            file.Problem = OpenProblem(error);
        return false;
    }
    if (!S_ISREG(named.st_mode)) {
        file.Problem = KindProblem(named.st_mode);
        return false;
    }
    descriptor.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor.fd < 0) {
        const int error = errno;
        file.Missing = error == ENOENT || error == ENOTDIR;
        file.Problem = OpenProblem(error);
        return false;
    }
    // The name may have been pointed elsewhere since: what was opened is
    // what counts.
    struct stat info {};
    if (::fstat(descriptor.fd, &info) != 0) {
        file.Problem = OpenProblem(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        file.Problem = KindProblem(info.st_mode);
        return false;
    }
    if (!insideFolder.isEmpty() && !IsInside(RealPathOf(descriptor.fd, path), insideFolder)) {
        file.Problem = QStringLiteral("It lies outside its folder.");
        return false;
    }
    file.Size = qint64(info.st_size);
    if (file.Size > maxBytes && oversize == TOversize::Refuse) {
        file.Problem = TooLargeProblem(file.Size, maxBytes);
        return false;
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    ::fcntl(descriptor.fd, F_SETFL, ::fcntl(descriptor.fd, F_GETFL) & ~O_NONBLOCK);
    return true;
}

} // namespace

TOutsideFile ReadOutsideFile(const QString& path, qint64 maxBytes, TOversize oversize, const QString& insideFolder)
{
    TOutsideFile file;
    maxBytes = std::max<qint64>(maxBytes, 0);
    Descriptor descriptor;
    if (!OpenChecked(path, maxBytes, oversize, insideFolder, descriptor, file))
        return file;
    // Read to the end, never past one byte beyond the bound: that byte tells
    // a file that grew since fstat (or claims size 0, as /proc files do).
    const qint64 limit = maxBytes + 1;
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(file.Size, maxBytes) + 1));
    qint64 got = 0;
    while (got < limit) {
        const qint64 room = std::min<qint64>(limit - got, std::max<qint64>(file.Size - got + 1, 64 * 1024));
        bytes.resize(qsizetype(got + room));
        const ssize_t n = ::read(descriptor.fd, bytes.data() + got, size_t(room));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.Problem = OpenProblem(errno);
            return file;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    if (got > maxBytes) {
        if (oversize == TOversize::Refuse) {
            file.Problem = TooLargeProblem(got, maxBytes);
            return file;
        }
        bytes.truncate(qsizetype(maxBytes));
        file.Cut = true;
    }
    file.Cut = file.Cut || file.Size > maxBytes;
    file.Bytes = std::move(bytes);
    file.Ok = true;
    return file;
}

QString OutsideFileProblem(const QString& path, qint64 maxBytes, const QString& insideFolder)
{
    TOutsideFile file;
    Descriptor descriptor;
    OpenChecked(path, std::max<qint64>(maxBytes, 0), TOversize::Refuse, insideFolder, descriptor, file);
    return file.Problem;
}

QString FileSizeText(qint64 bytes)
{
    // Rounded figures would call a file one byte over the bound "256 KB".
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = 1024 * kb;
    if (bytes >= mb && bytes % mb == 0)
        return QStringLiteral("%1 MB").arg(bytes / mb);
    if (bytes >= kb && bytes % kb == 0)
        return QStringLiteral("%1 KB").arg(bytes / kb);
    return QStringLiteral("%1 bytes").arg(bytes);
}
