#include "mcdburner.h"

#include "burnlibrary.h"

#include <QFile>
#include <QThread>
#include <cstdint>
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

using namespace burn;

namespace {
constexpr int WatchIntervalMs = 50;

burn_drive* driveOf(void* info)
{
    return info ? static_cast<burn_drive_info*>(info)->drive : nullptr;
}

TDeviceCapabilities capabilitiesOf(const burn_drive_info& info)
{
    TDeviceCapabilities caps;
    if (info.read_cdr)
        caps |= dcReadCDR;
    if (info.write_cdr)
        caps |= dcWriteCDR;
    if (info.write_cdrw)
        caps |= dcWriteCDRW;
    if (info.write_dvdr)
        caps |= dcWriteDVDR;
    return caps;
}

bool isPseudoDrive(const QString& id)
{
    return id.startsWith(TMCDBurner::PseudoDrivePrefix);
}
} // namespace

// One burn: what libburn needs until its thread has finished.
struct BurnJob {
    burn_drive* drive = nullptr;
    burn::burn_source* imageSource = nullptr;
    burn::burn_source* fifo = nullptr;
    burn_disc* disc = nullptr;
    burn_session* session = nullptr;
    burn_track* track = nullptr;
    burn_write_opts* options = nullptr;

    ~BurnJob()
    {
        if (options)
            burn_write_opts_free(options);
        if (track)
            burn_track_free(track);
        if (session)
            burn_session_free(session);
        if (disc)
            burn_disc_free(disc);
        // Ends libisofs' writer thread if the drive stopped reading early.
        if (imageSource && imageSource->cancel)
            imageSource->cancel(imageSource);
        if (fifo) {
            // The fifo's worker thread ends on its own once consumption is
            // over; freeing the fifo before that leaves it running on freed
            // memory.
            if (fifo->cancel)
                fifo->cancel(fifo);
            bool over = false;
            for (int waited = 0; waited < 3000 && !over; waited += 10) {
                int size = 0;
                int freeBytes = 0;
                char* text = nullptr;
                const int status = burn_fifo_inquire_status(fifo, &size, &freeBytes, &text);
                over = status < 0 || status >= 2; // input or consumption over
                if (!over)
                    QThread::msleep(10);
            }
            if (!over) {
                // Its thread may still read both sources: keeping them (a
                // small leak once per burn) is better than a crash later.
                return;
            }
            burn_source_free(fifo);
        }
        if (imageSource)
            burn_source_free(imageSource);
    }
};

TMCDBurner::TMCDBurner(QObject* parent)
    : QObject(parent)
    , m_libraries(std::make_unique<BurnLibraries>())
{
    m_watch.setInterval(WatchIntervalMs);
    connect(&m_watch, &QTimer::timeout, this, &TMCDBurner::pollBurn);
}

TMCDBurner::~TMCDBurner()
{
    if (m_job) {
        m_watch.stop();
        burn_drive_cancel(m_job->drive);
        while (burn_drive_get_status(m_job->drive, nullptr) != BURN_DRIVE_IDLE)
            QThread::msleep(WatchIntervalMs);
        delete m_job;
        m_job = nullptr;
    }
    ClearAll();
    releaseDrive(false);
}

bool TMCDBurner::fail(const QString& error)
{
    m_lastError = error;
    return false;
}

bool TMCDBurner::InitializeASPI()
{
    if (!m_libraries->ok())
        return fail(QStringLiteral("The CD writing library could not start"));
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    releaseDrive(false);
    QVector<Drive> drives;
    for (const Drive& drive : std::as_const(m_drives))
        if (isPseudoDrive(drive.id))
            drives.append(drive);

    burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan runs on a thread of libburn's; it is over once the call
    // returns nonzero.
    int scanned = 0;
    while ((scanned = burn_drive_scan(&infos, &count)) == 0)
        QThread::msleep(100);
    if (scanned > 0) {
        for (unsigned int i = 0; i < count; ++i) {
            char address[BURN_DRIVE_ADR_LEN] = {};
            if (burn_drive_get_adr(&infos[i], address) <= 0)
                continue;
            Drive drive;
            drive.id = QString::fromLocal8Bit(address);
            drive.capabilities = capabilitiesOf(infos[i]);
            drives.append(drive);
        }
        burn_drive_info_free(infos);
    }
    m_drives = drives;
    m_lastError.clear();
    return true;
}

