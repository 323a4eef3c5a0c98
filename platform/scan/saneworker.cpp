#include "saneworker.h"

#include "sanesession.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThread>

namespace {
QMutex WorkerMutex;
std::weak_ptr<TSaneWorker> SharedWorker;
// How long the end of the process's scanning waits for a device that is
// still busy before it gives the thread up.
constexpr int StopWaitMs = 30000;
} // namespace

std::shared_ptr<TSaneWorker> TSaneWorker::Get()
{
    QMutexLocker lock(&WorkerMutex);
    std::shared_ptr<TSaneWorker> worker = SharedWorker.lock();
    if (!worker) {
        worker.reset(new TSaneWorker);
        SharedWorker = worker;
    }
    return worker;
}

TSaneWorker::TSaneWorker()
    : m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("SANE worker"));
    m_context->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

TSaneWorker::~TSaneWorker()
{
    QMetaObject::invokeMethod(m_context, [this] { m_session.reset(); }, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(QDeadlineTimer(StopWaitMs))) {
        delete m_thread;
    } else {
        // A device that never answers keeps the thread; it is left running
        // rather than destroyed under it.
        qWarning("The scanner did not stop; its thread is left behind");
        m_session.release();
    }
}

void TSaneWorker::Post(std::function<void(TSaneSession&)> job)
{
    QMetaObject::invokeMethod(
        m_context,
        [this, job = std::move(job)] {
            if (!m_session)
                m_session = std::make_unique<TSaneSession>();
            job(*m_session);
        },
        Qt::QueuedConnection);
}
