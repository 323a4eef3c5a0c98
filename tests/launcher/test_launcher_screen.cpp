// The launcher and the show designer on a private X server without a window
// manager: the scenarios of launcher_screen_driver, each a program of its own.
#include "testenv.h"
#include "xvfbserver.h"

#include <QProcess>
#include <QTemporaryDir>
#include <optional>

class TestLauncherScreen : public QObject {
    Q_OBJECT
    XvfbServer m_server;
    QTemporaryDir m_logs;

private slots:
    void initTestCase() { MORVELL_START_XVFB(m_server); }

    void scenario_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("create show activates the designer") << "activate" << false;
        QTest::newRow("launcher keeps the front after another task") << "undocked" << false;
        QTest::newRow("modal dialog stays above the designer") << "modal" << false;
        QTest::newRow("wizard stays above the designer") << "modeless" << false;
        QTest::newRow("docked designer follows with the keyboard") << "follow" << false;
        QTest::newRow("titles are the captions alone") << "titles" << false;
        QTest::newRow("help names the tool window in front") << "help" << true;
        QTest::newRow("web album keeps the thumbnail window in front") << "webalbum" << false;
        QTest::newRow("web album keeps the thumbnail window in front, openbox") << "webalbum" << true;
    }
    void scenario()
    {
        QFETCH(QString, name);
        QFETCH(bool, windowManager);
        QProcessEnvironment environment = m_server.Environment();
        // Focus going back after a dialog is the window manager's doing.
        std::optional<OpenboxSession> manager;
        if (windowManager) {
            manager.emplace(environment);
            QVERIFY2(manager->Started(), "openbox is not installed (scripts/install-deps installs it)");
        }
        environment.insert("MORVELL_STANDIN_LOG", m_logs.filePath(name + ".log"));
        QProcess driver;
        driver.setProcessEnvironment(environment);
        driver.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        driver.start(ProgramBesideTest("launcher_screen_driver"), { name });
        QVERIFY(driver.waitForStarted());
        QVERIFY(driver.waitForFinished(150000));
        const QString errors = QString::fromLocal8Bit(driver.readAllStandardError());
        QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(errors));
    }
};

MORVELL_TEST_MAIN(TestLauncherScreen)
#include "test_launcher_screen.moc"
