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
    // Starts the server for user/password over home; check running(). With
    // readLimit, its data connections take at most that many bytes a second
    // (so a stop can land inside a file).
    FtpTestServer(const QString& home, const QString& user, const QString& password, int readLimit = 0);
    ~FtpTestServer();
    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // "127.0.0.1:port", as a user types it into the host box.
    QString hostText() const { return QString("127.0.0.1:%1").arg(m_port); }
    QString home() const { return m_home; }
    QString errorText() const { return m_error; }
    // The server's own log: every command it received ("<- QUIT") and reply.
    QString log() const;
    // Ends the server at once, as a machine that goes away (SIGKILL by its
    // process id): its connections are cut wherever they stand.
    void kill();

private:
    QTemporaryDir m_scriptDir;
    QProcess m_process;
    QString m_home;
    QString m_error;
    int m_port = 0;
};

// A misbehaving FTP server of the tests' own on 127.0.0.1 (port 0): it logs
// in anyone and answers what a client asks on the way to its fault.
//   "endless-list"   LIST sends listing lines without end
//   "long-line"      LIST sends three good lines and one with a 10 MB name
//   "big-list"       LIST sends three good lines and 20,000 more entries
//   "huge-list"      LIST sends 288,000 short entries (15 MB, under the cap)
//   "pasv-elsewhere" EPSV is refused, and PASV names 127.0.0.2 (where it
//                    also listens, to see whether a client went there)
//   "stall"          STOR takes 64 KB of a file, then reads nothing more
// Its log names each data connection's local address ("data to 127.0.0.1").
class HostileFtpServer {
public:
    explicit HostileFtpServer(const QString& mode);
    ~HostileFtpServer();
    bool running() const { return m_port > 0; }
    QString hostText() const { return QString("127.0.0.1:%1").arg(m_port); }
    QString errorText() const { return m_error; }
    QString log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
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
