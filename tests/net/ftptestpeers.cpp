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
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.DEBUG)
home, user, password, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = authorizer
if limit > 0:
    class Throttled(ThrottledDTPHandler):
        read_limit = limit
        ac_in_buffer_size = min(limit, 65536)
    handler.dtp_handler = Throttled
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

// Writes a server script, starts it with Debian's python3 (which has
// pyftpdlib; another python3 on PATH may not) and reads the port it prints
// first; 0 with error set when it gave none.
int StartPythonServer(QProcess& process, const QString& scriptPath, const char* script, const QStringList& arguments,
                      const QString& errorLog, QString& error)
{
    if (!WriteWholeFile(scriptPath, script)) {
        error = "cannot write the server script";
        return 0;
    }
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(errorLog);
    process.start("/usr/bin/python3", QStringList { scriptPath } + arguments);
    if (!process.waitForStarted(10000)) {
        error = "python3 did not start: " + process.errorString();
        return 0;
    }
    const QDeadlineTimer deadline(20000);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
        process.waitForReadyRead(200);
    const int port = process.readLine().trimmed().toInt();
    if (port <= 0)
        error = "the server gave no port: " + QString::fromUtf8(ReadWholeFile(errorLog));
    return port;
}

} // namespace

FtpTestServer::FtpTestServer(const QString& home, const QString& user, const QString& password, int readLimit)
    : m_home(home)
{
    QDir().mkpath(home);
    m_port = StartPythonServer(m_process, m_scriptDir.filePath("ftpserver.py"), ServerScript,
                               { home, user, password, QString::number(readLimit) }, m_scriptDir.filePath("server.log"),
                               m_error);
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

namespace {
const char HostileScript[] = R"PY(import socket, sys, threading, time
mode, logname = sys.argv[1], sys.argv[2]
lock = threading.Lock()
def log(text):
    with lock:
        with open(logname, "a") as f:
            f.write(text + "\n")
def listener(address, port=0):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((address, port))
    s.listen(1)
    s.settimeout(30)
    return s
def accept(listeners):
    import select
    ready, _, _ = select.select(listeners, [], [], 30)
    d, _ = ready[0].accept()
    log("data to " + d.getsockname()[0])
    return d
LINE = b"-rw-r--r--    1 web      users         100 Jan 10 09:15 "
def serve(conn):
    f = conn.makefile("rb")
    def send(text):
        conn.sendall((text + "\r\n").encode())
    send("220 hostile")
    listeners = []
    while True:
        raw = f.readline()
        if not raw:
            break
        line = raw.decode("latin-1").strip()
        log("<- " + line)
        cmd = line.split(" ")[0].upper()
        if cmd == "USER": send("331 password")
        elif cmd == "PASS": send("230 in")
        elif cmd == "SYST": send("215 UNIX Type: L8")
        elif cmd == "PWD": send('257 "/" is current')
        elif cmd == "CWD": send("250 ok")
        elif cmd == "TYPE": send("200 ok")
        elif cmd == "MKD": send('257 "x" made')
        elif cmd == "EPSV":
            if mode == "pasv-elsewhere":
                send("500 no EPSV here")
            else:
                listeners = [listener("127.0.0.1")]
                send("229 Entering Extended Passive Mode (|||%d|)" % listeners[0].getsockname()[1])
        elif cmd == "PASV":
            here = listener("127.0.0.1")
            port = here.getsockname()[1]
            listeners = [here]
            named = "127,0,0,1"
            if mode == "pasv-elsewhere":
                listeners.append(listener("127.0.0.2", port))
                named = "127,0,0,2"
            send("227 Entering Passive Mode (%s,%d,%d)" % (named, port // 256, port % 256))
        elif cmd in ("LIST", "NLST"):
            send("150 listing")
            d = accept(listeners)
            try:
                good = b"".join(LINE + b"good%d.jpg\r\n" % i for i in range(3))
                if mode == "endless-list":
                    chunk = b"".join(LINE + b"file%06d.jpg\r\n" % i for i in range(1000))
                    while True:
                        d.sendall(chunk)
                elif mode == "long-line":
                    d.sendall(good + LINE + b"n" * (10 << 20) + b"\r\n")
                elif mode == "huge-list":
                    short = b"-rw-r--r-- 1 web users 100 Jan 10 09:15 f%06d.jpg\r\n"
                    for start in range(0, 288000, 1000):
                        d.sendall(b"".join(short % i for i in range(start, start + 1000)))
                elif mode == "big-list":
                    d.sendall(good + b"".join(LINE + b"file%06d.jpg\r\n" % i for i in range(20000)))
                else:
                    d.sendall(good)
            except OSError:
                pass
            d.close()
            send("226 done")
        elif cmd == "STOR":
            send("150 send it")
            d = accept(listeners)
            got = 0
            while True:
                if mode == "stall" and got >= 65536:
                    time.sleep(3600)
                block = d.recv(65536 if mode != "stall" else 65536 - got)
                if not block:
                    break
                got += len(block)
            d.close()
            send("226 stored %d" % got)
        elif cmd == "QUIT":
            send("221 bye")
            break
        else:
            send("502 not here")
    conn.close()
server = listener("127.0.0.1")
server.settimeout(None)
print(server.getsockname()[1], flush=True)
while True:
    conn, _ = server.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
)PY";
} // namespace

HostileFtpServer::HostileFtpServer(const QString& mode)
{
    m_port = StartPythonServer(m_process, m_dir.filePath("hostile.py"), HostileScript,
                               { mode, m_dir.filePath("server.log") }, m_dir.filePath("stderr.log"), m_error);
}

HostileFtpServer::~HostileFtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill(); // by its process id; its threads may sleep
        m_process.waitForFinished(5000);
    }
}

QString HostileFtpServer::log() const
{
    return QString::fromUtf8(ReadWholeFile(m_dir.filePath("server.log")));
}

void FtpTestServer::kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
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
