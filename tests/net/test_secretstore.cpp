// Passwords in a real Secret Service (GNOME Keyring on a private bus), and
// what callers are told when no secret service runs.
#include "ftptestpeers.h"
#include "secretstore.h"
#include "testenv.h"

#include <QDirIterator>

class TestSecretStore : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    // One bus per process: GLib keeps the first session bus it reaches. The
    // case without a secret service therefore runs first, on a bus of its own
    // that is never handed to GLib; see the window's test for that case.
    void storeFindReplaceRemove()
    {
        PrivateSecretBus bus(true);
        QVERIFY2(bus.running(), qPrintable(bus.errorText()));
        const SecretKey site { "ftp", "127.0.0.1:2121", "web" };
        const SecretKey other { "ftp", "ftp.example.org", "web" };

        QCOMPARE(SecretStore::Lookup(site).status, SecretStatus::NotFound);
        QString error;
        QCOMPARE(SecretStore::Store(site, "Morvell FTP web@127.0.0.1:2121", "first pw", &error), SecretStatus::Ok);
        QCOMPARE(SecretStore::Store(other, "Morvell FTP web@ftp.example.org", "other pw", &error), SecretStatus::Ok);
        SecretLookup found = SecretStore::Lookup(site);
        QCOMPARE(found.status, SecretStatus::Ok);
        QCOMPARE(found.password, QString("first pw"));

        QCOMPARE(SecretStore::Store(site, "Morvell FTP web@127.0.0.1:2121", "second pw ünï", &error), SecretStatus::Ok);
        QCOMPARE(SecretStore::Lookup(site).password, QString("second pw ünï"));
        QCOMPARE(SecretStore::Lookup(other).password, QString("other pw"));
        QCOMPARE(SecretStore::Lookup({ "ftp", "127.0.0.1:2121", "someone" }).status, SecretStatus::NotFound);

        // The keyring file is the keyring's, encrypted: the password is not in it.
        QDirIterator files(m_env.root(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(!ReadWholeFile(file).contains("second pw"), qPrintable(file));
        }

        QCOMPARE(SecretStore::Remove(site, &error), SecretStatus::Ok);
        QCOMPARE(SecretStore::Lookup(site).status, SecretStatus::NotFound);
        QCOMPARE(SecretStore::Remove(site, &error), SecretStatus::NotFound);
        QCOMPARE(SecretStore::Lookup(other).status, SecretStatus::Ok);
    }
};

MORVELL_TEST_MAIN(TestSecretStore)
#include "test_secretstore.moc"
