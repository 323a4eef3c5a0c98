// The player's run-time folder as the build leaves it beside the designer: a
// copy outside the build tree finds every library in itself and starts on an
// X server, loading its Qt plugins and the picture-type library from the
// copy; it carries nothing the player never loads.
#include "designerfixture.h"
#include "help.h"
#include "paths.h"
#include "playerruntime.h"
#include "testenv.h"
#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QString ReadSettingsFile(const QString& path, const QString& key)
{
    return QSettings(path, QSettings::IniFormat).value(key).toString();
}

// The libraries a process has mapped, from /proc.
QString MappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

// The names of an ELF file's sections ("" entries for a file that is none).
QStringList ElfSectionNames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(64);
    if (head.size() < 64 || !head.startsWith("\x7f" "ELF") || head[4] != 2 || head[5] != 1)
        return {}; // not a 64-bit little-endian ELF file
    const auto number = [](const QByteArray& bytes, qsizetype at, int size) {
        quint64 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(bytes[at + i]);
        return value;
    };
    const quint64 tableAt = number(head, 0x28, 8);
    const int entrySize = int(number(head, 0x3A, 2));
    const int count = int(number(head, 0x3C, 2));
    const int namesIndex = int(number(head, 0x3E, 2));
    if (!file.seek(qint64(tableAt)))
        return {};
    const QByteArray table = file.read(qint64(entrySize) * count);
    if (table.size() < qint64(entrySize) * count || namesIndex >= count)
        return {};
    const qsizetype namesEntry = qsizetype(namesIndex) * entrySize;
    if (!file.seek(qint64(number(table, namesEntry + 0x18, 8))))
        return {};
    const QByteArray names = file.read(qint64(number(table, namesEntry + 0x20, 8)));
    QStringList result;
    for (int i = 0; i < count; ++i) {
        const qsizetype nameAt = qsizetype(number(table, qsizetype(i) * entrySize, 4));
        result.append(QString::fromLatin1(names.mid(nameAt).constData()));
    }
    return result;
}

// A show folder's "Pictures" with one picture.
void MakeShowPictures(const QString& showFolder)
{
    const QString pictures = showFolder + "/Pictures";
    QVERIFY(QDir().mkpath(pictures));
    MakePicture(pictures + "/a.bmp", 64, 48);
    QFile order(pictures + "/rozar.ord");
    QVERIFY(order.open(QIODevice::WriteOnly));
    order.write("a.bmp\r\n");
}
} // namespace

