// Telling the desktop about a new wallpaper: which desktop is told how, the
// exact commands its tool gets for each style, and failures. Stand-in tools
// (desktop_tool_recorder) record their arguments; Xfce's real settings store
// runs on a private session bus.
#include "testenv.h"
#include "wallpaper.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// QTest data columns and QFETCH need these enum types registered as metatypes.
Q_DECLARE_METATYPE(TWallpaperMechanism)
Q_DECLARE_METATYPE(TWallpaperStyle)
Q_DECLARE_METATYPE(TWallpaperResult::Outcome)

namespace {
using Calls = QList<QStringList>;

// What a plasmashell script does to two desktops: one line per config
// write, "desktop:plugin:group:key=value".
QStringList PlasmaScriptWrites(const QString& script)
{
    // Runs the script against a small model of plasmashell scripting. desktops() returns two
    // desktops whose writeConfig appends a line to the global writes array, tagged with the
    // desktop's number, its wallpaperPlugin and its currentConfigGroup joined with slashes.
    QJSEngine engine;
    engine.evaluate(R"(
        var writes = [];
        function desktop(n) {
            return { wallpaperPlugin: "", currentConfigGroup: [],
                writeConfig: function(key, value) {
                    writes.push(n + ":" + this.wallpaperPlugin + ":" + this.currentConfigGroup.join("/")
                        + ":" + key + "=" + value);
                } };
        }
        function desktops() { return [desktop(0), desktop(1)]; }
    )");
    const QJSValue result = engine.evaluate(script);
    // A script that fails to parse or throws gives a single error line, so the caller's check on
    // the number of writes fails and prints it.
    if (result.isError())
        return { "error: " + result.toString() };
    // The writes come back in the order the script made them.
    return engine.globalObject().property("writes").toVariant().toStringList();
}

// Xfce's settings store on a bus of our own; xfconfd starts on demand and
// keeps its channels below configHome.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const QString& configHome)
    {
        // Removing configHome first lets xfconfd start from an empty store, which
        // xfceWithoutBackdropsIsAFailure relies on.
        QDir(configHome).removeRecursively();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME is set only for the daemon, so the services it starts keep their
        // settings below configHome and not in the user's own.
        environment.insert("XDG_CONFIG_HOME", configHome);
        m_daemon.setProcessEnvironment(environment);
        // --print-address=1 writes the bus address to standard output, and --nofork keeps the
        // daemon as this QProcess so the destructor can end it.
        m_daemon.start("dbus-daemon", { "--session", "--nofork", "--print-address=1" });
        // If the daemon does not start or print within ten seconds, the address stays empty and
        // running() reports false.
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            m_address = m_daemon.readLine().trimmed();
        // The old address is saved before this process's own is replaced, so D-Bus clients started
        // from here on reach the private bus, both the code under test and xfconf-query.
        m_saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
    }
    ~PrivateSessionBus()
    {
        // Puts the user's bus address back before stopping the daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_saved);
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }
    bool running() const { return !m_address.isEmpty(); }

private:
    QProcess m_daemon;
    QByteArray m_address;
    QByteArray m_saved;
};

// The xfconf channel that every query in these tests reads and writes.
const QString Channel = "xfce4-desktop";
} // namespace

