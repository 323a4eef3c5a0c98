#pragma once
// Window messages within a program and between the programs of one user:
// find a top-level window by its caption, post or send it a message, place
// it, or post a message to every registered window of every program.
//
// A window takes part once it is registered under its caption (the widgets
// side does that for a QWidget, see windowbus.h). Messages to a window of
// this process never leave it; messages to another program's window travel
// over a local socket in the user's private bus folder (busdirectory.h).
//
// Delivery rules:
// - A posted message (PostMessage, BroadcastMessage) reaches the window later,
//   on this thread's event loop, never inside the call. The application hook
//   sees it first, then the window. Posted messages keep their order.
// - A sent message (SendMessage) runs the window's handler at once and
//   returns its result; the hook does not see it. While a send waits for
//   another program, messages that program sends back are answered, but
//   posted messages wait until the send has returned.
// - Placement (SetWindowPos) of our own window happens at once; of another
//   program's window it is queued there like a posted message.
#include "windowmessages.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BusDirectory;
struct BusRecord;
class QEventLoop;
class QLocalServer;
class QLocalSocket;

// Names a registered window of this or another program, like an HWND.
struct WindowHandle {
    QString Endpoint; // the bus endpoint of the owning process
    quint32 Id = 0; // 0: no window
    bool IsValid() const { return Id != 0; }
    friend bool operator==(const WindowHandle&, const WindowHandle&) = default;
};

struct WindowMessage {
    WindowHandle Window;
    quint32 Message = 0;
    qint64 WParam = 0;
    qint64 LParam = 0;
};

// The receiving side of a registered window.
class BusWindow {
public:
    virtual ~BusWindow() = default;
    // A posted or sent message; the result is what SendMessage returns.
    virtual qint64 HandleMessage(const WindowMessage& message) = 0;
    // Moves the window's outer frame to `frame` and shows it; `flags`
    // (PlaceFlags) say how it is stacked.
    virtual void PlaceWindow(const QRect& frame, quint32 flags) = 0;
};

// How SetWindowPos stacks the placed window: raised by default.
enum PlaceFlags : quint32 {
    PlaceRaise = 0,
    PlaceActivate = 1, // raised and made the active window (it takes the keyboard)
    PlaceKeepOrder = 2, // moved only: it keeps its place among the windows
};

using MessageHook = std::function<void(const WindowMessage&)>;

// How long SendMessage waits for another program's answer by default.
constexpr int DefaultSendTimeoutMs = 5000;

// A window whose caption is exactly `caption`, this program's own first;
// an invalid handle when there is none.
WindowHandle FindWindow(const QString& caption);
// The window with exactly this caption that belongs to the process
// `processId` (as its bus endpoint names it); an invalid handle when that
// process has no such window. Several programs may show one caption: this
// finds the one a program just started.
WindowHandle FindWindowOfProcess(const QString& caption, qint64 processId);
// The id of the process that owns the window, or 0.
qint64 WindowProcessId(const WindowHandle& window);
// Queues the message for the window; false when it cannot be delivered (no
// such window here, or its program is gone).
bool PostMessage(const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam);
// The window's answer; nothing when the window or its program is gone or
// does not answer within timeoutMs.
std::optional<qint64> SendMessage(
    const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam, int timeoutMs = DefaultSendTimeoutMs);
// Places the window's outer frame at `frame`, shown, and stacked as `flags`
// say (PlaceFlags).
bool SetWindowPos(const WindowHandle& window, const QRect& frame, quint32 flags = PlaceRaise);
// Posts the message to every registered window of every program of the user;
// returns how many windows it went to.
int BroadcastMessage(quint32 message, qint64 wParam, qint64 lParam);
// The one function that sees every message posted to this program's windows
// before they do (an empty function removes it). It cannot stop a message.
void SetApplicationMessageHook(MessageHook hook);
// Polls for a window with the caption, as a program does after starting
// another one. Gives up after timeoutMs, or as soon as keepWaiting (when
// given) returns false, for instance because the started program has ended.
// Processes no events meanwhile.
WindowHandle WaitForWindow(const QString& caption, int timeoutMs, const std::function<bool()>& keepWaiting = {});
// The same for the window of one process (FindWindowOfProcess).
WindowHandle WaitForWindowOfProcess(
    const QString& caption, qint64 processId, int timeoutMs, const std::function<bool()>& keepWaiting = {});

// The bus of this process. Created on first use, as a child of the application.
class MessageBus : public QObject {
    Q_OBJECT
public:
    static MessageBus& Instance();
    // The bus when it exists (it goes with the application).
    static MessageBus* Existing();
    ~MessageBus() override;

    WindowHandle Register(const QString& caption, BusWindow* window);
    void SetCaption(const WindowHandle& window, const QString& caption);
    void Unregister(const WindowHandle& window);

    WindowHandle Find(const QString& caption);
    // Every window with the caption, this program's own first.
    QList<WindowHandle> FindAll(const QString& caption);
    bool Post(const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam);
    std::optional<qint64> Send(
        const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam, int timeoutMs);
    bool Place(const WindowHandle& window, const QRect& frame, quint32 flags);
    int Broadcast(quint32 message, qint64 wParam, qint64 lParam);
    void SetApplicationHook(MessageHook hook) { m_hook = std::move(hook); }

    // This process's endpoint name, and the bus folder (empty when the
    // programs cannot reach each other and only own windows are found).
    QString Endpoint() const { return m_endpoint; }
    QString Folder() const;

private:
    explicit MessageBus(QObject* parent);

    struct LocalWindow {
        QString Caption;
        BusWindow* Window = nullptr;
    };
    struct Pending {
        WindowMessage Message;
        std::optional<QRect> Frame; // set for a placement
        quint32 PlaceFlags = 0;
    };

    bool isOwn(const WindowHandle& window) const { return window.Endpoint == m_endpoint; }
    void publish();
    void startServing();
    void enqueue(Pending item);
    void scheduleDrain();
    void drain();
    void deliver(const Pending& item);
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    void answerSend(QLocalSocket* socket, const BusRecord& request);
    QLocalSocket* linkTo(const QString& endpoint);
    void dropLink(const QString& endpoint);
    void readReplies(QLocalSocket* link);
    QLocalSocket* writeTo(const QString& endpoint, const BusRecord& record);
    void wakeWaiters();

    QString m_endpoint;
    std::unique_ptr<BusDirectory> m_directory;
    QLocalServer* m_server = nullptr;
    bool m_triedServing = false;
    std::map<quint32, LocalWindow> m_windows;
    quint32 m_nextWindowId = 1;
    std::deque<Pending> m_queue;
    bool m_drainScheduled = false;
    int m_sendDepth = 0;
    std::vector<QEventLoop*> m_waitLoops;
    QHash<QString, QLocalSocket*> m_links;
    QSet<quint32> m_openRequests; // sends still waiting for their answer
    QHash<quint32, std::optional<qint64>> m_replies; // their answers, empty when the window was gone
    quint32 m_nextRequest = 1;
    MessageHook m_hook;
};
