/*
 * Carries window messages between windows registered in this process and, through a folder of
 * published window lists and local sockets, windows of other processes. Each registration change
 * republishes this process's caption list; the first publish also claims the endpoint and starts a
 * local server. Lookups scan own windows first, then the live peers the directory reports. Posts
 * to own windows, and posts or placements arriving from peers, go into a queue drained later from
 * the event loop, with the hook seeing each message first. Remote sends write a numbered request
 * and run nested event loops until its reply, a broken link or the timeout, and no queued delivery
 * runs while any send waits.
 */
#include "messagebus.h"

#include "busdirectory.h"
#include "buswire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {
// Set by the first Instance() call and cleared by the destructor, so Existing() is null before
// first use and after the bus is gone.
MessageBus* s_bus = nullptr;
// A live peer accepts at once; this only bounds a peer whose queue is full.
constexpr int ConnectTimeoutMs = 1000;
// Sleep between lookups in PollForWindow; the thread is blocked for that time and processes no
// events.
constexpr int WindowPollMs = 20;

// Builds a record with only the fields common to post, send and place filled; callers add Request
// or Frame afterwards.
BusRecord messageRecord(BusRecordKind kind, quint32 window, quint32 message, qint64 wParam, qint64 lParam)
{
    BusRecord record;
    record.Kind = kind;
    record.Window = window;
    record.Message = message;
    record.WParam = wParam;
    record.LParam = lParam;
    return record;
}
} // namespace

MessageBus& MessageBus::Instance()
{
    if (!s_bus)
        s_bus = new MessageBus(QCoreApplication::instance());
    return *s_bus;
}

MessageBus* MessageBus::Existing()
{
    return s_bus;
}

// When no folder is found m_directory stays empty, and publish, Find, FindAll, Broadcast and
// writeTo then stop at their m_directory check, leaving only own windows reachable.
MessageBus::MessageBus(QObject* parent)
    : QObject(parent)
    , m_endpoint(BusDirectory::NewEndpointName())
{
    const QString folder = BusDirectory::Locate();
    if (folder.isEmpty())
        qWarning("message bus: no private folder for the bus; only this program's windows can be reached");
    else
        m_directory = std::make_unique<BusDirectory>(folder);
}

MessageBus::~MessageBus()
{
    // Our entries go before the socket closes, so nobody finds a dead window.
    m_directory.reset();
    if (m_server)
        m_server->close();
    if (s_bus == this)
        s_bus = nullptr;
}

QString MessageBus::Folder() const
{
    return m_directory ? m_directory->Folder() : QString();
}

// Ids start at 1 and only grow, so 0 never names a window (WindowHandle::IsValid) and an
// unregistered id is not handed out again while the counter has not wrapped.
WindowHandle MessageBus::Register(const QString& caption, BusWindow* window)
{
    const quint32 id = m_nextWindowId++;
    m_windows[id] = { caption, window };
    publish();
    return { m_endpoint, id };
}

void MessageBus::SetCaption(const WindowHandle& window, const QString& caption)
{
    // A handle from another endpoint may carry an id that also exists here, so the endpoint is
    // checked before the id is looked up.
    const auto it = isOwn(window) ? m_windows.find(window.Id) : m_windows.end();
    if (it == m_windows.end() || it->second.Caption == caption)
        return;
    it->second.Caption = caption;
    publish();
}

void MessageBus::Unregister(const WindowHandle& window)
{
    if (isOwn(window) && m_windows.erase(window.Id) > 0)
        publish();
}

// Rewrites the whole caption list of this process on each change; the server is started before the
// list is written, so a listed endpoint has a socket behind it.
void MessageBus::publish()
{
    if (!m_directory)
        return;
    startServing();
    if (!m_server)
        return;
    QList<BusWindowEntry> entries;
    for (const auto& [id, window] : m_windows)
        entries.append({ id, window.Caption });
    if (!m_directory->Publish(entries))
        qWarning("message bus: cannot write the list of windows in %s", qPrintable(m_directory->Folder()));
}