class TestWallpaper : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    // Becomes the whole PATH for each test, so only the tools a row installs can be found.
    QString m_tools;
    QString m_picture;
    // PATH as it was before init replaced it; cleanup and the Xfce tests put it back.
    QByteArray m_savedPath;

    // Links the recorder into the tools folder under each name.
    void install(const QStringList& tools)
    {
        // The recorder is built next to the test binary. Each link gives it a tool's name, and the
        // recorded calls begin with that name.
        const QString recorder = QCoreApplication::applicationDirPath() + "/desktop_tool_recorder";
        for (const QString& tool : tools)
            QVERIFY(QFile::link(recorder, m_tools + "/" + tool));
    }
    void refuse(const QString& tool, int exitCode)
    {
        // A file exit-<tool> holding a number makes the recorder, run under that name, exit with
        // it; failuresAreReported expects it to print "<tool>: refused by the test" as well.
        QFile file(m_tools + "/exit-" + tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(exitCode));
    }
    Calls calls() const
    {
        Calls result;
        // Each call is one file in calls/, read in name order, and the expected lists take that to
        // be the order of the calls.
        const QDir folder(m_tools + "/calls");
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            QStringList words;
            // Arguments are split on NUL bytes, the one byte no argument can hold, so blanks and
            // quotes in the picture name survive.
            for (const QByteArray& word : file.readAll().split('\0'))
                words << QString::fromUtf8(word);
            result << words;
        }
        return result;
    }
    static QString xfconf(const QStringList& arguments)
    {
        QProcess process;
        // findExecutable searches the current PATH, so the real xfconf-query is found only after a
        // test restores m_savedPath.
        process.start(QStandardPaths::findExecutable("xfconf-query"), QStringList { "--channel", Channel } + arguments);
        process.waitForFinished(20000);
        // Only standard output is kept, trimmed of its newline.
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase()
    {
        // Saved here because init replaces PATH before every test.
        m_savedPath = qgetenv("PATH");
        // A name with a quote, a backslash and a blank: nothing may run it.
        m_picture = m_env.makeFolder("Windows") + "/it's \"a\\b\" ä.bmp";
    }
    void init()
    {
        m_tools = m_env.root() + "/tools";
        // A fresh folder for each test is needed because QFile::link will not replace an existing
        // file, and old exit files or call records would leak into the next row.
        QDir(m_tools).removeRecursively();
        QDir().mkpath(m_tools);
        // Only the tools this row links into the folder are on the PATH.
        qputenv("PATH", m_tools.toUtf8());
        SetWallpaperRunner({});
    }
    void cleanup()
    {
        qputenv("PATH", m_savedPath);
        // Each test sets its own desktop, and clearing it keeps one test's value out of the next.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    void desktopChoosesTheMechanism_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<TWallpaperMechanism>("expected");
        // Most rows install every tool, so only the desktop name decides.
        const QStringList all { "gsettings", "plasma-apply-wallpaperimage", "qdbus", "xfconf-query" };
        QTest::newRow("GNOME") << "GNOME" << all << TWallpaperMechanism::Gnome;
        // XDG_CURRENT_DESKTOP is a colon-separated list, and this row and the Budgie row match
        // because one entry is GNOME.
        QTest::newRow("Ubuntu's GNOME") << "ubuntu:GNOME" << all << TWallpaperMechanism::Gnome;
        // Unity also takes the GNOME mechanism.
        QTest::newRow("Unity") << "Unity" << all << TWallpaperMechanism::Gnome;
        QTest::newRow("Budgie") << "Budgie:GNOME" << all << TWallpaperMechanism::Gnome;
        // A known desktop without its own tool gives None, whatever else is installed.
        QTest::newRow("GNOME without gsettings")
            << "GNOME" << QStringList { "xfconf-query" } << TWallpaperMechanism::None;
        // The Plasma tool wins when both it and qdbus are present.
        QTest::newRow("Plasma with its tool") << "KDE" << all << TWallpaperMechanism::PlasmaTool;
        // Without the tool, qdbus6 alone is enough for the script.
        QTest::newRow("Plasma, qdbus6 only") << "KDE" << QStringList { "qdbus6" } << TWallpaperMechanism::PlasmaScript;
        // kde in small letters still counts as Plasma, and qdbus-qt5 serves as well as qdbus.
        QTest::newRow("Plasma, letter case")
            << "kde" << QStringList { "qdbus-qt5" } << TWallpaperMechanism::PlasmaScript;
        QTest::newRow("Plasma without tools") << "KDE" << QStringList { "gsettings" } << TWallpaperMechanism::None;
        QTest::newRow("Xfce") << "XFCE" << all << TWallpaperMechanism::Xfce;
        QTest::newRow("Xfce without xfconf") << "XFCE" << QStringList { "gsettings" } << TWallpaperMechanism::None;
        // A desktop with no mechanism gives None even though every tool is installed.
        QTest::newRow("unknown desktop") << "X-Cinnamon" << all << TWallpaperMechanism::None;
        QTest::newRow("not set") << "" << all << TWallpaperMechanism::None;
    }
    void desktopChoosesTheMechanism()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(TWallpaperMechanism, expected);
        install(installed);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        QCOMPARE(SessionWallpaperMechanism(), expected);
    }

    void toolsGetTheseArguments_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("refused"); // a tool that exits with 1
        QTest::addColumn<TWallpaperStyle>("style");
        QTest::addColumn<Calls>("expected"); // "<path>", "<uri>", "<script>" stand for what they say
        const QString schema = "org.gnome.desktop.background";
        // GNOME gets three calls in this order: the same URI for the light and the dark picture,
        // then the style as picture-options.
        const auto gnome = [&](const QString& options) {
            return Calls { { "gsettings", "set", schema, "picture-uri", "<uri>" },
                { "gsettings", "set", schema, "picture-uri-dark", "<uri>" },
                { "gsettings", "set", schema, "picture-options", options } };
        };
        QTest::newRow("GNOME centre") << "GNOME" << QStringList { "gsettings" } << "" << TWallpaperStyle::Centre
                                      << gnome("centered");
        QTest::newRow("GNOME stretch") << "GNOME" << QStringList { "gsettings" } << "" << TWallpaperStyle::Stretch
                                       << gnome("stretched");
        // Tiling goes to GNOME as the option wallpaper.
        QTest::newRow("GNOME tile") << "GNOME" << QStringList { "gsettings" } << "" << TWallpaperStyle::Tile
                                    << gnome("wallpaper");
        const QStringList plasma { "plasma-apply-wallpaperimage", "qdbus" };
        const auto apply = [](const QString& mode) {
            return QStringList { "plasma-apply-wallpaperimage", "--fill-mode", mode, "<path>" };
        };
        // The script is the fifth argument, after the service, the object path and the method.
        const QStringList script { "qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript",
            "<script>" };
        QTest::newRow("Plasma centre") << "KDE" << plasma << "" << TWallpaperStyle::Centre << Calls { apply("pad") };
        QTest::newRow("Plasma stretch") << "KDE" << plasma << "" << TWallpaperStyle::Stretch
                                        << Calls { apply("stretch") };
        QTest::newRow("Plasma tile") << "KDE" << plasma << "" << TWallpaperStyle::Tile << Calls { apply("tile") };
        QTest::newRow("Plasma through qdbus")
            << "KDE" << QStringList { "qdbus" } << "" << TWallpaperStyle::Tile << Calls { script };
        // A refused tool is followed by the script, and the result still counts as Applied.
        QTest::newRow("Plasma tool refuses, script takes over")
            << "KDE" << plasma << "plasma-apply-wallpaperimage" << TWallpaperStyle::Centre
            << Calls { apply("pad"), script };
        // Cinnamon runs nothing and reports NoMechanism, although gsettings is there.
        QTest::newRow("Cinnamon: nothing run")
            << "X-Cinnamon" << QStringList { "gsettings" } << "" << TWallpaperStyle::Centre << Calls {};
    }
    void toolsGetTheseArguments()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QString, refused);
        QFETCH(TWallpaperStyle, style);
        QFETCH(Calls, expected);
        install(installed);
        if (!refused.isEmpty())
            refuse(refused, 1);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        const TWallpaperResult result = TellDesktopWallpaper(m_picture, style);
        // An empty expected list means NoMechanism, and any list of calls means Applied, including
        // the one where the tool failed first.
        QCOMPARE(result.outcome, expected.isEmpty() ? TWallpaperResult::NoMechanism : TWallpaperResult::Applied);
        Calls recorded = calls();
        for (QStringList& call : recorded) {
            for (QString& word : call) {
                // The picture name is replaced so rows can be written without it. The exact path
                // becomes <path>, and a file: URL that decodes back to the path becomes <uri>; the
                // QUrl comparison means percent-encoding of the quote, backslash, blank and ä does
                // not matter. The script, known by its call to desktops(), becomes <script>.
                if (word == m_picture)
                    word = "<path>";
                else if (word.startsWith("file:") && QUrl(word).toLocalFile() == m_picture)
                    word = "<uri>";
                else if (word.contains("desktops()"))
                    word = "<script>";
            }
        }
        // Comparing whole lists checks both the order of the calls and that no extra tool ran.
        QCOMPARE(recorded, expected);
    }

    void plasmaScriptSetsEveryDesktop_data()
    {
        QTest::addColumn<TWallpaperStyle>("style");
        QTest::addColumn<int>("fillMode");
        QTest::newRow("centre: pad") << TWallpaperStyle::Centre << 6;
        QTest::newRow("stretch") << TWallpaperStyle::Stretch << 0;
        QTest::newRow("tile") << TWallpaperStyle::Tile << 3;
    }
    void plasmaScriptSetsEveryDesktop()
    {
        QFETCH(TWallpaperStyle, style);
        QFETCH(int, fillMode);
        install({ "qdbus" });
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        // The file name would close the script's string and run code if it
        // were pasted in as it is.
        const QString path = m_env.makeFolder("Windows") + "/x\"); writes.push(\"injected\"); (\"'.bmp";
        // With only qdbus installed, the script is the one call made.
        QCOMPARE(TellDesktopWallpaper(path, style).outcome, TWallpaperResult::Applied);
        const Calls recorded = calls();
        QCOMPARE(recorded.size(), 1);
        // value(4) is the script, and running it through the model shows what plasmashell would be
        // told.
        const QStringList writes = PlasmaScriptWrites(recorded[0].value(4));
        // Two desktops times Image and FillMode gives four writes; an injected push would make
        // five, and a broken quote one error line.
        QCOMPARE(writes.size(), 4);
        for (int desktop = 0; desktop < 2; ++desktop) {
            // Each desktop is written through the org.kde.image plugin and its
            // Wallpaper/org.kde.image/General group.
            const QString prefix = QString("%1:org.kde.image:Wallpaper/org.kde.image/General:").arg(desktop);
            // Writes alternate per desktop, with the image at the even index and its fill mode
            // right after it.
            const QString image = writes[desktop * 2];
            QVERIFY2(image.startsWith(prefix + "Image="), qPrintable(image));
            // mid() skips the prefix and the six characters of "Image=", and the URL must decode
            // back to the quoted path exactly.
            QCOMPARE(QUrl(image.mid(prefix.size() + 6)).toLocalFile(), path);
            QCOMPARE(writes[desktop * 2 + 1], prefix + "FillMode=" + QString::number(fillMode));
        }
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QStringList>("named"); // tools the message names
        QTest::newRow("gsettings") << "GNOME" << QStringList { "gsettings" } << QStringList { "gsettings" }
                                   << QStringList { "gsettings" };
        QTest::newRow("Plasma tool, no qdbus")
            << "KDE" << QStringList { "plasma-apply-wallpaperimage" } << QStringList { "plasma-apply-wallpaperimage" }
            << QStringList { "plasma-apply-wallpaperimage" };
        // When both the tool and the script fail, the message names both.
        QTest::newRow("Plasma tool and script") << "KDE" << QStringList { "plasma-apply-wallpaperimage", "qdbus6" }
                                                << QStringList { "plasma-apply-wallpaperimage", "qdbus6" }
                                                << QStringList { "plasma-apply-wallpaperimage", "qdbus6" };
        QTest::newRow("xfconf-query") << "XFCE" << QStringList { "xfconf-query" } << QStringList { "xfconf-query" }
                                      << QStringList { "xfconf-query" };
    }
    void failuresAreReported()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, named);
        install(installed);
        // Exit code 3 lets the message check tell these failures from the ones in
        // toolsGetTheseArguments.
        for (const QString& tool : refused)
            refuse(tool, 3);
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        const TWallpaperResult result = TellDesktopWallpaper(m_picture, TWallpaperStyle::Stretch);
        QCOMPARE(result.outcome, TWallpaperResult::Failed);
        // ApplyDesktopWallpaper reports the same failure as false.
        QVERIFY(!ApplyDesktopWallpaper(m_picture, TWallpaperStyle::Stretch));
        for (const QString& tool : named) {
            // Each message carries the tool, its exit code and what the tool printed.
            QVERIFY2(result.errorText.contains(tool + " failed (exit code 3): " + tool + ": refused by the test"),
                qPrintable(result.errorText));
        }
    }

    void xfceStoreTakesEveryBackdrop_data()
    {
        QTest::addColumn<TWallpaperStyle>("style");
        QTest::addColumn<QString>("imageStyle");
        QTest::newRow("centre") << TWallpaperStyle::Centre << "1";
        QTest::newRow("tile") << TWallpaperStyle::Tile << "2";
        QTest::newRow("stretch") << TWallpaperStyle::Stretch << "3";
    }
    void xfceStoreTakesEveryBackdrop()
    {
        QFETCH(TWallpaperStyle, style);
        QFETCH(QString, imageStyle);
        // These tests need the real xfconf-query, so the full PATH comes back.
        qputenv("PATH", m_savedPath);
        QVERIFY2(!QStandardPaths::findExecutable("xfconf-query").isEmpty(),
            "xfconf-query is not installed (scripts/install-deps installs it)");
        // A private bus with an emptied store under the test root, on which xfconfd starts on
        // demand.
        PrivateSessionBus bus(m_env.root() + "/xfconf");
        QVERIFY(bus.running());
        // Backdrops on different monitors and workspaces, each with an old last-image, and every
        // one must take the new picture.
        const QStringList backdrops { "/backdrop/screen0/monitorVirtual1/workspace0",
            "/backdrop/screen0/monitorVirtual1/workspace3", "/backdrop/screen0/monitorHDMI-2/workspace0" };
        for (const QString& backdrop : backdrops)
            xfconf({ "--property", backdrop + "/last-image", "--create", "--type", "string", "--set", "/old.png" });
        // One backdrop has a style already, of its own type; the others get one.
        xfconf({ "--property", backdrops[0] + "/image-style", "--create", "--type", "int", "--set", "5" });
        // Two properties that must stay as they are: a bool under /backdrop that is no backdrop,
        // and a last-image outside /backdrop.
        xfconf({ "--property", "/backdrop/single-workspace-mode", "--create", "--type", "bool", "--set", "true" });
        xfconf({ "--property", "/desktop-icons/last-image", "--create", "--type", "string", "--set", "/icons.png" });
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");

        const TWallpaperResult result = TellDesktopWallpaper(m_picture, style);
        // errorText is printed when this check fails.
        QVERIFY2(result.outcome == TWallpaperResult::Applied, qPrintable(result.errorText));
        for (const QString& backdrop : backdrops) {
            QCOMPARE(xfconf({ "--property", backdrop + "/last-image" }), m_picture);
            // The backdrop that already had an int style of 5 and the two without a style all end
            // with the row's style.
            QCOMPARE(xfconf({ "--property", backdrop + "/image-style" }), imageStyle);
        }
        // Only last-image properties below /backdrop change.
        QCOMPARE(xfconf({ "--property", "/desktop-icons/last-image" }), QString("/icons.png"));
        QCOMPARE(xfconf({ "--property", "/backdrop/single-workspace-mode" }), QString("true"));
    }

    void xfceWithoutBackdropsIsAFailure()
    {
        qputenv("PATH", m_savedPath);
        QVERIFY2(!QStandardPaths::findExecutable("xfconf-query").isEmpty(),
            "xfconf-query is not installed (scripts/install-deps installs it)");
        // Nothing is created in the emptied store, so there is no backdrop to set.
        PrivateSessionBus bus(m_env.root() + "/xfconf");
        QVERIFY(bus.running());
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");
        const TWallpaperResult result = TellDesktopWallpaper(m_picture, TWallpaperStyle::Centre);
        QCOMPARE(result.outcome, TWallpaperResult::Failed);
        QVERIFY2(result.errorText.contains("no last-image property"), qPrintable(result.errorText));
    }
};

MORVELL_TEST_MAIN(TestWallpaper)
#include "test_wallpaper.moc"
