#pragma once
// Thumbnails of many pictures at once, on as many threads as there are
// cores. Each job loads its picture, writes its thumbnail and, for a web
// album, copies the picture and writes its page, in that order. Results come
// back through callbacks on the worker threads; the window posts them to
// itself.
#include "thumbfiles.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct TThumbJob {
    QString source;
    QString targetWithoutExt; // the thumbnail's path less its extension
    int saveTypeIndex = 1;
    int percent = 20;
    QString copyTo; // web album: where the picture is copied; empty for none
    QString pageFile; // web album: the picture's page, written after the copy
    QByteArray pageBytes;
    // Web album: where a JPEG of a picture browsers cannot show goes (TIFF,
    // PCX, TGA, WMF), and the page that shows it in place of the copy.
    QString viewFile;
    QByteArray viewPageBytes;
};

struct TThumbResult {
    bool done = false; // the job ran (not skipped after a stop)
    bool ok = false;
    QString thumbnailPath; // with extension, also when the write failed
    bool copied = false; // false also when the copy was skipped as the picture itself
    bool viewWritten = false; // the picture's page shows the JPEG of viewFile
    QSize thumbnailSize;
    QString error;
};

class TThumbBatch {
public:
    TThumbBatch() = default;
    ~TThumbBatch(); // stops and waits
    TThumbBatch(const TThumbBatch&) = delete;
    TThumbBatch& operator=(const TThumbBatch&) = delete;

    // Called on a worker thread after each job, and once after the last.
    std::function<void(int index)> OnDone;
    std::function<void()> OnFinished;
    // When set, the first failure keeps jobs not yet started from starting.
    bool StopAtFailure = false;
    // Threads to use; 0 means one per core.
    int Threads = 0;

    // Starts the jobs; `pictures` are the files no job may write over.
    void Start(std::vector<TThumbJob> jobs, TProtectedFiles pictures);
    // Keeps jobs not yet started from starting.
    void Stop() { m_stop = true; }
    // Waits for the workers to end.
    void Wait();
    bool Running() const { return !m_workers.empty() && m_running > 0; }

    // A job's result; complete once its OnDone was called.
    TThumbResult Result(int index) const;
    int Count() const { return int(m_jobs.size()); }

    // Runs one job on the calling thread.
    static TThumbResult Run(const TThumbJob& job, const TProtectedFiles& pictures);

private:
    void Work();

    std::vector<TThumbJob> m_jobs;
    std::vector<TThumbResult> m_results;
    TProtectedFiles m_pictures;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_next { 0 };
    std::atomic<int> m_running { 0 };
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
};