void MessageBus::startServing()
{
    // The flag is set even when claiming or listening fails, so a failed start is not retried and
    // later publishes write nothing.
    if (m_triedServing)
        return;
    m_triedServing = true;
    // The lock comes first: an entry without a held lock counts as stale.
    if (!m_directory->Claim(m_endpoint)) {
        qWarning("message bus: cannot claim %s", qPrintable(m_endpoint));
        return;
    }
    auto* server = new QLocalServer(this);
    if (!server->listen(m_directory->SocketPath(m_endpoint))) {
        qWarning("message bus: cannot listen: %s", qPrintable(server->errorString()));
        delete server;
        // Gives back the claim taken above, since an endpoint without a listening server could not
        // answer anyone who finds it.
        m_directory->Release();
        return;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &MessageBus::acceptConnections);
}

WindowHandle MessageBus::Find(const QString& caption)
{
    for (const auto& [id, window] : m_windows)
        if (window.Caption == caption)
            return { m_endpoint, id };
    if (!m_directory)
        return {};
    // Peers are searched in the order LivePeers returns them, after every own window, so a caption
    // shown here always wins.
    const QList<BusPeer> peers = m_directory->LivePeers();
    for (const BusPeer& peer : peers)
        for (const BusWindowEntry& window : peer.Windows)
            if (window.Caption == caption)
                return { peer.Endpoint, window.Id };
    return {};
}

QList<WindowHandle> MessageBus::FindAll(const QString& caption)
{
    QList<WindowHandle> found;
    for (const auto& [id, window] : m_windows)
        if (window.Caption == caption)
            found.append({ m_endpoint, id });
    if (!m_directory)
        return found;
    const QList<BusPeer> peers = m_directory->LivePeers();
    for (const BusPeer& peer : peers)
        for (const BusWindowEntry& window : peer.Windows)
            if (window.Caption == caption)
                found.append({ peer.Endpoint, window.Id });
    return found;
}

bool MessageBus::Post(const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam)
{
    if (!window.IsValid())
        return false;
    if (isOwn(window)) {
        // The window is checked now so a post to an unregistered id reports false; deliver checks
        // again, because the window may go before the queue reaches it.
        if (!m_windows.count(window.Id))
            return false;
        enqueue({ { window, message, wParam, lParam }, std::nullopt });
        return true;
    }
    return writeTo(window.Endpoint, messageRecord(BusRecordKind::Post, window.Id, message, wParam, lParam)) != nullptr;
}

std::optional<qint64> MessageBus::Send(
    const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam, int timeoutMs)
{
    if (!window.IsValid())
        return std::nullopt;
    if (isOwn(window)) {
        const auto it = m_windows.find(window.Id);
        if (it == m_windows.end())
            return std::nullopt;
        // Calls the handler directly, bypassing the queue and the hook.
        return it->second.Window->HandleMessage({ window, message, wParam, lParam });
    }
    BusRecord record = messageRecord(BusRecordKind::Send, window.Id, message, wParam, lParam);
    // When the counter wraps from 0xFFFFFFFF to 0, the 0 is skipped and this request takes 1, so a
    // request number is never 0.
    record.Request = m_nextRequest++;
    if (record.Request == 0)
        record.Request = m_nextRequest++;
    const quint32 request = record.Request;
    m_openRequests.insert(request);
    // Held as a QPointer: when the link disconnects or is dropped it is deleted later, and the
    // pointer turns null, ending the loop below.
    QPointer<QLocalSocket> link = writeTo(window.Endpoint, record);

    ++m_sendDepth;
    QElapsedTimer clock;
    clock.start();
    // Each pass re-checks the link and the reply; readReplies and the link's disconnect handler
    // call wakeWaiters, which quits the innermost loop and every outer one, so all waiting sends
    // look again. Example: timeoutMs 5000 and a wake after 1200 ms start a new loop with a 3800 ms
    // timer.
    while (link && link->state() == QLocalSocket::ConnectedState && !m_replies.contains(request)) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        // Only this wait's own loop runs here, so the peer's sends back to
        // us are answered; user input waits, as do our posted messages.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(left));
        m_waitLoops.push_back(&loop);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_waitLoops.pop_back();
    }
    --m_sendDepth;

    m_openRequests.remove(request);
    // QHash::take yields an empty optional when no reply was stored, so a timeout, a broken link
    // and a reply for a missing window all return nothing.
    const std::optional<qint64> result = m_replies.take(request);
    // Drains skipped while a send was waiting are started again once the outermost send has
    // returned.
    if (m_sendDepth == 0 && !m_queue.empty())
        scheduleDrain();
    return result;
}

