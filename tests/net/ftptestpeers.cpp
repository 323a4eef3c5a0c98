#include "ftptestpeers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

namespace {

const char ServerScript[] = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.DEBUG)
home, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

const char BusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

FtpTestServer::FtpTestServer(const QString& home, const QString& user, const QString& password)
    : m_home(home)
{
    const QString script = m_scriptDir.filePath("ftpserver.py");
    if (!WriteWholeFile(script, ServerScript)) {
        m_error = "cannot write the server script";
        return;
    }
    QDir().mkpath(home);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(m_scriptDir.filePath("server.log"));
    // Debian's python3, which has pyftpdlib (another python3 on PATH may not).
    m_process.start("/usr/bin/python3", { script, home, user, password });
    if (!m_process.waitForStarted(10000)) {
        m_error = "python3 did not start: " + m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(20000);
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(200);
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        m_error = "the FTP server gave no port: " + QString::fromUtf8(ReadWholeFile(m_scriptDir.filePath("server.log")));
}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate(); // SIGTERM to its process id
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString FtpTestServer::log() const
{
    return QString::fromUtf8(ReadWholeFile(m_scriptDir.filePath("server.log")));
}

int ClosedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

PrivateSecretBus::PrivateSecretBus(bool keyring)
{
    const QString config = m_configDir.filePath("bus.conf");
    if (!WriteWholeFile(config, QString(BusConfig).arg(m_configDir.path()).toUtf8())) {
        m_error = "cannot write the bus configuration";
        return;
    }
    m_bus.start("dbus-daemon", { "--config-file=" + config, "--nofork", "--print-address=1" });
    if (!m_bus.waitForStarted(10000) || !m_bus.waitForReadyRead(10000)) {
        m_error = "dbus-daemon did not start: " + m_bus.errorString();
        return;
    }
    m_address = m_bus.readLine().trimmed();
    m_savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
    if (!keyring) {
        m_ready = true;
        return;
    }
    // The login keyring is made (or opened) with this password from standard
    // input, in the test's own XDG_DATA_HOME, and left unlocked.
    m_keyring.start("gnome-keyring-daemon", { "--unlock", "--foreground", "--components=secrets" });
    if (!m_keyring.waitForStarted(10000)) {
        m_error = "gnome-keyring-daemon did not start: " + m_keyring.errorString();
        return;
    }
    m_keyring.write("test-keyring-password");
    m_keyring.waitForBytesWritten(10000); // nothing writes it for us: no event loop runs here
    m_keyring.closeWriteChannel();
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(m_address), "secret-bus-probe");
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (bus.isConnected() && bus.interface()->isServiceRegistered("org.freedesktop.secrets")) {
            m_ready = true;
            break;
        }
        if (m_keyring.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    QDBusConnection::disconnectFromBus("secret-bus-probe");
    if (!m_ready)
        m_error = QString("the secret service did not come up (bus %1, connected %2: %3): %4")
                      .arg(QString::fromUtf8(m_address))
                      .arg(bus.isConnected())
                      .arg(bus.lastError().message(), QString::fromUtf8(m_keyring.readAllStandardError()));
}

PrivateSecretBus::~PrivateSecretBus()
{
    for (QProcess* process : { &m_keyring, &m_bus }) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress);
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}