QString TMCDBurner::AddPseudoDrive(const QString& filePath)
{
    Drive drive;
    drive.id = PseudoDrivePrefix + filePath;
    // A file never runs dry the way a spinning disc does.
    drive.capabilities = TDeviceCapabilities(dcReadCDR) | dcWriteCDR | dcUnderrunProtection;
    for (const Drive& known : std::as_const(m_drives))
        if (known.id == drive.id)
            return drive.id;
    m_drives.append(drive);
    return drive.id;
}

QStringList TMCDBurner::Devices() const
{
    QStringList ids;
    for (const Drive& drive : m_drives)
        ids.append(drive.id);
    return ids;
}

const TMCDBurner::Drive* TMCDBurner::selected() const
{
    for (const Drive& drive : m_drives)
        if (drive.id == m_deviceId)
            return &drive;
    return nullptr;
}

bool TMCDBurner::SetDeviceID(const QString& deviceId)
{
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    if (!Devices().contains(deviceId))
        return fail(QStringLiteral("Unknown drive: %1").arg(deviceId));
    if (deviceId != m_deviceId)
        releaseDrive(false);
    m_deviceId = deviceId;
    m_lastError.clear();
    return true;
}

TDeviceCapabilities TMCDBurner::DeviceCapabilities() const
{
    const Drive* drive = selected();
    return drive ? drive->capabilities : TDeviceCapabilities();
}

int TMCDBurner::DeviceMaxWriteSpeed() const
{
    const Drive* drive = selected();
    return drive ? drive->maxWriteSpeed : 0;
}

bool TMCDBurner::grabSelected()
{
    if (m_driveInfo)
        return true;
    if (!selected())
        return fail(QStringLiteral("No drive selected"));
    BurnLibraries::discardMessages();
    burn_drive_info* info = nullptr;
    QByteArray address = QFile::encodeName(m_deviceId);
    if (burn_drive_scan_and_grab(&info, address.data(), 1) <= 0 || !info) {
        const QString detail = BurnLibraries::takeErrors();
        return fail(QStringLiteral("Drive not ready: %1").arg(detail.isEmpty() ? m_deviceId : detail));
    }
    m_driveInfo = info;
    for (Drive& drive : m_drives) {
        if (drive.id != m_deviceId)
            continue;
        drive.maxWriteSpeed = burn_drive_get_write_speed(info->drive);
        if (!isPseudoDrive(drive.id)) {
            burn_write_opts* probe = burn_write_opts_new(info->drive);
            if (burn_write_opts_set_underrun_proof(probe, 1) == 1)
                drive.capabilities |= dcUnderrunProtection;
            burn_write_opts_free(probe);
        }
    }
    return true;
}

void TMCDBurner::releaseDrive(bool eject)
{
    if (!m_driveInfo)
        return;
    auto* info = static_cast<burn_drive_info*>(m_driveInfo);
    burn_drive_release(info->drive, eject ? 1 : 0);
    burn_drive_info_free(info);
    m_driveInfo = nullptr;
}

bool TMCDBurner::TestUnitReady(int timeoutSeconds)
{
    Q_UNUSED(timeoutSeconds);
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    if (!grabSelected())
        return false;
    burn_drive* drive = driveOf(m_driveInfo);
    enum burn_disc_status status = burn_disc_get_status(drive);
    while (status == BURN_DISC_UNREADY) {
        QThread::msleep(100);
        status = burn_disc_get_status(drive);
    }
    if (status == BURN_DISC_BLANK) {
        m_lastError.clear();
        return true;
    }
    // A disc with data is not overwritten; a pseudo-drive's file is, since
    // it only ever holds an image the user chose to (re)write.
    if (isPseudoDrive(m_deviceId) && (status == BURN_DISC_FULL || status == BURN_DISC_APPENDABLE)) {
        m_lastError.clear();
        return true;
    }
    switch (status) {
    case BURN_DISC_EMPTY:
        return fail(QStringLiteral("No disc in the drive"));
    case BURN_DISC_FULL:
    case BURN_DISC_APPENDABLE:
        return fail(QStringLiteral("The disc is not blank"));
    default:
        return fail(QStringLiteral("The drive cannot write this disc"));
    }
}

void TMCDBurner::dropImageSource()
{
    if (!m_imageSource)
        return;
    auto* source = m_imageSource;
    if (source->cancel)
        source->cancel(source);
    burn_source_free(source);
    m_imageSource = nullptr;
}

void TMCDBurner::ClearAll()
{
    dropImageSource();
    m_imageBytes = 0;
    m_layout.clear();
}

bool TMCDBurner::InsertDir(const QString& sourceFolder)
{
    QString error;
    if (!m_layout.addFolder(sourceFolder, error))
        return fail(error);
    return true;
}