class TestForsshow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A copy away from the build folder, so nothing there can help it.
        QVERIFY(m_copy.isValid());
        QVERIFY2(!m_copy.path().startsWith(QFileInfo(ProgramFolder()).canonicalPath()), qPrintable(m_copy.path()));
        QString error;
        QVERIFY2(CopyPlayerRuntime(ProgramFolder(), m_copy.path(), &error), qPrintable(error));
        QVERIFY(QFileInfo(m_copy.path() + "/plaviso").isExecutable());
    }

    void copyHoldsPlayerPluginsAndSettings()
    {
        const QString copy = m_copy.path();
        for (const char* file : { "qt.conf", "lib/plugins/platforms/libqxcb.so",
                 "lib/plugins/xcbglintegrations/libqxcb-glx-integration.so", "lib/plugins/multimedia/libgstreamermediaplugin.so",
                 "lib/libQt6Core.so.6", "lib/libQt6Widgets.so.6", "lib/libQt6Multimedia.so.6" })
            QVERIFY2(QFileInfo::exists(copy + "/" + file), file);
        // Plugins a player on a desktop never loads.
        for (const char* file : { "lib/plugins/platforms/libqoffscreen.so",
                 "lib/plugins/xcbglintegrations/libqxcb-egl-integration.so" })
            QVERIFY2(!QFileInfo::exists(copy + "/" + file), file);
        QVERIFY(QFileInfo::exists(copy + "/" + PlayerRuntimeMarkerPath()));
        // Base system libraries are left to the system.
        for (const char* file : { "libc.so.6", "libstdc++.so.6", "libX11.so.6" }) {
            QVERIFY2(!QFileInfo::exists(copy + "/" + file), file);
            QVERIFY2(!QFileInfo::exists(copy + "/lib/" + file), file);
        }
    }

    // Beside "Pictures" stand only the player, its settings for Qt, its
    // splash page, the help and the library folder: no loose libraries.
    void showFolderTopHoldsNoLibraries()
    {
        const QStringList top = QDir(m_copy.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : top)
            QVERIFY2(!name.contains(".so") && name != "plugins", qPrintable(top.join(' ')));
        QVERIFY(top.contains("plaviso") && top.contains("lib") && top.contains("qt.conf"));
        QCOMPARE(ReadSettingsFile(m_copy.path() + "/qt.conf", "Paths/Plugins"), QString("lib/plugins"));
    }

    // Every show starts with the splash page: a plain page that runs no
    // script and fetches nothing.
    void showFolderCarriesThePlainSplashPage()
    {
        QFile page(m_copy.path() + "/morvell_splash.htm");
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll()).toLower();
        QVERIFY(text.contains("<body"));
        for (const char* forbidden : { "<script", "javascript:", "http:", "https:", "<iframe", "<object", "src=" })
            QVERIFY2(!text.contains(forbidden), forbidden);
    }

    // A built show carries no debug information: the player and every
    // library the build made are stripped (the system's come stripped).
    void copyCarriesNoDebugInformation()
    {
        QVERIFY(ElfSectionNames(m_copy.path() + "/plaviso").contains(".text"));
        QDirIterator files(m_copy.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QStringList sections = ElfSectionNames(path);
            QVERIFY2(sections.filter(QRegularExpression("^\\.debug_")).isEmpty(),
                qPrintable(path + ": " + sections.join(' ')));
        }
    }

    // The help the player opens is in the show folder.
    void copyCarriesThePlayersHelp()
    {
        QString error;
        const QUrl page = FindHelpTopic(m_copy.path() + "/morvell.chm", "tutviewshow.htm", &error);
        QVERIFY2(page.isValid(), qPrintable(error));
        QVERIFY(page.toLocalFile().startsWith(m_copy.path() + "/morvell.chm/"));
    }

    void copyFindsEveryLibrary()
    {
        const QString ldd = QStandardPaths::findExecutable("ldd");
        QVERIFY2(!ldd.isEmpty(), "ldd (the C library's own tool) is missing");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LD_LIBRARY_PATH");
        process.setProcessEnvironment(environment);
        process.start(ldd, { m_copy.path() + "/plaviso" });
        QVERIFY(process.waitForFinished(30000));
        const QString listing = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(!listing.contains("not found"), qPrintable(listing));
        // The suite's own choice of libraries comes from the copy.
        for (const char* library : { "libQt6Core.so.6", "libQt6Gui.so.6", "libicuuc.so" })
            QVERIFY2(listing.contains(QRegularExpression(
                         QString("%1[^ ]* => %2/")
                             .arg(QRegularExpression::escape(library), QRegularExpression::escape(m_copy.path() + "/lib")))),
                qPrintable(QString(library) + "\n" + listing));
    }

    void copyStartsAndLoadsItsOwnPlugin()
    {
        MakeShowPictures(m_copy.path());
        QProcess player;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("LD_LIBRARY_PATH");
        environment.remove("QT_PLUGIN_PATH");
        MORVELL_START_XVFB(m_server);
        const QProcessEnvironment screen = m_server.Environment();
        for (const QString& name : screen.keys())
            environment.insert(name, screen.value(name));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(m_copy.path() + "/plaviso", {});
        QVERIFY2(player.waitForStarted(10000), qPrintable(player.errorString()));

        const QString plugin = m_copy.path() + "/lib/plugins/platforms/libqxcb.so";
        QDeadlineTimer deadline(20000);
        QString mapped;
        while (!deadline.hasExpired() && player.state() == QProcess::Running) {
            mapped = MappedFiles(player.processId());
            if (mapped.contains(plugin))
                break;
            QTest::qWait(100);
        }
        const bool running = player.state() == QProcess::Running;
        player.terminate();
        if (!player.waitForFinished(10000)) {
            player.kill();
            player.waitForFinished(5000);
        }
        QVERIFY2(running, "the player ended on its own");
        QVERIFY2(mapped.contains(plugin), qPrintable(mapped));
        QVERIFY(mapped.contains(m_copy.path() + "/lib/libQt6Widgets.so.6"));
        // The picture-type library the designer gathers is the player's own.
        QVERIFY(mapped.contains(m_copy.path() + "/" + PlayerRuntimeMarkerPath()));
    }

private:
    XvfbServer m_server;
    QTemporaryDir m_copy { QDir::tempPath() + "/forsshow-copy-XXXXXX" };
};

MORVELL_TEST_MAIN(TestForsshow)
#include "test_designer_forsshow.moc"
