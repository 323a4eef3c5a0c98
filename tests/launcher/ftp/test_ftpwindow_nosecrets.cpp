// Where no secret service runs, the window logs in all the same, says that
// the password is not remembered, and keeps it nowhere.
#include "ftpsites.h"
#include "ftpwindowfixture.h"
#include "testenv.h"

#include <QDirIterator>
#include <QStatusBar>

class TestFtpWindowNoSecrets : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    std::unique_ptr<PrivateSecretBus> m_bus;

private slots:
    void initTestCase()
    {
        // A session bus with no secret service on it (and none to start).
        m_bus = std::make_unique<PrivateSecretBus>(false);
        QVERIFY2(m_bus->running(), qPrintable(m_bus->errorText()));
    }
    void cleanupTestCase() { m_bus.reset(); }

    void thePasswordIsNotRemembered()
    {
        const QString password = "Not-kept-anywhere";
        FtpTestServer server(m_env.makeFolder("ftphome"), "web", password);
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        {
            auto window = OpenWindow();
            TypeLogin(*window, server.hostText(), "web", password);
            window->ActConnect->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(window->Client().IsConnected() && Idle(*window), 60000);
            QVERIFY(window->TraceLines().filter("The password is not remembered").size() == 1);
            QVERIFY(window->StatusBar1->currentMessage().startsWith("The password is not remembered"));
        }
        QCOMPARE(ListFtpSites(), QStringList { server.hostText() });
        QCOMPARE(ReadFtpSiteUser(server.hostText()), QString("web"));

        // Nothing under the test's home, settings or data holds the password.
        QDirIterator files(m_env.root(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(!ReadWholeFile(file).contains(password.toUtf8()), qPrintable(file));
        }

        auto again = OpenWindow();
        QCOMPARE(again->EdUser->text(), QString("web"));
        QVERIFY(again->EdPassword->text().isEmpty());
        QVERIFY(again->StatusBar1->currentMessage().startsWith("Passwords are not remembered"));
    }
};

MORVELL_TEST_MAIN(TestFtpWindowNoSecrets)
#include "test_ftpwindow_nosecrets.moc"