bool MessageBus::Place(const WindowHandle& window, const QRect& frame, quint32 flags)
{
    if (!window.IsValid())
        return false;
    if (isOwn(window)) {
        const auto it = m_windows.find(window.Id);
        if (it == m_windows.end())
            return false;
        it->second.Window->PlaceWindow(frame, flags);
        return true;
    }
    // Flags travel in WParam and come back out as quint32(record->WParam) in readRequests.
    BusRecord record = messageRecord(BusRecordKind::Place, window.Id, 0, flags, 0);
    record.Frame = frame;
    return writeTo(window.Endpoint, record) != nullptr;
}

int MessageBus::Broadcast(quint32 message, qint64 wParam, qint64 lParam)
{
    int reached = 0;
    for (const auto& entry : m_windows) {
        enqueue({ { { m_endpoint, entry.first }, message, wParam, lParam }, std::nullopt });
        ++reached;
    }
    if (!m_directory)
        return reached;
    // Window 0 tells a peer to queue the message for each of its windows; the count added is how
    // many windows the peer last published, not how many actually received it.
    const BusRecord record = messageRecord(BusRecordKind::Post, 0, message, wParam, lParam);
    const QList<BusPeer> peers = m_directory->LivePeers();
    for (const BusPeer& peer : peers)
        if (writeTo(peer.Endpoint, record))
            reached += int(peer.Windows.size());
    return reached;
}

void MessageBus::enqueue(Pending item)
{
    m_queue.push_back(std::move(item));
    scheduleDrain();
}

void MessageBus::scheduleDrain()
{
    // At most one queued drain call is pending at a time.
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QMetaObject::invokeMethod(this, &MessageBus::drain, Qt::QueuedConnection);
}

void MessageBus::drain()
{
    // Cleared first so scheduling from inside this drain queues a fresh call.
    m_drainScheduled = false;
    // A waiting Send sets m_sendDepth, so a drain running inside its nested loop stops here and
    // leaves the queue for after the send.
    while (m_sendDepth == 0 && !m_queue.empty()) {
        const Pending item = std::move(m_queue.front());
        m_queue.pop_front();
        // A handler that processes events (a progress step) gets the rest of
        // the queue delivered inside, as a message loop would do.
        if (!m_queue.empty())
            scheduleDrain();
        deliver(item);
    }
}

void MessageBus::deliver(const Pending& item)
{
    const quint32 id = item.Message.Window.Id;
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    // Placements queued by a peer bypass the hook and the message handler.
    if (item.Frame) {
        it->second.Window->PlaceWindow(*item.Frame, item.PlaceFlags);
        return;
    }
    if (m_hook) {
        const MessageHook hook = m_hook; // the hook may replace itself
        hook(item.Message);
        // The hook may have unregistered the window, so the iterator is looked up again before
        // use.
        it = m_windows.find(id);
        if (it == m_windows.end())
            return;
    }
    it->second.Window->HandleMessage(item.Message);
}

void MessageBus::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may already be waiting when the connection is accepted, before any readyRead
        // reaches the new connection.
        readRequests(socket);
    }
}

