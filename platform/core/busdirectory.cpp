#include "busdirectory.h"

#include "atomicfile.h"
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// "<pid>-<8 hex digits>": at most 7 + 1 + 8 characters.
constexpr int MaxEndpointLength = 16;
// A list of windows is a few lines; anything larger is not ours.
constexpr qint64 MaxWindowListBytes = 64 * 1024;

QString usableFolder(QString dir)
{
    while (dir.endsWith(u'/') && dir.size() > 1)
        dir.chop(1);
    if (dir.isEmpty() || QFile::encodeName(dir).size() + 1 + MaxEndpointLength > BusDirectory::MaxSocketPathBytes)
        return {};
    QDir().mkpath(dir);
    const QFileInfo info(dir);
    // Only a real folder of our own: a link or another user's folder could
    // hand our messages to someone else.
    if (!info.isDir() || info.isSymLink() || info.ownerId() != uint(geteuid()))
        return {};
    if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return dir;
}
} // namespace

QString BusDirectory::Locate()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString dir = usableFolder(runtime + QStringLiteral("/morvell-bus"));
        if (!dir.isEmpty())
            return dir;
    }
    return usableFolder(PrivateTempFolder(QStringLiteral("bus")));
}

QString BusDirectory::NewEndpointName()
{
    return QStringLiteral("%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

BusDirectory::BusDirectory(const QString& folder)
    : m_folder(folder)
{ }

BusDirectory::~BusDirectory()
{
    Release();
}

QString BusDirectory::SocketPath(const QString& endpoint) const
{
    return m_folder + u'/' + endpoint;
}

QString BusDirectory::entryPath(const QString& endpoint, const char* suffix) const
{
    return m_folder + u'/' + endpoint + QLatin1String(suffix);
}

bool BusDirectory::Claim(const QString& endpoint)
{
    Release();
    const QByteArray lockPath = QFile::encodeName(entryPath(endpoint, ".lock"));
    // Close-on-exec: a program we start must not inherit the lock and keep
    // our entries alive after we are gone.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    m_claimed = endpoint;
    return true;
}

bool BusDirectory::Publish(const QList<BusWindowEntry>& windows)
{
    if (m_claimed.isEmpty())
        return false;
    QJsonArray list;
    for (const BusWindowEntry& window : windows)
        list.append(
            QJsonObject { { QStringLiteral("id"), qint64(window.Id) }, { QStringLiteral("caption"), window.Caption } });
    const QJsonObject root { { QStringLiteral("windows"), list } };
    // The runtime folder goes with the session: no need to wait for the disk.
    return WriteFileAtomically(
        entryPath(m_claimed, ".win"), QJsonDocument(root).toJson(QJsonDocument::Compact), nullptr, DiskSync::Skip);
}

void BusDirectory::Release()
{
    if (m_claimed.isEmpty())
        return;
    // The list goes first, so nobody finds a window whose socket is gone.
    removeEntries(m_claimed);
    ::close(m_lockFd);
    m_lockFd = -1;
    m_claimed.clear();
}

void BusDirectory::removeEntries(const QString& endpoint)
{
    QFile::remove(entryPath(endpoint, ".win"));
    QFile::remove(SocketPath(endpoint));
    QFile::remove(entryPath(endpoint, ".lock"));
}

bool BusDirectory::IsAlive(const QString& endpoint)
{
    if (endpoint.isEmpty() || endpoint.contains(u'/'))
        return false;
    if (endpoint == m_claimed)
        return true;
    const QByteArray lockPath = QFile::encodeName(entryPath(endpoint, ".lock"));
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A process publishes its list only after taking its lock.
        if (errno == ENOENT)
            removeEntries(endpoint);
        return false;
    }
    // Getting the lock means its owner is gone; any other failure is no
    // proof of death, so the entries stay.
    const bool gotLock = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (gotLock)
        removeEntries(endpoint);
    ::close(fd);
    return !gotLock;
}

QList<BusPeer> BusDirectory::LivePeers()
{
    QList<BusPeer> peers;
    // Filtered here, not by a name pattern: QDir makes a pattern into a
    // regular expression and compiles it at every call, and the designer
    // looks for the launcher at every resize.
    const QStringList names = QDir(m_folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".win")))
            continue;
        const QString endpoint = name.chopped(4);
        if (endpoint == m_claimed || !IsAlive(endpoint))
            continue;
        peers.append({ endpoint, readWindows(endpoint) });
    }
    return peers;
}

QList<BusWindowEntry> BusDirectory::readWindows(const QString& endpoint) const
{
    QFile file(entryPath(endpoint, ".win"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxWindowListBytes)
        return {};
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("windows")).toArray();
    QList<BusWindowEntry> windows;
    for (const QJsonValue& value : list) {
        const QJsonObject window = value.toObject();
        const qint64 id = window.value(QStringLiteral("id")).toInteger();
        if (id > 0 && id <= 0xFFFFFFFF)
            windows.append({ quint32(id), window.value(QStringLiteral("caption")).toString() });
    }
    return windows;
}