bool TMCDBurner::Prepare()
{
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    dropImageSource();
    QString error;
    qint64 bytes = 0;
    m_imageSource = m_layout.createSource({ IdVolume, IdSystem, IdPublisher, IdPreparer }, bytes, error);
    if (!m_imageSource) {
        m_imageBytes = 0;
        return fail(error);
    }
    m_imageBytes = bytes;
    return true;
}

bool TMCDBurner::BurnCD()
{
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    if (!m_imageSource)
        return fail(QStringLiteral("Nothing prepared to burn"));
    if (!grabSelected())
        return false;

    auto job = std::make_unique<BurnJob>();
    job->drive = driveOf(m_driveInfo);
    job->imageSource = m_imageSource;
    m_imageSource = nullptr; // the job owns it now; a new burn needs Prepare
    const int chunks = qMax(2, CacheSize / 2048);
    job->fifo = burn_fifo_source_new(job->imageSource, 2048, chunks, 0);
    job->disc = burn_disc_create();
    job->session = burn_session_create();
    job->track = burn_track_create();
    if (!job->fifo || !job->disc || !job->session || !job->track)
        return fail(QStringLiteral("Out of memory setting up the burn"));
    burn_disc_add_session(job->disc, job->session, BURN_POS_END);
    burn_track_define_data(job->track, 0, 0, 1, BURN_MODE1);
    if (burn_track_set_source(job->track, job->fifo) != BURN_SOURCE_OK)
        return fail(QStringLiteral("The image cannot be read for burning"));
    burn_session_add_track(job->session, job->track, BURN_POS_END);

    job->options = burn_write_opts_new(job->drive);
    burn_write_opts_set_perform_opc(job->options, PerformOPC ? 1 : 0);
    burn_write_opts_set_underrun_proof(job->options, UnderrunProtection ? 1 : 0);
    burn_write_opts_set_simulate(job->options, TestWrite ? 1 : 0);
    // An image file has no open session to leave for later.
    burn_write_opts_set_multi(job->options, FinalizeDisc || isPseudoDrive(m_deviceId) ? 0 : 1);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_write_opts_auto_write_type(job->options, job->disc, reasons, 0) == BURN_WRITE_NONE)
        return fail(QStringLiteral("The disc cannot be written: %1").arg(QString::fromLocal8Bit(reasons)));
    burn_drive_set_speed(job->drive, 0, WriteSpeed);

    BurnLibraries::discardMessages();
    m_bytesWritten = 0;
    m_lastError.clear();
    burn_disc_write(job->options, job->disc);
    m_job = job.release();
    m_watch.start();
    return true;
}

qint64 TMCDBurner::BytesWritten() const
{
    if (!m_job)
        return m_bytesWritten;
    burn_progress progress {};
    if (burn_drive_get_status(m_job->drive, &progress) == BURN_DRIVE_WRITING)
        m_bytesWritten = qBound<qint64>(m_bytesWritten, qint64(progress.sector) * 2048, m_imageBytes);
    return m_bytesWritten;
}

void TMCDBurner::pollBurn()
{
    if (!m_job)
        return;
    burn_progress progress {};
    const enum burn_drive_status status = burn_drive_get_status(m_job->drive, &progress);
    if (status == BURN_DRIVE_WRITING)
        m_bytesWritten = qBound<qint64>(m_bytesWritten, qint64(progress.sector) * 2048, m_imageBytes);
    if (status != BURN_DRIVE_IDLE)
        return;
    const bool wroteWell = burn_drive_wrote_well(m_job->drive) == 1;
    QString error = BurnLibraries::takeErrors();
    finishBurn(wroteWell,
        wroteWell             ? QString()
            : error.isEmpty() ? QStringLiteral("The disc was not written completely")
                              : error);
}

void TMCDBurner::finishBurn(bool success, const QString& error)
{
    m_watch.stop();
    delete m_job;
    m_job = nullptr;
    if (success)
        m_bytesWritten = m_imageBytes;
    m_lastError = error;
    emit WriteDone(success, error);
}

bool TMCDBurner::LockMedium(bool unlock)
{
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    // libburn keeps the tray locked while it holds the drive; letting go of
    // the drive unlocks it.
    if (unlock)
        releaseDrive(false);
    else if (!grabSelected())
        return false;
    return true;
}

bool TMCDBurner::LoadMedium(bool eject)
{
    if (Busy())
        return fail(QStringLiteral("A burn is running"));
    if (!grabSelected())
        return false;
    if (eject)
        releaseDrive(true);
    return true;
}
