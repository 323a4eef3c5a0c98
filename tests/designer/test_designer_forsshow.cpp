// The player's run-time folder as the build leaves it beside the designer: a
// copy outside the build tree finds every library in itself and starts,
// loading its Qt plugins from the copy.
#include "designerfixture.h"
#include "paths.h"
#include "playerruntime.h"
#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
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
        for (const char* file : { "qt.conf", "lib/plugins/platforms/libqxcb.so", "lib/plugins/platforms/libqoffscreen.so",
                 "lib/libQt6Core.so.6", "lib/libQt6Widgets.so.6", "lib/libQt6Multimedia.so.6" })
            QVERIFY2(QFileInfo::exists(copy + "/" + file), file);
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
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(m_copy.path() + "/plaviso", {});
        QVERIFY2(player.waitForStarted(10000), qPrintable(player.errorString()));

        const QString plugin = m_copy.path() + "/lib/plugins/platforms/libqoffscreen.so";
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
    }

private:
    QTemporaryDir m_copy { QDir::tempPath() + "/forsshow-copy-XXXXXX" };
};

MORVELL_TEST_MAIN(TestForsshow)
#include "test_designer_forsshow.moc"
