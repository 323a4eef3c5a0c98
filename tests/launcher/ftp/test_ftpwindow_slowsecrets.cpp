// A secret store that takes its time (a desktop asking for a new keyring's
// password answers only when the user does): the window goes on meanwhile,
// and says the password was not remembered when the store refuses in the end.
#include "ftpwindowfixture.h"
#include "testenv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <utility>

namespace {

// Stands for the Secret Service: takes every call and answers none until
// Refuse(), then refuses each with an error.
class HeldSecretService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusMessage held = message;
        held.setDelayedReply(true);
        if (m_refusing)
            connection.send(held.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "refused"));
        else
            m_held << held;
        return true;
    }
    int held() const { return int(m_held.size()); }
    void Refuse(const QDBusConnection& connection)
    {
        m_refusing = true;
        for (const QDBusMessage& message : std::as_const(m_held))
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "refused"));
        m_held.clear();
    }

private:
    QList<QDBusMessage> m_held;
    bool m_refusing = false;
};

} // namespace

class TestFtpWindowSlowSecrets : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    std::unique_ptr<PrivateSecretBus> m_bus;

private slots:
    void initTestCase()
    {
        m_bus = std::make_unique<PrivateSecretBus>(false);
        QVERIFY2(m_bus->running(), qPrintable(m_bus->errorText()));
    }
    void cleanupTestCase() { m_bus.reset(); }

    void theWindowGoesOnWhileTheStoreAsks()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), "held");
        QVERIFY(bus.isConnected());
        HeldSecretService service;
        QVERIFY(bus.registerVirtualObject("/", &service, QDBusConnection::SubPath));
        QVERIFY(bus.registerService("org.freedesktop.secrets"));

        const QString password = "Asked-for-later";
        FtpTestServer server(m_env.makeFolder("ftphome"), "web", password);
        QVERIFY2(server.running(), qPrintable(server.errorText()));
        WriteWholeFile(server.home() + "/index.html", "x");
        auto window = OpenWindow();
        TypeLogin(*window, server.hostText(), "web", password);

        // A heartbeat measures how long the event loop stood still.
        QElapsedTimer sinceBeat;
        qint64 longestStill = 0;
        QTimer heartbeat;
        heartbeat.setInterval(20);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            longestStill = std::max(longestStill, sinceBeat.restart());
        });
        sinceBeat.start();
        heartbeat.start();

        window->ActConnect->trigger();
        // The store is asked (and holds the question); the folder is listed all the same.
        QTRY_VERIFY_WITH_TIMEOUT(service.held() > 0 && window->LV1->topLevelItemCount() == 1 && Idle(*window), 30000);
        QCOMPARE(window->EdCurrent->text(), QString("/"));
        QTest::qWait(1500);
        QVERIFY2(longestStill < 500, qPrintable(QString::number(longestStill)));
        QVERIFY(window->StatusBar1->currentMessage().isEmpty() || !window->StatusBar1->currentMessage().contains("remembered"));

        // The store refuses in the end: the window says the password was not kept.
        QSignalSpy stored(window.get(), &TFtpWindow::PasswordStored);
        service.Refuse(bus);
        QVERIFY(stored.wait(40000));
        QCOMPARE(stored.first().first().toBool(), false);
        QVERIFY(window->StatusBar1->currentMessage().startsWith("The password is not remembered because"));
        QVERIFY2(longestStill < 500, qPrintable(QString::number(longestStill)));
        bus.unregisterService("org.freedesktop.secrets");
        QDBusConnection::disconnectFromBus("held");
    }
};

MORVELL_TEST_MAIN(TestFtpWindowSlowSecrets)
#include "test_ftpwindow_slowsecrets.moc"
