#include "scanner.h"

#include "dialogs.h"
#include "regstore.h"
#include "saneworker.h"
#include "scannerdialogs.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QWaitCondition>
#include <atomic>

namespace {
const QString DeviceValue = QStringLiteral("Scanner");
// Pages read ahead of the window: the worker waits while this many are
// still to be taken, so a fast feeder cannot fill the memory.
constexpr int PagesAhead = 2;
// How long the end of a scanner waits for a device to stop.
constexpr int StopWaitMs = 30000;
} // namespace

struct TScanner::Job {
    std::atomic<bool> cancel { false };
    QSemaphore credits { PagesAhead };
    // True while a worker job of this acquisition is queued or running.
    QMutex mutex;
    QWaitCondition idle;
    int workerJobs = 0;

    void Begin()
    {
        QMutexLocker lock(&mutex);
        ++workerJobs;
    }
    void End()
    {
        QMutexLocker lock(&mutex);
        --workerJobs;
        idle.wakeAll();
    }
};

// The scanner as the worker sees it: null once the scanner is gone.
struct TScanner::Owner {
    QMutex mutex;
    TScanner* scanner = nullptr;
};

TScanner::TScanner(const QString& settingsKey, QObject* parent)
    : QObject(parent)
    , m_worker(TSaneWorker::Get())
    , m_owner(std::make_shared<Owner>())
    , m_settingsKey(settingsKey)
{
    m_owner->scanner = this;
    qRegisterMetaType<QList<TScanDevice>>();
    if (!m_settingsKey.isEmpty())
        m_device = TRegIniFile(m_settingsKey, false).ReadString(QString(), DeviceValue, QString());
}

TScanner::~TScanner()
{
    Cancel();
    WaitForIdle(StopWaitMs);
    QMutexLocker lock(&m_owner->mutex);
    m_owner->scanner = nullptr;
}

void TScanner::PostToOwner(const std::shared_ptr<Owner>& owner, std::function<void(TScanner&)> fn)
{
    // Holding the lock keeps the scanner alive until the call is queued; a
    // queued call whose object is deleted meanwhile is dropped by Qt.
    QMutexLocker lock(&owner->mutex);
    if (TScanner* scanner = owner->scanner)
        QMetaObject::invokeMethod(scanner, [scanner, fn = std::move(fn)] { fn(*scanner); }, Qt::QueuedConnection);
}

void TScanner::SetDeviceName(const QString& device)
{
    m_device = device;
    if (!m_settingsKey.isEmpty())
        TRegIniFile(m_settingsKey).WriteString(QString(), DeviceValue, device);
}

void TScanner::RequestDevices()
{
    const std::shared_ptr<Owner> owner = m_owner;
    m_worker->Post([owner](TSaneSession& session) {
        QString error;
        const QList<TScanDevice> devices = session.Devices(&error);
        PostToOwner(owner, [devices, error](TScanner& scanner) { emit scanner.DevicesFound(devices, error); });
    });
}

bool TScanner::SelectScanner(QWidget* parent)
{
    TScannerListForm form(*this, parent);
    if (ExecModal(form) != QDialog::Accepted || form.SelectedDevice().isEmpty())
        return false;
    SetDeviceName(form.SelectedDevice());
    return true;
}

bool TScanner::Acquire(TScanCallback callback, void* userData)
{
    if (Busy()) {
        m_lastError = QStringLiteral("The scanner is busy");
        return false;
    }
    if (!ValidScanImageFormat(RequestedImageFormat)) {
        m_lastError = QStringLiteral("Invalid image type");
        return false;
    }
    m_lastError.clear();
    m_job = std::make_shared<Job>();
    m_callback = std::move(callback);
    m_userData = userData;

    TScanRequest request;
    request.device = m_device;
    request.feeder = FeederBatch;
    request.imageFormat = RequestedImageFormat;
    request.xDpi = RequestedXDpi;
    request.yDpi = RequestedYDpi;
    request.maxPages = FeederBatch ? std::max(1, MaxPages) : 1;
    request.deviceOptions = DeviceOptions;
    if (!ShowUI) {
        PostScan(m_job, request);
        return true;
    }
    const std::shared_ptr<Job> job = m_job;
    const std::shared_ptr<Owner> owner = m_owner;
    job->Begin();
    m_worker->Post([owner, job, request](TSaneSession& session) {
        const TScanDeviceOptions options = session.Describe(request.device);
        PostToOwner(owner, [job, request, options](TScanner& scanner) { scanner.Described(job, request, options); });
        job->End();
    });
    return true;
}

void TScanner::Described(const std::shared_ptr<Job>& job, TScanRequest request, const TScanDeviceOptions& options)
{
    if (job != m_job)
        return;
    if (!options.error.isEmpty()) {
        Finish(job, options.error);
        return;
    }
    TScannerSettingsForm form(options, RequestedXDpi);
    if (job->cancel || ExecModal(form) != QDialog::Accepted || job->cancel) {
        Finish(job, QString());
        return;
    }
    // What the user chose stands as chosen.
    request.device = options.device;
    request.source = form.Source();
    request.mode = form.Mode();
    request.conform = request.mode.isEmpty();
    request.xDpi = request.yDpi = form.Resolution();
    request.feeder = IsFeederSource(request.source);
    PostScan(job, request);
}

void TScanner::PostScan(const std::shared_ptr<Job>& job, const TScanRequest& request)
{
    const std::shared_ptr<Owner> owner = m_owner;
    job->Begin();
    m_worker->Post([owner, job, request](TSaneSession& session) {
        const auto page = [owner, job](const TDibGraphic& picture, int xDpi, int yDpi) {
            while (!job->credits.tryAcquire(1, 100))
                if (job->cancel)
                    return false;
            if (job->cancel)
                return false;
            PostToOwner(owner, [job, picture, xDpi, yDpi](TScanner& scanner) {
                scanner.Deliver(job, picture, xDpi, yDpi);
                job->credits.release();
            });
            return true;
        };
        const auto progress = [owner](int percent) {
            PostToOwner(owner, [percent](TScanner& scanner) { emit scanner.Progress(percent); });
        };
        const QString error = job->cancel ? QString() : session.Scan(request, job->cancel, page, progress);
        PostToOwner(owner, [job, error](TScanner& scanner) { scanner.Finish(job, error); });
        job->End();
    });
}

void TScanner::Deliver(const std::shared_ptr<Job>& job, const TDibGraphic& picture, int xDpi, int yDpi)
{
    // A page still on its way when the scan was cancelled is dropped.
    if (job == m_job && !job->cancel && m_callback)
        m_callback(picture, xDpi, yDpi, m_userData);
}

void TScanner::Finish(const std::shared_ptr<Job>& job, const QString& errorText)
{
    if (job != m_job)
        return;
    m_job.reset();
    m_callback = nullptr;
    m_userData = nullptr;
    m_lastError = errorText;
    emit AcquireFinished(errorText);
}

void TScanner::Cancel()
{
    if (m_job)
        m_job->cancel = true;
}

bool TScanner::WaitForIdle(int timeoutMs)
{
    if (!m_job)
        return true;
    const std::shared_ptr<Job> job = m_job;
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&job->mutex);
    while (job->workerJobs > 0)
        if (!job->idle.wait(&job->mutex, deadline))
            return false;
    return true;
}
