#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <unistd.h>

namespace {
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

bool DisplayTaken(int number)
{
    return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

QString Cookie()
{
    // An X authority cookie: a generator seeded from the system's secure source.
    QRandomGenerator generator = QRandomGenerator::securelySeeded();
    QString hex;
    for (int i = 0; i < 4; ++i)
        hex += QStringLiteral("%1").arg(generator.generate(), 8, 16, QLatin1Char('0'));
    return hex;
}
} // namespace

XvfbServer::~XvfbServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool XvfbServer::Available()
{
    return !Tool("Xvfb").isEmpty() && !Tool("xauth").isEmpty();
}

bool XvfbServer::Start(QString* errorText)
{
    if (!Available()) {
        *errorText = QStringLiteral("Xvfb or xauth is not installed (scripts/install-deps installs them)");
        return false;
    }
    m_authFile = m_dir.filePath(QStringLiteral("Xauthority"));
    QFile(m_authFile).open(QIODevice::WriteOnly); // xauth complains about a missing file
    const QString cookie = Cookie();
    // Spread parallel tests over the numbers; a clash makes Xvfb end at
    // once and the next number is tried.
    int number = 60 + int(getpid() % 200);
    QString lastError;
    for (int attempt = 0; attempt < 40; ++attempt, ++number) {
        if (DisplayTaken(number))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        if (QProcess::execute(Tool("xauth"),
                { QStringLiteral("-q"), QStringLiteral("-f"), m_authFile, QStringLiteral("add"), display,
                    QStringLiteral("."), cookie })
            != 0) {
            *errorText = QStringLiteral("xauth could not write %1").arg(m_authFile);
            return false;
        }
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(Tool("Xvfb"),
            { display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-auth"), m_authFile,
                QStringLiteral("-displayfd"), QStringLiteral("1") });
        // Xvfb writes its display number once clients can connect.
        QDeadlineTimer deadline(10000);
        while (!m_server.canReadLine() && m_server.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_server.waitForReadyRead(100);
        if (m_server.canReadLine()) {
            m_display = display;
            return true;
        }
        lastError = QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    *errorText = QStringLiteral("Xvfb did not start: %1").arg(lastError);
    return false;
}

QProcessEnvironment XvfbServer::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("XAUTHORITY"), m_authFile);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

OpenboxSession::OpenboxSession(const QProcessEnvironment& serverEnvironment)
{
    m_manager.setProcessEnvironment(serverEnvironment);
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    m_manager.start(QStringLiteral("openbox"), {});
    m_started = m_manager.waitForStarted();
    if (m_started)
        QTest::qWait(500); // it has taken the screen
}

OpenboxSession::~OpenboxSession()
{
    if (m_manager.state() == QProcess::NotRunning)
        return;
    m_manager.terminate();
    if (!m_manager.waitForFinished(5000)) {
        m_manager.kill();
        m_manager.waitForFinished(5000);
    }
}
