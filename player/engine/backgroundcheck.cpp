#include "backgroundcheck.h"

#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <utility>

TBackgroundCheck::TBackgroundCheck(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &TBackgroundCheck::TakeAnswer);
}

// A question still running when this object goes finishes on its worker,
// and nobody hears it: the watcher goes with this object.
TBackgroundCheck::~TBackgroundCheck() = default;

void TBackgroundCheck::Start(std::function<bool()> question)
{
    if (m_started)
        return;
    m_started = true;
    auto promise = std::make_shared<QPromise<bool>>();
    m_watcher.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, question = std::move(question)] {
        promise->start();
        bool answer = false;
        try {
            answer = question();
        } catch (const std::exception&) {
            // A question that fails is answered no.
        }
        promise->addResult(answer);
        promise->finish();
    });
}

void TBackgroundCheck::TakeAnswer()
{
    if (m_answered)
        return;
    m_answered = true;
    m_answer = m_watcher.future().resultCount() > 0 && m_watcher.result();
    // Taken out first: a `then` that asks again runs at once.
    const std::vector<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const std::function<void()>& then : waiting)
        then();
}

void TBackgroundCheck::WhenAnswered(std::function<void()> then)
{
    if (m_started && !m_answered)
        m_waiting.push_back(std::move(then));
    else
        then();
}
