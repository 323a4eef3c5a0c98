// The about boxes' web links on a private X server, with and without a
// window manager: while the engine starts a page stands in front of the
// about box, the browser each opens comes in front with the keyboard, takes
// typing, closes, and the about box answers again (browser_screen_driver).
#include "testenv.h"
#include "xvfbserver.h"

#include <QProcess>
#include <optional>

class TestBrowserScreen : public QObject {
    Q_OBJECT
    XvfbServer m_server;

private slots:
    void initTestCase() { MORVELL_START_XVFB(m_server); }

    void aboutBoxLinkOpensABrowserThatAnswers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("launcher, about box left with Escape") << "launcher" << false;
        QTest::newRow("designer, about box left with OK") << "designer" << false;
        QTest::newRow("launcher under openbox") << "launcher" << true;
        QTest::newRow("designer under openbox") << "designer" << true;
    }
    void aboutBoxLinkOpensABrowserThatAnswers()
    {
        QFETCH(QString, program);
        QFETCH(bool, windowManager);
        std::optional<OpenboxSession> manager;
        if (windowManager) {
            manager.emplace(m_server.Environment());
            QVERIFY2(manager->Started(), "openbox is not installed (scripts/install-deps installs it)");
        }
        QProcess driver;
        driver.setProcessEnvironment(m_server.Environment());
        driver.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        driver.start(ProgramBesideTest("browser_screen_driver"), { program });
        QVERIFY(driver.waitForStarted());
        QVERIFY(driver.waitForFinished(150000));
        const QString errors = QString::fromLocal8Bit(driver.readAllStandardError());
        QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(errors));
    }
};

MORVELL_TEST_MAIN(TestBrowserScreen)
#include "test_browser_screen.moc"
