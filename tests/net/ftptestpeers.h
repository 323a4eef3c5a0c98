#pragma once
// Real peers for the FTP and secret-store tests, all on this machine:
// - FtpTestServer: Debian's pyftpdlib on 127.0.0.1, a port the system picks,
//   one user over a home folder; stopped by its process id.
// - PrivateSecretBus: a session bus of our own (no activatable services), and
//   on request GNOME Keyring's Secret Service on it with an unlocked login
//   keyring in the test's private data folder.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class FtpTestServer {
public:
    // Starts the server for user/password over home; check running().
    FtpTestServer(const QString& home, const QString& user, const QString& password);
    ~FtpTestServer();
    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // "127.0.0.1:port", as a user types it into the host box.
    QString hostText() const { return QString("127.0.0.1:%1").arg(m_port); }
    QString home() const { return m_home; }
    QString errorText() const { return m_error; }
    // The server's own log: every command it received ("<- QUIT") and reply.
    QString log() const;

private:
    QTemporaryDir m_scriptDir;
    QProcess m_process;
    QString m_home;
    QString m_error;
    int m_port = 0;
};

// A port on 127.0.0.1 that nothing listens on (taken and given back).
int ClosedLoopbackPort();

class PrivateSecretBus {
public:
    // Starts dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it; with
    // keyring, also gnome-keyring-daemon's secrets component, and waits
    // until org.freedesktop.secrets is on the bus.
    explicit PrivateSecretBus(bool keyring);
    ~PrivateSecretBus();
    bool running() const { return m_ready; }
    QString errorText() const { return m_error; }

private:
    QTemporaryDir m_configDir;
    QProcess m_bus;
    QProcess m_keyring;
    QByteArray m_address;
    QByteArray m_savedAddress;
    bool m_ready = false;
    QString m_error;
};

// Reads a whole file (empty when it cannot be read).
QByteArray ReadWholeFile(const QString& path);
// Writes a file, creating its folder.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
