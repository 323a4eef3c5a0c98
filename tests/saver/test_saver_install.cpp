#include "paths.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <utime.h>

namespace {
// Sets a file's times to the given number of seconds before now.
void Age(const QString& path, int seconds)
{
    const time_t when = time(nullptr) - seconds;
    const utimbuf times { when, when };
    QVERIFY(utime(QFile::encodeName(path).constData(), &times) == 0);
}
} // namespace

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

    // make run calls the script every time: with nothing changed it asks ldd
    // nothing and copies nothing; a rebuilt library of the build folder is
    // copied again, a rebuilt saver replaces the copy. A build folder of its
    // own, and an ldd in front of the real one that notes each call and
    // names one library of that folder.
    void copiesOnlyWhatChanged()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath("build/bin");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(dir.filePath("tools")));
        QVERIFY(QFile::copy(QStringLiteral(MORVELL_BUILD_DIR "/bin/dunmere"), bin + "/dunmere"));
        QFile library(bin + "/libpictures.so.1");
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write("first");
        library.close();
        const QString calls = dir.filePath("ldd-calls");
        QFile ldd(dir.filePath("tools/ldd"));
        QVERIFY(ldd.open(QIODevice::WriteOnly));
        ldd.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n/usr/bin/ldd \"$@\"\n"
                                 "echo \"\tlibpictures.so.1 => %2/libpictures.so.1 (0x0)\"\n")
                      .arg(calls, bin)
                      .toLocal8Bit());
        ldd.close();
        QVERIFY(ldd.setPermissions(ldd.permissions() | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", dir.filePath("tools") + ":" + environment.value("PATH"));

        const QString installed = WindowsFolder() + "qbssaver.scr";
        const QString copiedLibrary = WindowsFolder() + "libpictures.so.1";
        auto run = [&](int expectedCalls) {
            QFile::remove(calls);
            QProcess install;
            install.setProcessEnvironment(environment);
            install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            install.start(QStringLiteral(MORVELL_SOURCE_DIR "/scripts/install-saver"), { dir.filePath("build") });
            QVERIFY(install.waitForFinished(30000));
            QCOMPARE(install.exitCode(), 0);
            QFile log(calls);
            const int made = log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
            QCOMPARE(made, expectedCalls);
        };

        QFile::remove(installed);
        run(1);
        QVERIFY(QFileInfo(installed).isExecutable());
        QVERIFY(QFileInfo::exists(copiedLibrary));
        // Older than the copies, as after a build some time ago.
        for (const QString& file : { bin + "/dunmere", bin + "/libpictures.so.1" })
            Age(file, 60);
        Age(copiedLibrary, 30);
        Age(installed, 30);
        const QDateTime saverTime = QFileInfo(installed).lastModified();
        const QDateTime libraryTime = QFileInfo(copiedLibrary).lastModified();

        run(0);
        QCOMPARE(QFileInfo(installed).lastModified(), saverTime);
        QCOMPARE(QFileInfo(copiedLibrary).lastModified(), libraryTime);

        // The library rebuilt: copied; the saver's copy stays.
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.write("second");
        library.close();
        run(1);
        QFile copied(copiedLibrary);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("second"));
        run(0);

        // The saver rebuilt: the copy is replaced.
        QFile saver(bin + "/dunmere");
        QVERIFY(saver.open(QIODevice::Append));
        saver.write("rebuilt");
        saver.close();
        run(1);
        QCOMPARE(QFileInfo(installed).size(), QFileInfo(bin + "/dunmere").size());
        run(0);
    }
};

MORVELL_TEST_MAIN(TestSaverInstall)
#include "test_saver_install.moc"
