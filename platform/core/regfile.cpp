#include "regfile.h"

#include "atomicfile.h"
#include "paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A settings store is a few kilobytes; anything near this is not one.
constexpr qint64 MaxStoreBytes = 64 * 1024 * 1024;
// Writers hold the lock for milliseconds; a program that holds it longer
// than this (hung) makes the write fail as busy.
constexpr int LockWaitMs = 10000;

struct Parsed {
    QByteArray bytes;
    std::shared_ptr<const RegistryTree> tree;
    int skippedLines = 0;
};

// Each program parses a store file once per change of its bytes.
QMutex cacheMutex;
QHash<QString, Parsed> cache;

bool readStoreBytes(const QString& path, QByteArray& bytes, QString* errorText)
{
    bytes.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    QString problem;
    QFile file(path);
    if (!info.isFile())
        problem = QStringLiteral("it is not a file");
    else if (info.size() > MaxStoreBytes)
        problem = QStringLiteral("it is too large to be a settings file");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        else if (bytes.size() > MaxStoreBytes)
            problem = QStringLiteral("it is too large to be a settings file");
    }
    if (problem.isEmpty())
        return true;
    bytes.clear();
    if (errorText)
        *errorText = QStringLiteral("Cannot read the settings store %1: %2").arg(path, problem);
    return false;
}

Parsed parseCached(const QString& path, const QByteArray& bytes)
{
    {
        QMutexLocker locker(&cacheMutex);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd() && it->bytes == bytes)
            return *it;
    }
    Parsed parsed { bytes, nullptr, 0 };
    parsed.tree = std::make_shared<const RegistryTree>(ParseRegistryText(bytes, &parsed.skippedLines));
    if (parsed.skippedLines > 0)
        qWarning(
            "Settings store %s: %d line(s) could not be read and are ignored", qPrintable(path), parsed.skippedLines);
    QMutexLocker locker(&cacheMutex);
    cache.insert(path, parsed);
    return parsed;
}

// The store's lock: an exclusive flock on "<store>.lock". The kernel lets go
// of it when its holder ends in any way, so a program killed while it held
// the lock never blocks the others; the file itself stays and means nothing.
class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Acquire(const QString& lockPath, QString* errorText)
    {
        m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            if (errorText)
                *errorText = QStringLiteral("Cannot create the lock file %1: %2")
                                 .arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        QDeadlineTimer deadline(LockWaitMs);
        unsigned long pauseMs = 1;
        // Writers that take turns many times a second need short pauses.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if ((error != EWOULDBLOCK && error != EINTR) || deadline.hasExpired()) {
                if (errorText)
                    *errorText = error != EINTR && error != EWOULDBLOCK
                        ? QStringLiteral("Cannot lock %1: %2")
                              .arg(lockPath, QString::fromLocal8Bit(std::strerror(error)))
                        : QStringLiteral("The settings store is busy: another program holds %1").arg(lockPath);
                return false;
            }
            QThread::msleep(pauseMs);
            pauseMs = std::min(pauseMs * 2, 20ul);
        }
        return true;
    }

private:
    int m_fd = -1;
};

// Keeps a copy of a store whose damaged lines the next save drops, so a hand
// edit gone wrong can still be recovered.
void keepDamagedCopy(const QString& path)
{
    const QString copy = path + QStringLiteral(".bad");
    QFile::remove(copy);
    if (QFile::copy(path, copy))
        qWarning("Settings store %s: the unreadable lines are dropped; the old file is kept as %s", qPrintable(path),
            qPrintable(copy));
}

bool saveStore(const QString& path, const QByteArray& bytes, QString* errorText)
{
    TAtomicFileWriter file(path);
    // Only the owner may read it: stores hold what the user typed, passwords
    // included. A program killed before the commit leaves its temporary,
    // which the next save removes.
    const bool ok = file.Open(true) && file.Device().write(bytes) == bytes.size() && file.Commit();
    if (!ok && errorText)
        *errorText = QStringLiteral("Cannot write the settings store %1: %2")
                         .arg(path, file.ErrorText().isEmpty() ? file.Device().errorString() : file.ErrorText());
    return ok;
}

} // namespace

RegistryFile::RegistryFile(RegRoot root)
    : m_root(root)
    , m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorbin/")
          + RootName(root) + QStringLiteral(".reg"))
{ }

QString RegistryFile::RootName(RegRoot root)
{
    switch (root) {
    case RegRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser:
        break;
    }
    return QStringLiteral("HKEY_CURRENT_USER");
}

std::shared_ptr<const RegistryTree> RegistryFile::Load(QString* errorText) const
{
    QByteArray bytes;
    readStoreBytes(m_path, bytes, errorText);
    return parseCached(m_path, bytes).tree;
}

bool RegistryFile::Update(const std::function<bool(RegistryTree&)>& change, QString* errorText)
{
    if (!ForceFolder(QFileInfo(m_path).absolutePath())) {
        if (errorText)
            *errorText = QStringLiteral("Cannot create the folder of the settings store %1").arg(m_path);
        return false;
    }
    StoreLock lock;
    if (!lock.Acquire(LockPath(), errorText))
        return false;
    QByteArray old;
    if (!readStoreBytes(m_path, old, errorText))
        return false;
    const Parsed current = parseCached(m_path, old);
    auto next = std::make_shared<RegistryTree>(*current.tree);
    if (!change(*next))
        return false;
    if (*next == *current.tree)
        return true;
    const QByteArray bytes = FormatRegistryText(*next, RootName(m_root));
    if (current.skippedLines > 0)
        keepDamagedCopy(m_path);
    if (!saveStore(m_path, bytes, errorText))
        return false;
    QMutexLocker locker(&cacheMutex);
    cache.insert(m_path, Parsed { bytes, std::move(next), 0 });
    return true;
}
