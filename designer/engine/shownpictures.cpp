#include "shownpictures.h"

#include "editrecord.h"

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
