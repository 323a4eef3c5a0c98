#pragma once
// A private X server (Xvfb) for tests that need a real screen: started on a
// free display with its own authorization cookie, stopped with the object.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // True when Xvfb and xauth are installed.
    static bool Available();
    // Starts one 1024 x 768 x 24 screen; false with the reason in errorText.
    bool Start(QString* errorText);
    // ":N" while running.
    QString Display() const { return m_display; }
    // This process's environment for a program that should show on the
    // server: DISPLAY, XAUTHORITY and QT_QPA_PLATFORM=xcb, no Wayland.
    QProcessEnvironment Environment() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_display;
    QString m_authFile;
};

// openbox on a private server, from the constructor until the object goes
// (focus going back after a dialog, stacking of dialogs and transients: the
// window manager's doing, which a bare server lacks).
class OpenboxSession {
public:
    explicit OpenboxSession(const QProcessEnvironment& serverEnvironment);
    ~OpenboxSession();
    OpenboxSession(const OpenboxSession&) = delete;
    OpenboxSession& operator=(const OpenboxSession&) = delete;

    // False when openbox did not start (scripts/install-deps installs it).
    bool Started() const { return m_started; }

private:
    QProcess m_manager;
    bool m_started = false;
};

// In initTestCase: starts the server; a missing Xvfb (scripts/install-deps
// installs it) fails the test.
#define MORVELL_START_XVFB(server)                                                                                     \
    do {                                                                                                               \
        QVERIFY2(XvfbServer::Available(), "Xvfb is not installed (scripts/install-deps installs it)");                \
        QString xvfbError;                                                                                             \
        QVERIFY2((server).Start(&xvfbError), qPrintable(xvfbError));                                                   \
    } while (false)

// A program built beside the running test (build/tests/bin).
inline QString ProgramBesideTest(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}
