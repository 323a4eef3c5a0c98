// The about boxes' web links on a private X server without a window
// manager: the browser each opens comes in front with the keyboard, takes
// typing, closes, and the about box answers again (browser_screen_driver).
#include "testenv.h"
#include "xvfbserver.h"

#include <QProcess>

class TestBrowserScreen : public QObject {
    Q_OBJECT
    XvfbServer m_server;

private slots:
    void initTestCase() { MORVELL_START_XVFB(m_server); }

    void aboutBoxLinkOpensABrowserThatAnswers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("launcher, about box left with Escape") << "launcher";
        QTest::newRow("designer, about box left with OK") << "designer";
    }
    void aboutBoxLinkOpensABrowserThatAnswers()
    {
        QFETCH(QString, program);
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
