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
            // One sentence that fits the status line; the store's own words
            // go to the trace only.
            const QString sentence = "The password is not remembered because no secret store is running.";
            QTRY_COMPARE_WITH_TIMEOUT(window->StatusBar1->currentMessage(), sentence, 40000);
            QVERIFY(window->StatusBar1->fontMetrics().horizontalAdvance(sentence) < window->StatusBar1->width());
            QVERIFY(window->TraceLines().filter(sentence).size() == 1);
            QVERIFY(window->TraceLines().filter("Secret store: ").size() == 1);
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
        QTRY_COMPARE_WITH_TIMEOUT(again->StatusBar1->currentMessage(),
                                  QString("Saved passwords cannot be filled in because no secret store is running."), 40000);
        QVERIFY(again->EdPassword->text().isEmpty());
    }
};

MORVELL_TEST_MAIN(TestFtpWindowNoSecrets)
#include "test_ftpwindow_nosecrets.moc"
