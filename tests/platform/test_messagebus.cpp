/*
 * Exercises the cross-process window message bus against the helper program bus_peer. The test
 * starts bus_peer beside itself with one window per caption argument, and bus_peer reports what
 * reaches it as lines on its standard output. Peer owns that process and turns its output into
 * lines the tests can wait for. TestWindow is a widget of this process, attached to the bus, that
 * records each message number reaching it. Each test finds a window by caption, then posts, sends
 * or broadcasts to it and checks the result, the peer's printed lines or the local record. Posted
 * messages are expected to arrive later through the event loop, while a send returns the window's
 * answer as its result.
 */
#include "busdirectory.h"
#include "buspeer.h"
#include "messagebus.h"
#include "testenv.h"
#include "windowbus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QWidget>
#include <csignal>

namespace {
// The helper program bus_peer, started beside this test.
class Peer {
public:
    // Starts the peer with the captions as its arguments and blocks until it runs; its stderr is
    // forwarded to this test's, while its stdout stays readable for lines().
    explicit Peer(const QStringList& captions)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/bus_peer"));
        m_process.setArguments(captions);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_process.waitForStarted();
    }
    ~Peer()
    {
        // A peer still running when the test ends is first continued, since a test may have
        // stopped it with SIGSTOP, then killed and reaped so it does not outlive the test.
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool running()
    {
        // A zero wait lets QProcess notice an exit that has already happened without blocking, so
        // state() is current even when no event loop has run.
        m_process.waitForFinished(0);
        return m_process.state() != QProcess::NotRunning;
    }
    WindowHandle window(const QString& caption)
    {
        // running() is the condition to keep waiting, so a peer that quits without showing the
        // window ends the wait before the ten seconds are up.
        return WaitForWindow(caption, 10000, [this] { return running(); });
    }
    // Waits, with the event loop running, until the peer printed the line.
    bool waitForLine(const QString& line, int timeoutMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        // Each round re-reads the output through lines(); QTest::qWait runs the event loop, so
        // this process's own bus traffic keeps flowing during the wait.
        while (!lines().contains(line)) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    QStringList lines()
    {
        // Output can arrive in pieces: whole lines move to m_lines and an unfinished tail stays in
        // m_pending, so "ab\ncd" yields "ab" and keeps "cd" until its newline comes.
        m_pending += m_process.readAllStandardOutput();
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0; m_pending.remove(0, end + 1))
            m_lines.append(QString::fromUtf8(m_pending.left(end)));
        return m_lines;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    // Bytes read after the last newline, not yet a whole line.
    QByteArray m_pending;
    QStringList m_lines;
};

// A window of this process that records what reaches it.
class TestWindow {
public:
    // The handler records every message and answers only PeerCallsBack, with WParam times ten (2
    // gives 20); every other message gets no answer. When log is given it also gets "window N"
    // entries, so their order can be checked against the application hook's.
    explicit TestWindow(const QString& caption, QStringList* log = nullptr)
    {
        widget.setWindowTitle(caption);
        bus = WindowBus::Attach(&widget);
        bus->SetMessageHandler([this, log](const WindowMessage& message) -> std::optional<qint64> {
            received.append(message.Message);
            if (log)
                log->append(QStringLiteral("window %1").arg(message.Message));
            if (message.Message == PeerCallsBack)
                return message.WParam * 10;
            return std::nullopt;
        });
    }
    WindowHandle handle() const { return bus->Handle(); }

    QWidget widget;
    WindowBus* bus = nullptr;
    QList<quint32> received;
};
} // namespace

class TestMessageBus : public QObject {
    Q_OBJECT
private slots:
    // Clears the application hook after every test, because the hooks installed below capture a
    // local log by reference that would dangle once the test returns.
    void cleanup() { SetApplicationMessageHook({}); }

    void postReachesPeerWindowWithBothParameters()
    {
        Peer peer({ "Peer A" });
        const WindowHandle window = peer.window("Peer A");
        QVERIFY(window.IsValid());
        // The window sits on an endpoint other than this process's own, so the post below really
        // crosses processes.
        QVERIFY(window.Endpoint != MessageBus::Instance().Endpoint());
        QVERIFY(PostMessage(window, WM_DOCK_LAYOUT, 7, -3));
        QVERIFY(peer.waitForLine("message Peer A 1029 7 -3"));
        // The peer's application hook saw it before the window did.
        const QStringList lines = peer.lines();
        QVERIFY(lines.indexOf("hook 1029 7 -3") >= 0);
        QVERIFY(lines.indexOf("hook 1029 7 -3") < lines.indexOf("message Peer A 1029 7 -3"));
    }

