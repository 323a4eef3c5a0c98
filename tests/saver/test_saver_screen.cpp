/*
 * Runs the built saver program as its own process on a private X server. The server is started
 * once for the test case, and each child process gets its display through m_server.Environment().
 * The first test stores settings for a folder holding one picture and starts a helper host
 * program. The host prints the id of its window, and the saver is started with that id in its
 * environment. The test then waits for the host to exit with code 0 while the saver keeps running,
 * and stops the saver itself. The second test expects other arguments to make the saver exit at
 * once, normally and with code 0.
 */
#include "saversettings.h"
#include "testenv.h"
#include "xvfbserver.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// The saver as a real program on a private X server.
class TestSaverScreen : public QObject {
    Q_OBJECT
    XvfbServer m_server;

private slots:
    // Started once in initTestCase, so both tests share one server.
    void initTestCase() { MORVELL_START_XVFB(m_server); }

    void fillsTheWindowTheDesktopSaverNames()
    {
        QTemporaryDir pictures;
        QImage red(50, 60, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(pictures.filePath("RED.BMP"), "BMP"));
        SaverSettings settings;
        settings.ImageDirectory = pictures.path();
        settings.RandomPosition = settings.RandomOrder = settings.RandomSize = false;
        QVERIFY(WriteSaverSettings(settings));

        QProcess host;
        host.setProcessEnvironment(m_server.Environment());
        host.start(ProgramBesideTest("saver_host"));
        QVERIFY(host.waitForStarted());
        // Waits until the host has printed a whole line. If the host exits first, the loop stops
        // and the id check below fails.
        while (!host.canReadLine() && host.state() == QProcess::Running)
            QVERIFY2(host.waitForReadyRead(15000), "the host window did not appear");
        // The id is read as raw bytes with the newline trimmed, and is handed to the saver as
        // Latin-1 text in its environment.
        const QByteArray id = host.readLine().trimmed();
        QVERIFY(!id.isEmpty());

        QProcess saver;
        QProcessEnvironment environment = m_server.Environment();
        environment.insert("XSCREENSAVER_WINDOW", QString::fromLatin1(id));
        saver.setProcessEnvironment(environment);
        // The saver's standard error goes to the test's own log, so its complaints show up when
        // the host's check fails.
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(ProgramBesideTest("dunmere"), {});
        QVERIFY(saver.waitForStarted());

        // The host's exit code is the pass condition: it decides on its own whether the saver
        // filled its window.
        QVERIFY(host.waitForFinished(30000));
        QCOMPARE(host.exitCode(), 0);
        QCOMPARE(saver.state(), QProcess::Running);
        // The desktop's saver ends it this way.
        saver.terminate();
        QVERIFY(saver.waitForFinished(10000));
    }

    void otherArgumentsEndAtOnce()
    {
        QProcess saver;
        saver.setProcessEnvironment(m_server.Environment());
        // "/p 1234" must not start a show here: the saver ends by itself within 10 s, normally and
        // with code 0.
        saver.start(ProgramBesideTest("dunmere"), { "/p", "1234" });
        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver.exitCode(), 0);
    }
};

MORVELL_TEST_MAIN(TestSaverScreen)
#include "test_saver_screen.moc"
