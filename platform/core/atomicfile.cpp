#include "atomicfile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A name in a folder holds at most this many bytes (NAME_MAX).
constexpr int MaxNameBytes = 255;
// "<pid>-<8 hex>.tmp": a pid has at most 10 digits.
constexpr int SuffixBytes = 10 + 1 + 8 + 4;

QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QString& path)
{
    return QFile::encodeName(path.mid(path.lastIndexOf(u'/') + 1));
}

// ".<name>.~", the name cut (at a UTF-8 character boundary) so that the
// whole temporary name fits in a folder entry.
QByteArray PrefixBytes(const QString& target)
{
    QByteArray name = NameOf(target);
    const int room = MaxNameBytes - SuffixBytes - 3;
    if (name.size() > room) {
        int cut = room;
        while (cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return '.' + name + ".~";
}

// Follows links as far as they go, so the file they point at is replaced and
// the link stays a link.
QString FinalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// The pid of a temporary's program when name is a temporary of that prefix.
bool ParseTemporary(const char* name, const QByteArray& prefix, pid_t* pid)
{
    if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    const char* rest = name + prefix.size();
    qint64 value = 0;
    int digits = 0;
    while (*rest >= '0' && *rest <= '9' && digits < 10) {
        value = value * 10 + (*rest++ - '0');
        ++digits;
    }
    if (digits == 0 || *rest++ != '-')
        return false;
    for (int i = 0; i < 8; ++i, ++rest)
        if (!std::isxdigit(uchar(*rest)))
            return false;
    if (std::strcmp(rest, ".tmp") != 0)
        return false;
    *pid = pid_t(value);
    return true;
}

bool ProgramIsGone(pid_t pid)
{
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

QString TemporaryPrefixFor(const QString& target)
{
    return QFile::decodeName(PrefixBytes(target));
}

bool IsTemporaryFileName(const QString& name)
{
    const QByteArray bytes = QFile::encodeName(name);
    const qsizetype mark = bytes.lastIndexOf(".~");
    pid_t pid = 0;
    return bytes.startsWith('.') && mark > 1 && ParseTemporary(bytes.constData(), bytes.left(mark + 2), &pid);
}

int RemoveStaleTemporaries(const QString& target)
{
    const QString folder = FolderOf(target);
    const QByteArray prefix = PrefixBytes(target);
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (ParseTemporary(entry->d_name, prefix, &pid) && ProgramIsGone(pid)
            && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

TAtomicFileWriter::TAtomicFileWriter(const QString& path)
    : m_target(FinalTarget(path))
{ }

TAtomicFileWriter::~TAtomicFileWriter()
{
    Cancel();
}

bool TAtomicFileWriter::Fail(const QString& message)
{
    m_error = message;
    return false;
}

bool TAtomicFileWriter::Open(bool ownerOnly)
{
    Cancel();
    m_error.clear();
    const QFileInfo existing(m_target);
    if (existing.isDir())
        return Fail(QStringLiteral("%1 is a folder").arg(m_target));
    if (existing.exists() && !existing.isWritable())
        return Fail(QStringLiteral("Existing file %1 is not writable").arg(m_target));
    struct stat old { };
    const bool hadFile = ::stat(QFile::encodeName(m_target).constData(), &old) == 0;

    const QString folder = FolderOf(m_target);
    const QString prefix = TemporaryPrefixFor(m_target);
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        const QString name = prefix
            + QStringLiteral("%1-%2.tmp")
                  .arg(::getpid())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_temporary = (folder == QLatin1String("/") ? folder : folder + u'/') + name;
        m_fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
            ownerOnly ? 0600 : 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        m_temporary.clear();
        return Fail(QStringLiteral("Cannot create a file in %1: %2").arg(folder, why));
    }
    // The new file keeps the old one's permission bits (a runnable player stays runnable).
    if (hadFile && !ownerOnly)
        ::fchmod(m_fd, old.st_mode & 07777);
    if (!m_file.open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        const QString why = m_file.errorString();
        Cancel();
        return Fail(QStringLiteral("Cannot write %1: %2").arg(m_target, why));
    }
    return true;
}

bool TAtomicFileWriter::Commit(DiskSync sync)
{
    if (m_fd < 0)
        return Fail(QStringLiteral("%1 is not open for writing").arg(m_target));
    const bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
    const QString why = written ? QString() : m_file.errorString();
    m_file.close();
    if (!written) {
        Cancel();
        return Fail(QStringLiteral("Cannot write %1: %2").arg(m_target, why));
    }
    if ((sync == DiskSync::Wait && ::fdatasync(m_fd) != 0) || ::close(m_fd) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        m_fd = -1;
        Cancel();
        return Fail(QStringLiteral("Cannot write %1: %2").arg(m_target, reason));
    }
    m_fd = -1;
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Cancel();
        return Fail(QStringLiteral("Cannot replace %1: %2").arg(m_target, reason));
    }
    m_temporary.clear();
    RemoveStaleTemporaries(m_target);
    return true;
}

void TAtomicFileWriter::Cancel()
{
    if (m_file.isOpen())
        m_file.close();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* errorText, DiskSync sync)
{
    TAtomicFileWriter file(path);
    const bool ok = file.Open() && file.Device().write(bytes) == bytes.size() && file.Commit(sync);
    if (!ok && errorText)
        *errorText = file.ErrorText().isEmpty() ? file.Device().errorString() : file.ErrorText();
    return ok;
}
