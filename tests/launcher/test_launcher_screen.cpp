// The launcher and the show designer on a private X server without a window
// manager: the scenarios of launcher_screen_driver, each a program of its own.
#include "testenv.h"
#include "xvfbserver.h"

#include <QProcess>
#include <QTemporaryDir>

class TestLauncherScreen : public QObject {
    Q_OBJECT
    XvfbServer m_server;
    QTemporaryDir m_logs;

private slots:
    void initTestCase() { MORVELL_START_XVFB(m_server); }

    void scenario_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("create show activates the designer") << "activate";
        QTest::newRow("launcher keeps the front after another task") << "undocked";
        QTest::newRow("modal dialog stays above the designer") << "modal";
        QTest::newRow("wizard stays above the designer") << "modeless";
        QTest::newRow("titles are the captions alone") << "titles";
    }
    void scenario()
    {
        QFETCH(QString, name);
        QProcessEnvironment environment = m_server.Environment();
        environment.insert("MORVELL_STANDIN_LOG", m_logs.filePath(name + ".log"));
        QProcess driver;
        driver.setProcessEnvironment(environment);
        driver.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        driver.start(ProgramBesideTest("launcher_screen_driver"), { name });
        QVERIFY(driver.waitForStarted());
        QVERIFY(driver.waitForFinished(90000));
        const QString errors = QString::fromLocal8Bit(driver.readAllStandardError());
        QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(errors));
    }
};

MORVELL_TEST_MAIN(TestLauncherScreen)
#include "test_launcher_screen.moc"
