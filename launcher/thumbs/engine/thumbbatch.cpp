#include "thumbbatch.h"

#include "atomicfile.h"
#include "text.h"
#include "picturefiles.h"
#include "thumbnames.h"

#include <QFile>

#include <algorithm>
#include <exception>

namespace {
int PictureTypeOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -1;
}
} // namespace

TThumbBatch::~TThumbBatch()
{
    Stop();
    Wait();
}

void TThumbBatch::Start(std::vector<TThumbJob> jobs, TProtectedFiles pictures)
{
    Stop();
    Wait();
    m_jobs = std::move(jobs);
    m_results.assign(m_jobs.size(), {});
    m_pictures = std::move(pictures);
    m_next = 0;
    m_stop = false;
    int threads = Threads > 0 ? Threads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::max(1, std::min(threads, int(m_jobs.size())));
    if (m_jobs.empty()) {
        if (OnFinished)
            OnFinished();
        return;
    }
    m_running = threads;
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { Work(); });
}

void TThumbBatch::Wait()
{
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
    m_workers.clear();
}

TThumbResult TThumbBatch::Result(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && size_t(index) < m_results.size() ? m_results[size_t(index)] : TThumbResult {};
}

void TThumbBatch::Work()
{
    for (;;) {
        if (m_stop)
            break;
        const int index = m_next++;
        if (index >= int(m_jobs.size()))
            break;
        TThumbResult result;
        try {
            result = Run(m_jobs[size_t(index)], m_pictures);
        } catch (const std::exception& error) {
            // Nothing may leave a worker thread; memory can run out on a large picture.
            result.done = true;
            result.error = QString::fromLocal8Bit(error.what());
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results[size_t(index)] = result;
        }
        if (!result.ok && StopAtFailure)
            m_stop = true;
        if (OnDone)
            OnDone(index);
    }
    if (--m_running == 0 && OnFinished)
        OnFinished();
}

TThumbResult TThumbBatch::Run(const TThumbJob& job, const TProtectedFiles& pictures)
{
    TThumbResult result;
    result.done = true;
    const TSaveType& row = SaveTypeRow(job.saveTypeIndex);
    result.thumbnailPath = job.targetWithoutExt + QLatin1String(row.extension);

    TDibGraphic picture;
    QSize trueSize;
    QString error;
    if (!LoadPictureForThumbnail(job.source, job.percent, picture, trueSize, &error)) {
        result.error = error;
        return result;
    }
    TDibGraphic thumbnail;
    if (!MakeThumbnailPicture(picture, ThumbnailSize(trueSize, job.percent), thumbnail, &error)) {
        result.error = error;
        return result;
    }
    result.thumbnailSize = QSize(thumbnail.Width(), thumbnail.Height());
    if (!WriteThumbnailFile(thumbnail, job.targetWithoutExt, job.saveTypeIndex, pictures, nullptr, &error)) {
        result.error = error;
        return result;
    }
    // A picture browsers cannot show gets a JPEG beside its copy, which its
    // page shows.
    QByteArray page = job.pageBytes;
    if (!job.viewFile.isEmpty() && !BrowsersShowType(PictureTypeOf(job.source))) {
        if (pictures.Holds(job.viewFile)) {
            result.error = QStringLiteral("%1 is one of the pictures; it is never written over").arg(job.viewFile);
            return result;
        }
        if (!SavePictureFile(picture, job.viewFile, 1, &error)) {
            result.error = error;
            return result;
        }
        result.viewWritten = true;
        page = job.viewPageBytes;
    }
    picture = TDibGraphic();
    if (!job.copyTo.isEmpty() && !SameFile(job.source, job.copyTo)) {
        if (pictures.Holds(job.copyTo)) {
            result.error = QStringLiteral("%1 is one of the pictures; it is never written over").arg(job.copyTo);
            return result;
        }
        if (!CopyFileReplacing(job.source, job.copyTo, &error)) {
            result.error = error;
            return result;
        }
        result.copied = true;
    }
    if (!job.pageFile.isEmpty() && !WriteFileAtomically(job.pageFile, page, &error)) {
        result.error = error;
        return result;
    }
    result.ok = true;
    return result;
}
