#include "paths.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

// scripts/install-saver puts a working saver where the hand-over points.
class TestSaverInstall : public QObject {
    Q_OBJECT
private slots:
    void installsARunnableSaverInTheWindowsFolder()
    {
        const QString buildFolder = QStringLiteral(MORVELL_BUILD_DIR);
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.start(QStringLiteral(MORVELL_SOURCE_DIR "/scripts/install-saver"), { buildFolder });
        QVERIFY(install.waitForFinished(30000));
        QCOMPARE(install.exitCode(), 0);

        const QString installed = WindowsFolder() + "qbssaver.scr";
        QVERIFY(QFileInfo(installed).isExecutable());
        // Started from elsewhere, as the desktop would, it finds what it needs.
        QProcess saver;
        saver.setWorkingDirectory(QDir::rootPath());
        saver.start(installed, { "/p", "1234" });
        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(saver.exitCode(), 0);

        // A second run replaces it in place.
        install.start(QStringLiteral(MORVELL_SOURCE_DIR "/scripts/install-saver"), { buildFolder });
        QVERIFY(install.waitForFinished(30000));
        QCOMPARE(install.exitCode(), 0);
        QCOMPARE(QDir(WindowsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { "qbssaver.scr" });
    }
};

MORVELL_TEST_MAIN(TestSaverInstall)
#include "test_saver_install.moc"