    void sendReturnsPeerAnswer()
    {
        Peer peer({ "Peer B" });
        const WindowHandle window = peer.window("Peer B");
        QVERIFY(window.IsValid());
        // The peer window's answer to PeerAnswer comes back as SendMessage's result.
        QCOMPARE(SendMessage(window, PeerAnswer, 20, 22), std::optional<qint64>(43));
        // Sent messages go to the window, not through the hook.
        QVERIFY(peer.waitForLine("message Peer B 1124 20 22"));
        QVERIFY(!peer.lines().contains("hook 1124 20 22"));
        // Same endpoint but an unknown window id: the peer is reachable but has no such window, so
        // there is no answer.
        const WindowHandle noSuchWindow { window.Endpoint, window.Id + 100 };
        QCOMPARE(SendMessage(noSuchWindow, PeerAnswer, 1, 1), std::nullopt);
    }

    void sendToStoppedPeerGivesUpWithinBound()
    {
        Peer peer({ "Peer C" });
        const WindowHandle window = peer.window("Peer C");
        QVERIFY(window.IsValid());
        // A stopped peer keeps its socket open but never answers, so only the 800 ms timeout can
        // end the send; the 5000 ms bound checks that it does.
        const pid_t pid = pid_t(peer.process().processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(SendMessage(window, PeerAnswer, 1, 1, 800), std::nullopt);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(::kill(pid, SIGCONT), 0);
        // The late answer to the first send is not taken for the next one.
        QCOMPARE(SendMessage(window, PeerAnswer, 5, 5), std::optional<qint64>(11));
    }

    void peerSendingBackDuringSendIsAnswered()
    {
        // A window of this process that the peer sends back to and posts back to while it answers
        // PeerAskBack, as the received list below shows.
        TestWindow own(PeerTestWindow);
        Peer peer({ "Peer D" });
        const WindowHandle window = peer.window("Peer D");
        QVERIFY(window.IsValid());
        QCOMPARE(SendMessage(window, PeerAskBack, 4, 0), std::optional<qint64>(41));
        // The message sent back was answered inside the wait; the one posted
        // back waits until the send has returned.
        QCOMPARE(own.received, QList<quint32> { PeerCallsBack });
        // QTRY_COMPARE runs the event loop until the posted message has arrived.
        QTRY_COMPARE(own.received, (QList<quint32> { PeerCallsBack, PeerPostedBack }));
    }

    void ownWindowWinsOverPeerWithSameCaption()
    {
        Peer peer({ "Twin", "Peer probe" });
        const WindowHandle probe = peer.window("Peer probe");
        QVERIFY(probe.IsValid());
        // Before a local window takes the caption, the lookup finds the peer's Twin.
        QVERIFY(FindWindow("Twin").IsValid());
        TestWindow twin("Twin");
        // With both windows present, the lookup returns the one in this process.
        QCOMPARE(FindWindow("Twin"), twin.handle());
        QVERIFY(PostMessage(FindWindow("Twin"), 3000, 1, 2));
        QVERIFY(twin.received.isEmpty()); // never inside the call
        // Messages from one sender arrive in order, so once the probe's
        // message is in, a stray one to the peer's twin would be too.
        QVERIFY(PostMessage(probe, 3001, 0, 0));
        QVERIFY(peer.waitForLine("message Peer probe 3001 0 0"));
        QTRY_COMPARE(twin.received, QList<quint32> { 3000 });
        // No line from the peer mentions a message to its Twin, so the first post went only to the
        // local window.
        QVERIFY(peer.lines().filter("Twin").filter("message").isEmpty());
    }

    void goneWindowsAreNotFound()
    {
        QVERIFY(!FindWindow("Nobody has this caption").IsValid());
        Peer peer({ "Doomed" });
        const WindowHandle window = peer.window("Doomed");
        QVERIFY(window.IsValid());
        // A killed peer cannot remove its own socket, lock or window list, so the checks below
        // show that the dead endpoint is noticed from this side.
        peer.process().kill();
        QVERIFY(peer.process().waitForFinished());
        QVERIFY(!FindWindow("Doomed").IsValid());
        QVERIFY(!PostMessage(window, 3000, 0, 0));
        QCOMPARE(SendMessage(window, PeerAnswer, 0, 0), std::nullopt);
        QVERIFY(!SetWindowPos(window, QRect(0, 0, 10, 10)));
        // Its socket, lock and list are cleaned away.
        const QString folder = MessageBus::Instance().Folder();
        // Matches every entry whose name begins with the peer's endpoint; QDir::System makes
        // sockets count too.
        QCOMPARE(QDir(folder).entryList({ window.Endpoint + "*" }, QDir::AllEntries | QDir::System), QStringList());
    }

    void staleEntriesAreIgnoredAndRemoved_data()
    {
        QTest::addColumn<bool>("withLockFile");
        QTest::addColumn<QByteArray>("windowList");
        QTest::newRow("lock left behind") << true << QByteArray(R"({"windows":[{"id":1,"caption":"Ghost"}]})");
        QTest::newRow("no lock file") << false << QByteArray(R"({"windows":[{"id":1,"caption":"Ghost"}]})");
        QTest::newRow("garbage list") << true << QByteArray("\x01\x02{{{ not a list");
    }
    void staleEntriesAreIgnoredAndRemoved()
    {
        QFETCH(bool, withLockFile);
        QFETCH(QByteArray, windowList);
        const QString folder = MessageBus::Instance().Folder();
        QVERIFY(!folder.isEmpty());
        // A hand-made endpoint with a window list and, in one row, a lock beside it, but no live
        // program behind either.
        const QString base = folder + "/4194000-0badf00d";
        QFile list(base + ".win");
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(windowList);
        list.close();
        if (withLockFile) {
            QFile lock(base + ".lock");
            QVERIFY(lock.open(QIODevice::WriteOnly));
        }
        // In all three rows the lookup must neither match the ghost's caption nor leave its files,
        // whether or not the lock exists and whether or not the list can be parsed.
        QVERIFY(!FindWindow("Ghost").IsValid());
        QVERIFY(!QFile::exists(base + ".win"));
        QVERIFY(!QFile::exists(base + ".lock"));
    }

    void setWindowPosPlacesTheFrame()
    {
        Peer peer({ "Placed" });
        const WindowHandle window = peer.window("Placed");
        QVERIFY(window.IsValid());
        // For a peer window, the move is checked through the geometry the peer prints after
        // applying it.
        QVERIFY(SetWindowPos(window, QRect(40, 60, 320, 240)));
        QVERIFY(peer.waitForLine("geometry Placed 40 60 320 240"));

        TestWindow own("Placed here");
        // For a window of this process the call takes effect at once: the widget is shown and its
        // frame, not its client area, gets the rectangle.
        QVERIFY(SetWindowPos(own.handle(), QRect(15, 25, 300, 200)));
        QVERIFY(own.widget.isVisible());
        QCOMPARE(own.widget.frameGeometry(), QRect(15, 25, 300, 200));
    }

    void sentCloseClosesPeerWindow()
    {
        Peer peer({ "Closer" });
        const WindowHandle window = peer.window("Closer");
        QVERIFY(window.IsValid());
        // The peer answers WM_CLOSE with 0, then prints its closing line and exits normally.
        QCOMPARE(SendMessage(window, WM_CLOSE, 0, 0), std::optional<qint64>(0));
        QVERIFY(peer.waitForLine("closed Closer"));
        QVERIFY(peer.process().waitForFinished(10000));
        QCOMPARE(peer.process().exitCode(), 0);
        QVERIFY(!FindWindow("Closer").IsValid());
    }

    void broadcastReachesEveryProgram()
    {
        QStringList log;
        // The hook writes to the same log as the window, so hook and window entries can be
        // compared in order.
        SetApplicationMessageHook(
            [&log](const WindowMessage& message) { log.append(QStringLiteral("hook %1").arg(message.Message)); });
        TestWindow own("Display watcher", &log);
        Peer peer({ "Listener" });
        QVERIFY(peer.window("Listener").IsValid());
        QCOMPARE(BroadcastMessage(WM_DISPLAYCHANGE, 42, 0), 2);
        // The log is still empty right after the call: the broadcast reaches this process's hook
        // and window only later, through the event loop.
        QVERIFY(log.isEmpty());
        QVERIFY(peer.waitForLine("message Listener 126 42 0"));
        QVERIFY(peer.lines().contains("hook 126 42 0"));
        // Here, as in the peer, the application hook sees the message before the window does.
        QTRY_COMPARE(log, (QStringList { "hook 126", "window 126" }));
    }

    void hookSeesPostedButNotSentMessages()
    {
        QStringList log;
        SetApplicationMessageHook(
            [&log](const WindowMessage& message) { log.append(QStringLiteral("hook %1").arg(message.Message)); });
        TestWindow own("Hub", &log);
        QVERIFY(PostMessage(own.handle(), 6970, 0, 0));
        QVERIFY(PostMessage(own.handle(), 6972, 3, 0));
        // The send is handled inside the call and skips the hook, so its one window entry comes
        // first although both posts were made earlier; the posts follow in order, each with hook
        // before window.
        QCOMPARE(SendMessage(own.handle(), PeerCallsBack, 2, 0), std::optional<qint64>(20));
        QTRY_COMPARE(log, (QStringList { "window 1127", "hook 6970", "window 6970", "hook 6972", "window 6972" }));
    }

    void captionChangesAreFollowed()
    {
        auto widget = std::make_unique<QWidget>();
        widget->setWindowTitle("Before");
        // The handle taken here stays the same across the caption changes below.
        const WindowHandle window = WindowBus::Attach(widget.get())->Handle();
        QCOMPARE(FindWindow("Before"), window);
        // A new title moves the registration: the old caption finds nothing, the new one finds the
        // same handle.
        widget->setWindowTitle("After");
        QVERIFY(!FindWindow("Before").IsValid());
        QCOMPARE(FindWindow("After"), window);
        // Destroying the widget removes its registration, so both the lookup and the post fail
        // afterwards.
        widget.reset();
        QVERIFY(!FindWindow("After").IsValid());
        QVERIFY(!PostMessage(window, 3000, 0, 0));

        Peer peer({ "Shifting" });
        const WindowHandle remote = peer.window("Shifting");
        QVERIFY(remote.IsValid());
        // PeerRename makes the peer retitle its window; the lookups right after the send returns
        // already see the new caption.
        QCOMPARE(SendMessage(remote, PeerRename, 0, 0), std::optional<qint64>(1));
        QCOMPARE(FindWindow("Shifting renamed"), remote);
        QVERIFY(!FindWindow("Shifting").IsValid());
    }

    void waitForWindowGivesUp()
    {
        QElapsedTimer clock;
        clock.start();
        // With no program to watch, the wait runs its full 300 ms before giving up.
        QVERIFY(!WaitForWindow("Never shown", 300).IsValid());
        QVERIFY(clock.elapsed() >= 300);

        // A started program that ends without a window ends the wait early.
        Peer quitter({});
        clock.restart();
        // A peer started without captions shows no window and ends. The 8000 ms bound is below
        // window()'s 10000 ms timeout, so passing it shows the wait ended on the peer's exit.
        QVERIFY(!quitter.window("Never shown").IsValid());
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    }

    void malformedRecordDropsOnlyThatConnection()
    {
        TestWindow own("Robust");
        QLocalSocket intruder;
        // Connects straight to this process's own listening socket, which is the bus folder plus
        // its endpoint name.
        intruder.connectToServer(MessageBus::Instance().Folder() + u'/' + MessageBus::Instance().Endpoint());
        QVERIFY(intruder.waitForConnected(2000));
        // Forty-eight bytes of 0x7f are no valid record. The bus must close this one connection
        // and deliver nothing, yet still serve others, as the post afterwards checks.
        intruder.write(QByteArray(48, '\x7f'));
        intruder.flush();
        QTRY_COMPARE(intruder.state(), QLocalSocket::UnconnectedState);
        QVERIFY(own.received.isEmpty());
        QVERIFY(PostMessage(own.handle(), 3000, 0, 0));
        QTRY_COMPARE(own.received, QList<quint32> { 3000 });
    }

    void busFolderIsPrivate()
    {
        const QString folder = MessageBus::Instance().Folder();
        QCOMPARE(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + "/morvell-bus");
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // No bit for group or others may be set on the bus folder.
        QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());
    }

    void busFolderFallsBackToPrivateScratch_data()
    {
        QTest::addColumn<QByteArray>("runtime");
        QTest::newRow("unset") << QByteArray();
        // A runtime path of 125 characters, longer than a Unix socket address can hold once a
        // socket name is added.
        QTest::newRow("too long for a socket") << QByteArray("/tmp/" + QByteArray(120, 'r'));
    }
    void busFolderFallsBackToPrivateScratch()
    {
        QFETCH(QByteArray, runtime);
        // Saved so it can be restored right after Locate, before any check that could return early
        // on failure.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        const QString folder = BusDirectory::Locate();
        qputenv("XDG_RUNTIME_DIR", saved);
        // Both rows fall back to the cache folder; the check allows group read there but no group
        // write and no access by others.
        QCOMPARE(folder, qEnvironmentVariable("XDG_CACHE_HOME") + "/Quorbin/bus");
        QVERIFY(!(QFile::permissions(folder) & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup)));
    }
};

MORVELL_TEST_MAIN(TestMessageBus)
#include "test_messagebus.moc"
