// The install rule: installs into a temporary prefix, checks the installed
// tree (programs, their libraries and files, links, desktop entries, MIME
// type, icon, nothing of the tests, stripped binaries with a relative run
// path), then moves the prefix elsewhere and starts the installed launcher
// through its link on a private X server, with the source and build folders
// hidden from it, and sees its window and its hint.
#include "messagebus.h"
#include "runtool.h"
#include "testenv.h"
#include "windowmessages.h"
#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
const QString BuildFolder = QStringLiteral(MORVELL_BUILD_DIR);
const QString SourceFolder = QStringLiteral(MORVELL_SOURCE_DIR);
const QStringList Programs { "morvell", "kestrum", "plaviso", "dunmere", "snapgrab" };

// Every file and link below folder, as paths relative to it.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool IsElf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f" "ELF", 4);
}

// The names of the top-level X windows with a title.
QStringList WindowNames(const QProcessEnvironment& display)
{
    QProcess tree;
    tree.setProcessEnvironment(display);
    tree.start(QStringLiteral("xwininfo"), { "-root", "-tree" });
    tree.waitForFinished(10000);
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(tree.readAllStandardOutput()).split(u'\n')) {
        const qsizetype open = line.indexOf(QLatin1String(" \""));
        const qsizetype close = line.indexOf(QLatin1String("\":"), open + 2);
        if (open >= 0 && close > open)
            names.append(line.mid(open + 2, close - open - 2));
    }
    return names;
}
// A window of that caption; Qt adds " — <application name>" to the X title.
bool HasWindow(const QStringList& names, const QString& caption)
{
    for (const QString& name : names)
        if (name == caption || name.startsWith(caption + QStringLiteral(" \u2014 ")))
            return true;
    return false;
}
} // namespace

