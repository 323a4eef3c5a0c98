// The capture window's window-free rules: batch numbers, the scan folder,
// filing a page, and the file-type registration with the desktop.
#include "batchnumbers.h"
#include "capturekeys.h"
#include "filetypes.h"
#include "regstore.h"
#include "scanfolder.h"
#include "scannedpage.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Tests the capture window's rules that need no window, calling them directly and checking their
// results on disk, in the registry-style store and through xdg-mime. Batch file names come from a
// counter kept in the store under CaptureKeys entries, and scan folders are first judged by
// ScanFolderProblem and then made by PrepareScanFolder. Saving a page, the Exec quoting, the
// file-type keys, and writing and choosing desktop entries are checked last. The store, the user's
// desktop entry at DesktopEntryPath() and the XDG folders named by XDG_DATA_HOME and
// XDG_CONFIG_HOME are shared by all test functions, so the tests that depend on them clear the key
// or remove the entry before they start.
class TestCaptureEngine : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test function, so the xdg-mime child started later inherits the
    // cleared environment, because QProcess passes the parent's environment on by default.
    void initTestCase()
    {
        // xdg-mime in its plain form, whatever desktop runs the tests.
        for (const char* name : { "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                 "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "MATE_DESKTOP_SESSION_ID" })
            qunsetenv(name);
    }

    // Each row gives the stored counter, the files already in the folder, the extension, the
    // expected file name and the counter stored afterwards. For example, with counter 3 and both
    // 3.JPG and 4.jpg present, 3 and 4 are taken regardless of case, so 5.jpg is returned and 6 is
    // stored.
    void batchNumbers_data()
    {
        QTest::addColumn<QString>("counter"); // "" when none is stored
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("next");
        // A null QString() means that no counter is written at all, and numbering then starts at
        // 0.
        QTest::newRow("first page ever") << QString() << QStringList() << ".jpg" << "0.jpg" << 1;
        QTest::newRow("counter goes on") << "7" << QStringList() << ".tif" << "7.tif" << 8;
        QTest::newRow("an existing page is skipped") << "3" << QStringList { "3.jpg" } << ".jpg" << "4.jpg" << 5;
        QTest::newRow("several in a row, any case")
            << "3" << QStringList { "3.JPG", "4.jpg" } << ".jpg" << "5.jpg" << 6;
        QTest::newRow("another extension is not in the way") << "3" << QStringList { "3.tif" } << ".jpg" << "3.jpg" << 4;
        QTest::newRow("negative counter reads as 0") << "-5" << QStringList() << ".tif" << "0.tif" << 1;
        QTest::newRow("counter that is no number") << "x" << QStringList() << ".jpg" << "0.jpg" << 1;
        // At the largest int the page still takes that number, and the stored counter comes back
        // to 0 rather than overflowing to a negative value.
        QTest::newRow("largest number, then 0") << "2147483647" << QStringList() << ".jpg" << "2147483647.jpg" << 0;
    }

    void batchNumbers()
    {
        QFETCH(QString, counter);
        QFETCH(QStringList, existing);
        QFETCH(QString, extension);
        QFETCH(QString, file);
        QFETCH(int, next);
        // All rows share one store, so the key is dropped first to keep one row's counter from
        // leaking into the next.
        TRegistry().DeleteKey(CaptureKeys::Quorbin);
        // The test checks isNull rather than isEmpty, so only the null rows leave the counter
        // unwritten.
        if (!counter.isNull())
            TRegIniFile(CaptureKeys::Quorbin).WriteString(CaptureKeys::Dossimo, CaptureKeys::NextTemp, counter);
        QTemporaryDir folder;
        for (const QString& name : existing) {
            // Each file holds the text "kept", so the later read can prove that TakeBatchFileName
            // neither overwrote nor truncated it.
            QFile page(folder.filePath(name));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("kept");
        }
        QCOMPARE(TakeBatchFileName(folder.path(), extension), folder.filePath(file));
        // The default of -1 is never an expected value, so a counter that was not written fails
        // this comparison.
        QCOMPARE(TRegIniFile(CaptureKeys::Quorbin).ReadInteger(CaptureKeys::Dossimo, CaptureKeys::NextTemp, -1), next);
        for (const QString& name : existing) {
            QFile page(folder.filePath(name));
            QVERIFY(page.open(QIODevice::ReadOnly));
            QCOMPARE(page.readAll(), QByteArray("kept"));
        }
    }

    // The problem column is a substring the message must contain. Windows drive, backslash-root
    // and relative forms are all refused, and only the absolute Unix path counts as usable.
    void scanFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem"); // "" when usable
        QTest::newRow("empty") << "" << "No scan folder is set";
        QTest::newRow("blank") << "  " << "No scan folder is set";
        QTest::newRow("Windows drive") << "c:\\scans" << "is not a folder of this computer";
        QTest::newRow("Windows drive, forward slashes") << "C:/scans" << "is not a folder of this computer";
        QTest::newRow("Windows root") << "\\scans" << "is not a folder of this computer";
        QTest::newRow("relative") << "scans/today" << "is not a folder of this computer";
        QTest::newRow("absolute") << "/tmp/scans" << "";
    }

    void scanFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        // An empty result means the folder is usable, and any other text is the message to show.
        const QString found = ScanFolderProblem(folder);
        if (problem.isEmpty()) {
            QCOMPARE(found, QString());
        } else {
            QVERIFY2(found.contains(problem), qPrintable(found));
            // The message names the preference that sets the folder.
            QVERIFY(found.contains(QStringLiteral("Scan folder")));
        }
    }

    // Checks both outcomes of PrepareScanFolder: the missing parents a and b are made along the
    // way, and it fails when a regular file stands where a parent folder must go.
    void scanFolderIsMadeWithItsParents()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("a/b/scans"));
        QString error;
        QVERIFY2(PrepareScanFolder(folder, &error), qPrintable(error));
        QVERIFY(QFileInfo(folder).isDir());
        // A file where the folder should be.
        QFile blocker(root.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Here "file" is a regular file, so the folder scans cannot be made beneath it.
        QVERIFY(!PrepareScanFolder(root.filePath(QStringLiteral("file/scans")), &error));
        QVERIFY(error.contains(QStringLiteral("could not be made")));
    }

    // A page that cannot be written leaves no file behind and an old one whole.
    void failedSaveLeavesNoHalfFile()
    {
        QTemporaryDir folder;
        TDibGraphic page(40, 30, 8);
        QString error;
        const QString blocked = folder.filePath(QStringLiteral("0.jpg"));
        // A folder that already has the target name means the page cannot be opened as a file.
        QVERIFY(QDir().mkdir(blocked)); // a folder in the way
        QVERIFY(!SaveScannedPage(page, blocked, &error));
        QVERIFY(error.contains(blocked));
        // Only files are listed here, so the folder standing in the way does not count, and any
        // temporary or partial file would make the list non-empty.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    }

    // Lists the Exec values expected from DesktopExec. A path with a blank is quoted, a percent
    // sign is doubled outside quotes, and inside quotes each dollar sign and double quote gets two
    // backslashes. A path with a line break cannot be written, so the expected result is an empty
    // string. Each Exec value ends with %f.
    void desktopExec_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/morvell" << "/usr/bin/morvell %f";
        QTest::newRow("blank") << "/opt/My Apps/morvell" << "\"/opt/My Apps/morvell\" %f";
        QTest::newRow("percent") << "/opt/100%/morvell" << "/opt/100%%/morvell %f";
        QTest::newRow("dollar and quote")
            << "/opt/a$b\"c/morvell" << "\"/opt/a\\\\$b\\\\\"c/morvell\" %f";
        QTest::newRow("line break") << "/opt/a\nb/morvell" << "";
    }

    void desktopExec()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(DesktopExec(program), exec);
    }

    // Checks the store after registering jpg and bmp. The class key gets an open command with the
    // quoted program and "%1" and an icon entry of the form program,0, each chosen extension key
    // names the class, and the Extensions value is written under both roots.
    void fileTypeKeys()
    {
        const QString program = QStringLiteral("/opt/My Apps/morvell");
        QString error;
        QVERIFY2(WriteFileTypeKeys(program, { "jpg", "bmp" }, &error), qPrintable(error));
        const auto value = [](RegRoot root, const QString& key, const QString& name) {
            TRegistry registry(root);
            return registry.OpenKeyReadOnly(key) ? registry.ReadString(name, QStringLiteral("<none>"))
                                                 : QStringLiteral("<no key>");
        };
        // The empty name reads the key's default value.
        QCOMPARE(value(HKEY_CLASSES_ROOT, "morvell\\shell\\open\\command", ""), "\"/opt/My Apps/morvell\" \"%1\"");
        QCOMPARE(value(HKEY_CLASSES_ROOT, "morvell\\defaulticon", ""), "/opt/My Apps/morvell,0");
        QCOMPARE(value(HKEY_CLASSES_ROOT, ".jpg", ""), "morvell");
        QCOMPARE(value(HKEY_CLASSES_ROOT, ".bmp", ""), "morvell");
        // The tif type was not chosen, so no key for it may exist.
        QCOMPARE(value(HKEY_CLASSES_ROOT, ".tif", ""), "<no key>");
        const QString extensions = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Extensions");
        for (RegRoot root : { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE }) {
            QCOMPARE(value(root, extensions, "jpg"), "\"/opt/My Apps/morvell\" ^.jpg");
            QCOMPARE(value(root, extensions, "tif"), "<none>");
        }
    }

    // The desktop's side: the entry in the user's applications folder, made
    // the default for the chosen types by the real xdg-mime.
    void desktopEntryBecomesTheDefault()
    {
        QString error;
        const QString program = QStringLiteral("/opt/My Apps/morvell");
        QVERIFY2(WriteDesktopEntry(program, { "jpg", "tif" }, &error), qPrintable(error));
        // The entry lives under XDG_DATA_HOME/applications, and DesktopEntryPath() must report
        // that same path.
        const QString entryPath = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/morvell.desktop");
        QCOMPARE(DesktopEntryPath(), entryPath);
        QFile entry(entryPath);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/My Apps/morvell\" %f\n")));
        // MIME types appear in the order the extensions were given, and each one ends with a
        // semicolon.
        QVERIFY(text.contains(QStringLiteral("\nMimeType=image/jpeg;image/tiff;\n")));

        // xdg-mime passes over a default whose program does not exist (and
        // then answers from the system's mimeinfo.cache), so the entry that
        // becomes the default names a real one.
        QVERIFY2(WriteDesktopEntry(QCoreApplication::applicationFilePath(), { "jpg", "tif" }, &error), qPrintable(error));
        // The result is checked twice: first in the mimeapps.list file under XDG_CONFIG_HOME, and
        // then by asking xdg-mime itself.
        QVERIFY2(MakeDefaultOpener({ "jpg", "tif" }, &error), qPrintable(error));
        QFile defaults(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        const QString list = QString::fromUtf8(defaults.readAll());
        QVERIFY2(list.contains(QStringLiteral("image/jpeg=morvell.desktop")), qPrintable(list));
        QVERIFY(list.contains(QStringLiteral("image/tiff=morvell.desktop")));
        // Only the chosen types may be made defaults.
        QVERIFY(!list.contains(QStringLiteral("image/bmp")));

        QProcess query;
        // If xdg-mime is not found, the program name is empty and start fails, so the wait below
        // returns false and the test fails there.
        query.start(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")), { "query", "default", "image/jpeg" });
        QVERIFY(query.waitForFinished(20000));
        // Trimming removes the newline that ends xdg-mime's answer.
        QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("morvell.desktop"));
    }

    // Installed (programs in <prefix>/lib/morvell), the registration uses the
    // suite's entry in <prefix>/share/applications: an entry it wrote earlier
    // from a build folder would hide that one and goes; the user's own stays.
    void installedEntryIsUsed_data()
    {
        // Paths are relative to a temporary root. For userEntryBefore and userEntryAfter, "" means
        // no user entry, "written" means one made by WriteDesktopEntry, and "own" means one the
        // user wrote by hand. An empty installedEntry means no suite entry exists.
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("userEntryBefore");
        QTest::addColumn<QString>("userEntryAfter");
        QTest::addColumn<QString>("installedEntry");
        // In the third row the earlier entry was written from /old/build/bin, and the installed
        // entry under prefix/share/applications makes it go. In the last row the folder ends in
        // morvell but is not under lib, so a user entry is written.
        const QString prefix = "prefix";
        QTest::newRow("build folder") << "build/bin" << "" << "written" << "";
        QTest::newRow("installed") << prefix + "/lib/morvell" << "" << "" << prefix + "/share/applications/morvell.desktop";
        QTest::newRow("installed, earlier registration from a build folder")
            << prefix + "/lib/morvell" << "written" << "" << prefix + "/share/applications/morvell.desktop";
        QTest::newRow("installed, the user's own entry")
            << prefix + "/lib/morvell" << "own" << "own" << prefix + "/share/applications/morvell.desktop";
        QTest::newRow("folder named morvell without an installed entry") << "elsewhere/morvell" << "" << "written" << "";
    }
    void installedEntryIsUsed()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, userEntryBefore);
        QFETCH(QString, userEntryAfter);
        QFETCH(QString, installedEntry);
        QTemporaryDir root;
        const QString folder = root.filePath(programFolder);
        QVERIFY(QDir().mkpath(folder));
        // Removes any user entry left by an earlier test or row, because the path is shared.
        QFile::remove(DesktopEntryPath());
        const QByteArray ownEntry = "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %f\n";
        QString error;
        if (userEntryBefore == "written")
            QVERIFY2(WriteDesktopEntry("/old/build/bin/morvell", { "jpg" }, &error), qPrintable(error));
        if (userEntryBefore == "own") {
            QFile own(DesktopEntryPath());
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write(ownEntry);
        }
        const QByteArray installedText = "[Desktop Entry]\nType=Application\nName=Morvell!\n";
        if (!installedEntry.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(root.filePath(installedEntry)).absolutePath()));
            QFile installed(root.filePath(installedEntry));
            QVERIFY(installed.open(QIODevice::WriteOnly));
            installed.write(installedText);
        }
        // The installed entry is reported as a canonical path, and as a null string when none
        // applies.
        QCOMPARE(InstalledDesktopEntry(folder),
            installedEntry.isEmpty() ? QString() : QFileInfo(root.filePath(installedEntry)).canonicalFilePath());

        QVERIFY2(ProvideDesktopEntry(folder + "/morvell", { "jpg", "bmp" }, &error), qPrintable(error));
        QFile user(DesktopEntryPath());
        if (userEntryAfter.isEmpty()) {
            QVERIFY(!user.exists());
        } else {
            QVERIFY(user.open(QIODevice::ReadOnly));
            const QByteArray text = user.readAll();
            if (userEntryAfter == "own")
                QCOMPARE(text, ownEntry);
            else
                QVERIFY2(text.contains("\nExec=" + folder.toUtf8() + "/morvell %f\n"), text.constData());
        }
        if (!installedEntry.isEmpty()) {
            QFile installed(root.filePath(installedEntry));
            QVERIFY(installed.open(QIODevice::ReadOnly));
            // The suite's installed entry is read but never rewritten.
            QCOMPARE(installed.readAll(), installedText);
        }
    }
};

MORVELL_TEST_MAIN(TestCaptureEngine)
#include "test_capture_engine.moc"
