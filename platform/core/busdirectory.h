#pragma once
// The folder where the programs of one user find each other. Each process
// that has windows to offer keeps three entries there, named by its endpoint
// ("<pid>-<random>"): the listening socket "<endpoint>", a lock file
// "<endpoint>.lock" that it holds locked for as long as it runs, and
// "<endpoint>.win", the list of its windows with their captions. The kernel
// drops the lock when the process dies, however it dies, so a free lock marks
// the entries as stale; whoever meets them removes them.
#include <QList>
#include <QString>

struct BusWindowEntry {
    quint32 Id = 0;
    QString Caption;
};

struct BusPeer {
    QString Endpoint;
    QList<BusWindowEntry> Windows;
};

class BusDirectory {
public:
    // The longest path a local socket may have on Linux.
    static constexpr int MaxSocketPathBytes = 107;

    // The user's bus folder, created owner-only: $XDG_RUNTIME_DIR/morvell-bus,
    // or the private scratch folder "bus" when there is no runtime folder or
    // its socket paths would be too long. Empty when neither can be used.
    static QString Locate();
    // A name for this process's endpoint that no other process shares.
    static QString NewEndpointName();

    explicit BusDirectory(const QString& folder);
    ~BusDirectory();
    BusDirectory(const BusDirectory&) = delete;
    BusDirectory& operator=(const BusDirectory&) = delete;

    QString Folder() const { return m_folder; }
    QString SocketPath(const QString& endpoint) const;

    // Takes the lock that marks `endpoint` as alive; false when it cannot.
    bool Claim(const QString& endpoint);
    // Replaces the claimed endpoint's list of windows.
    bool Publish(const QList<BusWindowEntry>& windows);
    // Removes the claimed endpoint's entries and lets go of the lock.
    void Release();

    // True while the process behind `endpoint` runs; removes its entries
    // when it does not.
    bool IsAlive(const QString& endpoint);
    // Every live endpoint but our own, with its windows.
    QList<BusPeer> LivePeers();

private:
    QString entryPath(const QString& endpoint, const char* suffix) const;
    void removeEntries(const QString& endpoint);
    QList<BusWindowEntry> readWindows(const QString& endpoint) const;

    QString m_folder;
    QString m_claimed;
    int m_lockFd = -1;
};