void MessageBus::readRequests(QLocalSocket* socket)
{
    // answerSend runs a handler that may process events; the socket, deleted later on disconnect,
    // can vanish during that, and the guard then ends the loop.
    QPointer<QLocalSocket> guard(socket);
    // Records have a fixed size, so a partial record stays buffered until the rest arrives.
    while (guard && guard->bytesAvailable() >= BusRecordSize) {
        const QByteArray bytes = guard->read(BusRecordSize);
        const std::optional<BusRecord> record = DecodeBusRecord(bytes.constData());
        if (!record) {
            // A record that does not decode makes the rest of the stream unreadable, so the
            // connection is dropped.
            guard->abort();
            return;
        }
        const WindowHandle target { m_endpoint, record->Window };
        switch (record->Kind) {
        case BusRecordKind::Post:
            if (record->Window == 0) {
                for (const auto& entry : m_windows)
                    enqueue({ { { m_endpoint, entry.first }, record->Message, record->WParam, record->LParam },
                        std::nullopt });
            } else if (m_windows.count(record->Window)) {
                enqueue({ { target, record->Message, record->WParam, record->LParam }, std::nullopt });
            }
            break;
        case BusRecordKind::Place:
            if (m_windows.count(record->Window))
                enqueue({ { target, 0, 0, 0 }, record->Frame, quint32(record->WParam) });
            break;
        case BusRecordKind::Send:
            answerSend(guard, *record);
            break;
        case BusRecordKind::Reply:
            // Replies only arrive on links this process opened; one on an incoming connection is
            // ignored.
            break;
        }
    }
}

void MessageBus::answerSend(QLocalSocket* socket, const BusRecord& request)
{
    QPointer<QLocalSocket> guard(socket);
    BusRecord reply;
    reply.Kind = BusRecordKind::Reply;
    reply.Request = request.Request;
    reply.Message = request.Message;
    const auto it = m_windows.find(request.Window);
    if (it == m_windows.end()) {
        reply.Status = BusReplyStatus::NoSuchWindow;
    } else {
        // The handler's result travels back in WParam; Message is echoed and Request lets the
        // sender match the reply to its wait.
        reply.WParam = it->second.Window->HandleMessage(
            { { m_endpoint, request.Window }, request.Message, request.WParam, request.LParam });
    }
    // The handler may have run a loop in which the sender went away.
    if (guard && guard->state() == QLocalSocket::ConnectedState) {
        guard->write(EncodeBusRecord(reply));
        guard->flush();
    }
}

QLocalSocket* MessageBus::linkTo(const QString& endpoint)
{
    // One cached link per peer endpoint, reused while connected.
    QLocalSocket* link = m_links.value(endpoint);
    if (link && link->state() == QLocalSocket::ConnectedState)
        return link;
    dropLink(endpoint);
    link = new QLocalSocket(this);
    link->connectToServer(m_directory->SocketPath(endpoint));
    // Blocks this thread up to ConnectTimeoutMs without processing events.
    if (!link->waitForConnected(ConnectTimeoutMs)) {
        delete link;
        return nullptr;
    }
    m_links.insert(endpoint, link);
    connect(link, &QLocalSocket::readyRead, this, [this, link] { readReplies(link); });
    connect(link, &QLocalSocket::disconnected, this, [this, endpoint, link] {
        // A newer link for the endpoint may already be cached, and only the link that closed is
        // removed.
        if (m_links.value(endpoint) == link)
            m_links.remove(endpoint);
        link->deleteLater();
        // A Send waiting on this link wakes and sees its QPointer go null.
        wakeWaiters();
    });
    return link;
}

void MessageBus::dropLink(const QString& endpoint)
{
    if (QLocalSocket* link = m_links.take(endpoint)) {
        // Disconnecting from this bus first keeps the disconnected handler above from running for
        // a link removed here.
        link->disconnect(this);
        link->abort();
        link->deleteLater();
        wakeWaiters();
    }
}

void MessageBus::readReplies(QLocalSocket* link)
{
    while (link->bytesAvailable() >= BusRecordSize) {
        const QByteArray bytes = link->read(BusRecordSize);
        const std::optional<BusRecord> record = DecodeBusRecord(bytes.constData());
        if (!record) {
            link->abort();
            return;
        }
        // A reply whose Send already gave up has left m_openRequests and is dropped, so late
        // answers do not pile up in m_replies.
        if (record->Kind != BusRecordKind::Reply || !m_openRequests.contains(record->Request))
            continue;
        m_replies.insert(record->Request,
            record->Status == BusReplyStatus::Delivered ? std::optional<qint64>(record->WParam) : std::nullopt);
        wakeWaiters();
    }
}