class TestInstall : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    XvfbServer m_server;
    QTemporaryDir m_dir;
    QString m_prefix;
    QString m_programs; // <prefix>/lib/morvell

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_prefix = m_dir.filePath("prefix");
        m_programs = m_prefix + "/lib/morvell";
        // Only the suite's component: the install writes its own list of
        // files, and a user's list from make install stays as it is.
        const Run install = RunTool(QStringLiteral("cmake"),
            { "--install", BuildFolder, "--prefix", m_prefix, "--component", "morvell" }, 240000);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void programsAndLinks()
    {
        for (const QString& program : Programs) {
            const QFileInfo installed(m_programs + "/" + program);
            QVERIFY2(installed.isFile() && installed.isExecutable(), qPrintable(installed.filePath()));
            const QFileInfo link(m_prefix + "/bin/" + program);
            QVERIFY2(link.isSymLink(), qPrintable(link.filePath()));
            QCOMPARE(QFile::symLinkTarget(link.filePath()), installed.canonicalFilePath());
            // Relative, so the tree can be moved.
            char target[4096] = {};
            QVERIFY(readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1) > 0);
            QCOMPARE(QString::fromLocal8Bit(target), "../lib/morvell/" + program);
        }
        QCOMPARE(QDir(m_prefix + "/bin").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            QStringList({ "dunmere", "kestrum", "morvell", "plaviso", "snapgrab" }));
    }

    // The programs' folder holds the programs, their two libraries, the web
    // view's module and the
    // files they read, and nothing else: no test program, helper or fixture.
    void programFolderHoldsWhatTheProgramsRead()
    {
        QStringList expected = Programs;
        for (const QString library : { "libqbsdll58.so", "libmorvellbits.so" })
            for (const QString& name : QDir(BuildFolder + "/bin").entryList({ library + ".*" }, QDir::Files))
                expected.append(name);
        expected.append("libmorvellwebengine.so"); // a module: no versioned names
        const QString shipped = SourceFolder + "/launcher/shipped";
        for (const QString& file : FilesBelow(shipped)) {
            expected.append(file);
            QVERIFY2(ReadFile(m_programs + "/" + file) == ReadFile(shipped + "/" + file), qPrintable(file));
        }
        expected.append("morvell_splash.htm");
        // The folders this install made, for make uninstall.
        expected.append("install-folders.txt");
        QCOMPARE(ReadFile(m_programs + "/morvell_splash.htm"), ReadFile(SourceFolder + "/player/splash/morvell_splash.htm"));
        // The player's run-time folder as the build assembled it.
        const QStringList forsshow = FilesBelow(BuildFolder + "/bin/forsshow");
        QVERIFY(forsshow.contains("plaviso"));
        for (const QString& file : forsshow)
            expected.append("forsshow/" + file);
        expected.sort();

        QStringList installed = FilesBelow(m_programs);
        QCOMPARE(installed, expected);
        for (const QString& file : installed)
            QVERIFY2(!file.contains("test") && !file.contains("standin") && !file.contains("driver"), qPrintable(file));
        QVERIFY(QFileInfo(m_programs + "/forsshow/plaviso").isExecutable());
    }

    // Stripped, and finding their libraries beside themselves: no run path
    // names the build folder or any other absolute folder.
    void binariesAreStrippedWithARelativeRunPath()
    {
        QStringList binaries;
        for (const QString& file : FilesBelow(m_programs))
            if (!file.startsWith("forsshow/lib/") && IsElf(m_programs + "/" + file))
                binaries.append(file);
        QVERIFY2(binaries.size() >= Programs.size() + 3, qPrintable(binaries.join(' '))); // and two libraries, the show's player
        for (const QString& binary : binaries) {
            const QString path = m_programs + "/" + binary;
            const Run sections = RunTool("readelf", { "-S", "-W", path });
            QCOMPARE(sections.exitCode, 0);
            QVERIFY2(!sections.output.contains(".debug_info") && !sections.output.contains(" .symtab "),
                qPrintable(binary + " is not stripped"));
            const Run dynamic = RunTool("readelf", { "-d", "-W", path });
            QCOMPARE(dynamic.exitCode, 0);
            QVERIFY2(!dynamic.output.contains(BuildFolder), qPrintable(binary + " names the build folder"));
            const QRegularExpression runPath(QStringLiteral("\\((?:RUNPATH|RPATH)\\)\\s+Library r(?:un)?path: \\[([^\\]]*)\\]"));
            const QRegularExpressionMatch match = runPath.match(dynamic.output);
            if (binary.endsWith(".so") || binary.contains(".so."))
                continue; // the libraries' own run path is $ORIGIN or none
            QVERIFY2(match.hasMatch(), qPrintable(binary + " has no run path"));
            for (const QString& entry : match.captured(1).split(u':'))
                QVERIFY2(entry.startsWith("$ORIGIN"), qPrintable(binary + ": " + entry));
        }
    }

    void desktopEntriesAreValid_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("launcher") << "morvell.desktop" << "morvell" << "image/jpeg;image/tiff;image/bmp;";
        QTest::newRow("show designer") << "kestrum.desktop" << "kestrum" << "application/x-morvell-show;";
        QTest::newRow("screen capture") << "snapgrab.desktop" << "snapgrab" << "";
    }
    void desktopEntriesAreValid()
    {
        QFETCH(QString, entry);
        QFETCH(QString, program);
        QFETCH(QString, mimeType);
        const QString path = m_prefix + "/share/applications/" + entry;
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        const Run validate = RunTool("desktop-file-validate", { path });
        QVERIFY2(validate.exitCode == 0 && validate.output.trimmed().isEmpty(), qPrintable(validate.output));
        const QString text = QString::fromUtf8(ReadFile(path));
        QVERIFY2(text.contains("\nExec=" + m_prefix + "/bin/" + program), qPrintable(text));
        QVERIFY(text.contains("\nIcon=morvell\n"));
        if (!mimeType.isEmpty())
            QVERIFY2(text.contains(QRegularExpression("\nMimeType=[^\n]*" + QRegularExpression::escape(mimeType))),
                qPrintable(text));
    }

    // Show files have their MIME type in the installed prefix's database.
    void showFilesHaveTheirType()
    {
        const QString globs = QString::fromUtf8(ReadFile(m_prefix + "/share/mime/globs2"));
        QVERIFY2(globs.contains("application/x-morvell-show:*.ssh"), qPrintable(globs));
    }

    void iconInTheHicolorTheme()
    {
        const QString theme = m_prefix + "/share/icons/hicolor";
        QCOMPARE(ReadFile(theme + "/scalable/apps/morvell.svg"),
            ReadFile(SourceFolder + "/platform/widgets/icons/apps/morvell.svg"));
        for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
            const QImage icon(QStringLiteral("%1/%2x%2/apps/morvell.png").arg(theme).arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
            // Drawn, not blank.
            QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() > 0);
        }
    }

    // Last: the prefix is moved away from where it was installed, and the
    // launcher starts from there through its link with the source and build
    // folders hidden by an empty file system mounted over them.
    void movedLauncherStartsWithItsHint()
    {
        MORVELL_START_XVFB(m_server);
        const QString moved = m_dir.filePath("elsewhere/suite");
        QVERIFY(QDir().mkpath(m_dir.filePath("elsewhere")));
        QVERIFY(QDir().rename(m_prefix, moved));
        const QString program = moved + "/bin/morvell";

        QStringList hidden { SourceFolder };
        if (!QDir::cleanPath(BuildFolder).startsWith(QDir::cleanPath(SourceFolder) + "/"))
            hidden.append(BuildFolder);
        QStringList unshare { "--mount" };
        if (geteuid() != 0)
            unshare.append("--map-root-user");
        QProcessEnvironment environment = m_server.Environment();
        for (const char* name : { "LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH" })
            environment.remove(QLatin1String(name));
        QProcess launcher;
        launcher.setProcessEnvironment(environment);
        launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Inside the new mount namespace cover_then_run covers the folders,
        // then becomes the launcher; unshare replaces itself too, so the
        // process is the launcher's.
        const QString coverThenRun = QCoreApplication::applicationDirPath() + "/cover_then_run";
        launcher.start("unshare", unshare + QStringList { coverThenRun, program } + hidden);
        QVERIFY(launcher.waitForStarted());

        QStringList names;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && launcher.state() == QProcess::Running) {
            names = WindowNames(m_server.Environment());
            if (HasWindow(names, "Morvell! launcher") && HasWindow(names, "Morvell! Hint"))
                break;
            QTest::qWait(200);
        }
        const QString maps = QString::fromLocal8Bit(ReadFile(QStringLiteral("/proc/%1/maps").arg(launcher.processId())));
        const bool running = launcher.state() == QProcess::Running;
        launcher.terminate();
        if (!launcher.waitForFinished(10000)) {
            launcher.kill();
            launcher.waitForFinished(5000);
        }
        QVERIFY2(running, qPrintable("the launcher ended: " + QString::number(launcher.exitCode())));
        QVERIFY2(HasWindow(names, "Morvell! launcher"), qPrintable(names.join(" | ")));
        QVERIFY2(HasWindow(names, "Morvell! Hint"), qPrintable(names.join(" | ")));
        // Its library came from the moved tree.
        QVERIFY2(maps.contains(moved + "/lib/morvell/libqbsdll58.so"), qPrintable(maps.left(2000)));
        QVERIFY(!maps.contains(BuildFolder));
        // The web engine is loaded only when a window first shows a web page.
        QVERIFY2(!maps.contains("libQt6WebEngineCore") && !maps.contains("libmorvellwebengine"), qPrintable(maps.left(2000)));
        // Nor are FTP's, the scanners' and the secret store's libraries.
        for (const char* library : { "libcurl.so", "libsane.so", "libsecret-1.so" })
            QVERIFY2(!maps.contains(QLatin1String(library)), library);
        QVERIFY(QDir().rename(moved, m_prefix));
    }

    // make uninstall's script, over the list of files this install wrote:
    // a prefix that held only the suite is left empty, caches included.
    void uninstallLeavesAPrivatePrefixEmpty()
    {
        const QString manifest = BuildFolder + "/install_manifest_morvell.txt";
        QVERIFY(QFileInfo::exists(manifest));
        // The install told the desktop's caches, which the uninstall made
        // again.
        QVERIFY(QFileInfo::exists(m_prefix + "/share/mime/mime.cache"));
        const Run uninstall = RunTool("cmake", { "-DMANIFEST=" + manifest, "-P", SourceFolder + "/cmake/Uninstall.cmake" });
        QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.output));
        QVERIFY(QFileInfo(m_prefix).isDir());
        QDirIterator left(m_prefix, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        QStringList leftOver;
        while (left.hasNext())
            leftOver.append(QDir(m_prefix).relativeFilePath(left.next()));
        QVERIFY2(leftOver.isEmpty(), qPrintable(leftOver.join(u' ')));
    }

    // Installed beside another program into a prefix such as ~/.local or
    // /usr/local, and uninstalled: the folders that were there stay, even
    // empty ones, and the caches stay, refreshed, naming only the other
    // program.
    void uninstallKeepsASharedPrefixsFoldersAndCaches()
    {
        const QString shared = m_dir.filePath("shared");
        for (const char* folder : { "bin", "share/applications", "share/mime/packages", "share/icons/hicolor" })
            QVERIFY(QDir().mkpath(shared + "/" + folder));
        QFile entry(shared + "/share/applications/other.desktop");
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=text/x-other;\n");
        entry.close();
        QFile type(shared + "/share/mime/packages/other.xml");
        QVERIFY(type.open(QIODevice::WriteOnly));
        type.write("<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                   "<mime-type type=\"text/x-other\"><comment>Other</comment><glob pattern=\"*.oth\"/></mime-type>"
                   "</mime-info>\n");
        type.close();
        QCOMPARE(RunTool("update-mime-database", { shared + "/share/mime" }).exitCode, 0);
        QCOMPARE(RunTool("update-desktop-database", { shared + "/share/applications" }).exitCode, 0);

        const Run install = RunTool(QStringLiteral("cmake"),
            { "--install", BuildFolder, "--prefix", shared, "--component", "morvell" }, 240000);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        QVERIFY(QString::fromUtf8(ReadFile(shared + "/share/mime/globs2")).contains("application/x-morvell-show"));
        QVERIFY(QString::fromUtf8(ReadFile(shared + "/share/applications/mimeinfo.cache")).contains("kestrum.desktop"));

        const Run uninstall = RunTool("cmake",
            { "-DMANIFEST=" + BuildFolder + "/install_manifest_morvell.txt", "-P", SourceFolder + "/cmake/Uninstall.cmake" });
        QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.output));
        for (const QString& file : FilesBelow(shared))
            QVERIFY2(!file.contains("morvell") && !file.contains("kestrum") && !file.contains("snapgrab"), qPrintable(file));
        QVERIFY(QFileInfo(shared + "/bin").isDir());
        QVERIFY(QFileInfo(shared + "/share/icons/hicolor").isDir());
        QVERIFY(!QFileInfo::exists(shared + "/lib"));
        QVERIFY(!QFileInfo::exists(shared + "/share/icons/hicolor/48x48"));
        const QString globs = QString::fromUtf8(ReadFile(shared + "/share/mime/globs2"));
        QVERIFY2(globs.contains("text/x-other:*.oth") && !globs.contains("x-morvell-show"), qPrintable(globs));
        const QString cache = QString::fromUtf8(ReadFile(shared + "/share/applications/mimeinfo.cache"));
        QVERIFY2(cache.contains("text/x-other=other.desktop") && !cache.contains("kestrum"), qPrintable(cache));
    }
};

MORVELL_TEST_MAIN(TestInstall)
#include "test_install.moc"
