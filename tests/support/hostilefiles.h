#pragma once
// Files no reader should read whole: a pipe nobody writes to, a link to an
// endless device and a sparse file far larger than its bound (it costs no
// disk). Tests put them where a real file is expected.
#include <QFile>
#include <QString>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

enum class HostileKind { Fifo, ZeroLink, Sparse, Folder, DanglingLink, Socket };

inline const char* HostileName(HostileKind kind)
{
    switch (kind) {
    case HostileKind::Fifo:
        return "FIFO";
    case HostileKind::ZeroLink:
        return "link to /dev/zero";
    case HostileKind::Sparse:
        return "sparse oversized file";
    case HostileKind::Folder:
        return "folder";
    case HostileKind::DanglingLink:
        return "dangling link";
    case HostileKind::Socket:
        return "socket";
    }
    return "";
}

// Makes path a hostile file of the given kind; sparseBytes sizes the sparse
// file. Returns false (and tells QTest why) when it could not.
inline bool MakeHostileFile(const QString& path, HostileKind kind, qint64 sparseBytes = qint64(1) << 30)
{
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case HostileKind::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case HostileKind::ZeroLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case HostileKind::Sparse: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(sparseBytes);
    }
    case HostileKind::Folder:
        return ::mkdir(name.constData(), 0700) == 0;
    case HostileKind::DanglingLink:
        return QFile::link(path + QStringLiteral(".nowhere"), path);
    case HostileKind::Socket: {
        // A bound local socket stays in the folder after it is closed.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    }
    return false;
}

// Adds one row per kind, named "<prefix> FIFO" and so on, with a column "kind".
inline void AddHostileRows(const char* prefix = nullptr)
{
    for (const HostileKind kind : { HostileKind::Fifo, HostileKind::ZeroLink, HostileKind::Sparse }) {
        const QByteArray row = prefix ? QByteArray(prefix) + ' ' + HostileName(kind) : QByteArray(HostileName(kind));
        QTest::newRow(row.constData()) << int(kind);
    }
}
