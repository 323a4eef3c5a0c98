// The kestrum program itself, started as a second process: found by its
// caption, asking the launcher for its place, reading its show file argument,
// and ending when the launcher closes it.
#include "designerfixture.h"
#include "designermessages.h"
#include "paths.h"
#include "testenv.h"
#include "windowbus.h"

#include <QProcess>
#include <QWidget>

namespace {
class Designer {
public:
    explicit Designer(const QStringList& arguments)
    {
        m_process.setProgram(ProgramFolder() + QStringLiteral("kestrum"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start();
        m_process.waitForStarted();
    }
    ~Designer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool running()
    {
        m_process.waitForFinished(0);
        return m_process.state() != QProcess::NotRunning;
    }
    WindowHandle window()
    {
        return WaitForWindow(QLatin1String(DesignerCaption), 20000, [this] { return running(); });
    }
    // Closes it as the launcher does and waits for the program to end.
    bool closeAndWait()
    {
        const WindowHandle handle = window();
        if (!handle.IsValid() || !SendMessage(handle, WM_CLOSE, 0, 0))
            return false;
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

QString StoredValue(const QString& name)
{
    return DesignerKey(false).ReadString(QString(), name, "<missing>");
}
} // namespace

class TestDesignerProgram : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsStore(); }

    void startsWithShowFileAndEndsOnLaunchersClose()
    {
        ScratchFolder scratch;
        const QString pics = scratch.folder("my pictures");
        MakePicture(pics + "/a.bmp");
        const QString show = WriteShowFile(scratch.file("holiday show.ssh"), { pics + "/a.bmp" });
        Designer designer({ show });
        QVERIFY(designer.window().IsValid());
        // The first activation read the show and stored its picture folder.
        QTRY_COMPARE_WITH_TIMEOUT(StoredValue("Picture Directory"), pics + "/", 20000);
        QVERIFY(designer.closeAndWait());
        QCOMPARE(StoredValue("Show wizard"), QStringLiteral("1"));
    }

    void asksLauncherForItsPlace()
    {
        QWidget launcher;
        launcher.setWindowTitle(QLatin1String(LauncherCaption));
        QList<quint32> received;
        WindowBus::Attach(&launcher)->SetMessageHandler([&received](const WindowMessage& message) {
            received.append(message.Message);
            return std::optional<qint64>(0);
        });
        Designer designer({});
        QVERIFY(designer.window().IsValid());
        QTRY_VERIFY_WITH_TIMEOUT(received.contains(WM_DOCK_REQUEST), 20000);
        QVERIFY(designer.closeAndWait());
    }
};

MORVELL_TEST_MAIN(TestDesignerProgram)
#include "test_designer_program.moc"
