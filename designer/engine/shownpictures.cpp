#include "shownpictures.h"

#include "editrecord.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
#include <vector>

namespace {
enum SlotStage : int { Queued, Running, Done };
}

struct TShownPictureBatch::State {
    struct Entry {
        QString path;
        std::atomic<int> stage { Queued };
        bool loaded = false;
        TDibGraphic picture;
        QString error;
    };
    std::vector<Entry> entries;
    std::atomic<bool> dropped { false };
    QMutex mutex;
    QWaitCondition finished;

    // Decodes entry `index` unless someone else has begun it.
    void Run(int index)
    {
        Entry& entry = entries[size_t(index)];
        int expected = Queued;
        if (dropped.load() || !entry.stage.compare_exchange_strong(expected, Running))
            return;
        TDibGraphic picture;
        QString error;
        const bool loaded = LoadShownPicture(entry.path, picture, &error);
        QMutexLocker lock(&mutex);
        entry.loaded = loaded;
        entry.picture = std::move(picture);
        entry.error = std::move(error);
        entry.stage.store(Done);
        finished.wakeAll();
    }
};

TShownPictureBatch::TShownPictureBatch(const QStringList& sourcePaths, QThreadPool* pool)
    : m_state(std::make_shared<State>())
{
    m_state->entries = std::vector<State::Entry>(size_t(sourcePaths.size()));
    for (int i = 0; i < sourcePaths.size(); ++i)
        m_state->entries[size_t(i)].path = sourcePaths[i];
    QThreadPool* runner = pool ? pool : QThreadPool::globalInstance();
    for (int i = 0; i < sourcePaths.size(); ++i)
        runner->start([state = m_state, i] { state->Run(i); });
}

TShownPictureBatch::~TShownPictureBatch()
{
    m_state->dropped.store(true);
}

int TShownPictureBatch::Count() const
{
    return int(m_state->entries.size());
}

bool TShownPictureBatch::Take(int index, TDibGraphic& picture, QString* errorText)
{
    if (index < 0 || index >= Count())
        return false;
    State::Entry& entry = m_state->entries[size_t(index)];
    int expected = Queued;
    if (entry.stage.load() == Queued && entry.stage.compare_exchange_strong(expected, Running)) {
        // Nobody has begun it: decode here rather than wait behind the queue.
        QString error;
        const bool loaded = LoadShownPicture(entry.path, picture, &error);
        entry.stage.store(Done);
        if (!loaded && errorText)
            *errorText = error;
        return loaded;
    }
    QMutexLocker lock(&m_state->mutex);
    while (entry.stage.load() != Done)
        m_state->finished.wait(&m_state->mutex);
    if (entry.loaded)
        picture = std::move(entry.picture);
    else if (errorText)
        *errorText = entry.error;
    entry.picture = TDibGraphic();
    return entry.loaded;
}

Q_GLOBAL_STATIC(QThreadPool, shownPicturePool)

QThreadPool* ShownPicturePool()
{
    return shownPicturePool();
}

struct TShownPictureLoader::State : std::enable_shared_from_this<TShownPictureLoader::State> {
    QObject* receiver = nullptr;
    Delivery deliver;
    QMutex mutex;
    bool alive = true; // false once the loader has gone; changed under the mutex

    bool Alive()
    {
        QMutexLocker lock(&mutex);
        return alive;
    }

    // On a pool thread.
    void Make(quint64 ticket, const QString& sourcePath, const TEditList& edits)
    {
        if (!Alive())
            return;
        auto result = std::make_shared<Result>();
        result->Ticket = ticket;
        result->Loaded = LoadShownPicture(sourcePath, result->Picture, &result->Error)
            && ApplyEdits(result->Picture, edits, &result->Error);
        if (!result->Loaded)
            result->Picture = TDibGraphic();
        // Posted under the lock, so the loader's end cannot slip in between
        // the check and the post; once it has ended, the receiver's pending
        // events go with the receiver.
        QMutexLocker lock(&mutex);
        if (alive)
            QMetaObject::invokeMethod(
                receiver, [state = shared_from_this(), result] { state->Deliver(*result); }, Qt::QueuedConnection);
    }

    // On the receiver's thread.
    void Deliver(Result& result)
    {
        if (Alive())
            deliver(result);
    }
};

TShownPictureLoader::TShownPictureLoader(QObject* receiver, Delivery deliver, QThreadPool* pool)
    : m_state(std::make_shared<State>())
    , m_pool(pool ? pool : ShownPicturePool())
{
    m_state->receiver = receiver;
    m_state->deliver = std::move(deliver);
}

TShownPictureLoader::~TShownPictureLoader()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->alive = false;
}

quint64 TShownPictureLoader::Request(const QString& sourcePath, const TEditList& edits)
{
    const quint64 ticket = ++m_lastTicket;
    m_pool->start([state = m_state, ticket, sourcePath, edits] { state->Make(ticket, sourcePath, edits); });
    return ticket;
}
