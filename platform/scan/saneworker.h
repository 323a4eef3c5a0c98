#pragma once
// The one thread that talks to SANE. Every SANE call of the process runs
// there, in the order the jobs were posted; the session (sane_init) is made
// by the first job and ended (sane_exit) when the last user lets go.
#include <functional>
#include <memory>

class QObject;
class QThread;
class TSaneSession;

class TSaneWorker {
public:
    // The process's worker, started on first use and shared; when the last
    // holder lets go, SANE is closed and the thread ends.
    static std::shared_ptr<TSaneWorker> Get();
    ~TSaneWorker();
    TSaneWorker(const TSaneWorker&) = delete;
    TSaneWorker& operator=(const TSaneWorker&) = delete;

    // Runs job on the worker thread, after the jobs posted before it.
    void Post(std::function<void(TSaneSession&)> job);

private:
    TSaneWorker();
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread; jobs are queued to it
    std::unique_ptr<TSaneSession> m_session; // touched only on m_thread
};
