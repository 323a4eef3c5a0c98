#pragma once
// TMCDBurner: lists the drives that can write a CD, checks for a disc, lays
// out a folder tree as an ISO 9660 image and burns it in the background.
// libburn writes on a thread of its own; this object watches it from the
// thread it lives on, so progress is read and WriteDone is emitted there.
#include "isoimage.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <memory>

class BurnLibraries;
struct BurnJob;

enum TScsiDeviceCapability {
    dcReadCDR = 0x1,
    dcWriteCDR = 0x2,
    dcWriteCDRW = 0x4,
    dcWriteDVDR = 0x8,
    dcUnderrunProtection = 0x10,
};
Q_DECLARE_FLAGS(TDeviceCapabilities, TScsiDeviceCapability)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDeviceCapabilities)

class TMCDBurner : public QObject {
    Q_OBJECT
public:
    // Prefix of a pseudo-drive that writes the image into a file.
    static inline const QString PseudoDrivePrefix = QStringLiteral("stdio:");

    explicit TMCDBurner(QObject* parent = nullptr);
    ~TMCDBurner() override;

    // Settings the caller may change before a burn.
    QString IdVolume = QStringLiteral("Morvell");
    QString IdSystem = QStringLiteral("Burned with Morvell");
    QString IdPublisher = QStringLiteral("MorvellSoft");
    QString IdPreparer = QStringLiteral("Prepared by Morvell");
    bool UnderrunProtection = true;
    int WriteSpeed = 0; // kB/s; 0 is the drive's fastest
    bool FinalizeDisc = false;
    bool TestWrite = false;
    bool PerformOPC = false;
    int CacheSize = 2097152; // bytes buffered between image and drive

    // Scans for optical drives; drives added with AddPseudoDrive stay listed.
    bool InitializeASPI();
    // Adds a drive writing the image into `filePath` ("stdio:" + path); it
    // counts as a CD-R writer with underrun protection.
    QString AddPseudoDrive(const QString& filePath);
    QStringList Devices() const;

    bool SetDeviceID(const QString& deviceId);
    QString DeviceID() const { return m_deviceId; }
    TDeviceCapabilities DeviceCapabilities() const;
    int DeviceMaxWriteSpeed() const; // kB/s, 0 when unknown

    // True when the selected drive holds a blank writable disc.
    bool TestUnitReady(int timeoutSeconds = 0);

    void ClearAll();
    // Adds the contents of `sourceFolder` at the disc's root.
    bool InsertDir(const QString& sourceFolder);
    bool Prepare();
    qint64 ImageSectors() const { return m_imageBytes / 2048; }
    qint64 ImageBytes() const { return m_imageBytes; }

    // Starts writing and returns at once; WriteDone follows, also when the
    // burn could not start. Refused (false, no event) while a burn runs.
    bool BurnCD();
    bool Busy() const { return m_job != nullptr; }
    qint64 BytesWritten() const;

    bool LockMedium(bool unlock);
    bool LoadMedium(bool eject);

    QString LastError() const { return m_lastError; }

signals:
    void WriteDone(bool success, const QString& errorText);

private:
    struct Drive {
        QString id;
        TDeviceCapabilities capabilities;
        int maxWriteSpeed = 0;
    };

    bool fail(const QString& error);
    bool grabSelected();
    void releaseDrive(bool eject);
    void dropImageSource();
    void pollBurn();
    void finishBurn(bool success, const QString& error);
    const Drive* selected() const;

    std::unique_ptr<BurnLibraries> m_libraries;
    QVector<Drive> m_drives;
    QString m_deviceId;
    void* m_driveInfo = nullptr; // burn_drive_info of the grabbed drive
    IsoImageBuilder m_layout;
    burn::burn_source* m_imageSource = nullptr;
    qint64 m_imageBytes = 0;
    BurnJob* m_job = nullptr;
    mutable qint64 m_bytesWritten = 0; // only ever rises during a burn
    QTimer m_watch;
    QString m_lastError;
};