QLocalSocket* MessageBus::writeTo(const QString& endpoint, const BusRecord& record)
{
    if (!m_directory)
        return nullptr;
    // An endpoint the directory no longer counts as alive loses its cached link and is not
    // contacted.
    if (!m_directory->IsAlive(endpoint)) {
        dropLink(endpoint);
        return nullptr;
    }
    const QByteArray bytes = EncodeBusRecord(record);
    // A cached link may have broken since its last use: one fresh try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QLocalSocket* link = linkTo(endpoint);
        if (!link)
            return nullptr;
        // A short write or a link that is no longer connected counts as a failed attempt; the
        // second pass connects afresh. Example: a peer restarted under the same endpoint breaks
        // the cached link, which is dropped and replaced.
        if (link->write(bytes) == bytes.size()) {
            link->flush();
            if (link->state() == QLocalSocket::ConnectedState)
                return link;
        }
        dropLink(endpoint);
    }
    return nullptr;
}

void MessageBus::wakeWaiters()
{
    for (QEventLoop* loop : m_waitLoops)
        loop->quit();
}

WindowHandle FindWindow(const QString& caption)
{
    return MessageBus::Instance().Find(caption);
}

qint64 WindowProcessId(const WindowHandle& window)
{
    // An endpoint is "<pid>-<random hex>" (BusDirectory::NewEndpointName).
    bool ok = false;
    // For "1234-ab12" the first section is "1234", giving 1234; a section that is not a number
    // sets ok to false and yields 0.
    const qint64 id = window.Endpoint.section(u'-', 0, 0).toLongLong(&ok);
    return window.IsValid() && ok ? id : 0;
}

WindowHandle FindWindowOfProcess(const QString& caption, qint64 processId)
{
    // Process ids 0 and below match no endpoint, so no lookup is made.
    if (processId <= 0)
        return {};
    for (const WindowHandle& window : MessageBus::Instance().FindAll(caption))
        if (WindowProcessId(window) == processId)
            return window;
    return {};
}

bool PostMessage(const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam)
{
    return MessageBus::Instance().Post(window, message, wParam, lParam);
}

std::optional<qint64> SendMessage(
    const WindowHandle& window, quint32 message, qint64 wParam, qint64 lParam, int timeoutMs)
{
    return MessageBus::Instance().Send(window, message, wParam, lParam, timeoutMs);
}

bool SetWindowPos(const WindowHandle& window, const QRect& frame, quint32 flags)
{
    return MessageBus::Instance().Place(window, frame, flags);
}

int BroadcastMessage(quint32 message, qint64 wParam, qint64 lParam)
{
    return MessageBus::Instance().Broadcast(message, wParam, lParam);
}

void SetApplicationMessageHook(MessageHook hook)
{
    MessageBus::Instance().SetApplicationHook(std::move(hook));
}

namespace {
WindowHandle PollForWindow(
    const std::function<WindowHandle()>& find, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const WindowHandle found = find();
        // The lookup runs before the timeout test, so even timeoutMs 0 makes one attempt;
        // keepWaiting is only called while nothing has been found.
        if (found.IsValid() || clock.elapsed() >= timeoutMs || (keepWaiting && !keepWaiting()))
            return found;
        QThread::msleep(WindowPollMs);
    }
}
} // namespace

WindowHandle WaitForWindow(const QString& caption, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    return PollForWindow([&caption] { return FindWindow(caption); }, timeoutMs, keepWaiting);
}

WindowHandle WaitForWindowOfProcess(
    const QString& caption, qint64 processId, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    return PollForWindow(
        [&caption, processId] { return FindWindowOfProcess(caption, processId); }, timeoutMs, keepWaiting);
}
