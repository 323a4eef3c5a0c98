#pragma once
// The scanner object of the program code: choose a device, say what the next
// acquisition asks for, and acquire. Scanners and cameras are reached through
// SANE; every SANE call runs on one worker thread (saneworker.h), so the
// window never waits on a device. Pages reach the callback on the thread
// that made the scanner, one after the other, in the order they were
// scanned.
#include "dibgraphic.h"
#include "sanesession.h"
#include "scanframes.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TSaneWorker;

// Receives one page: the picture (valid during the call; copy it to keep
// it), its resolution, and the user data given to Acquire.
using TScanCallback = std::function<void(const TDibGraphic& picture, int xDpi, int yDpi, void* userData)>;

class TScanner : public QObject {
    Q_OBJECT
public:
    // The chosen device is remembered as "Scanner" in settingsKey (current
    // user) when one is given.
    explicit TScanner(const QString& settingsKey = QString(), QObject* parent = nullptr);
    // Cancels a scan and waits for the worker to let it go.
    ~TScanner() override;

    // Show the device's settings (source, mode, resolution) before scanning.
    bool ShowUI = false;
    // What the next acquisition asks for (TScanImageFormat, dots per inch).
    int RequestedImageFormat = sifTrueColour;
    int RequestedXDpi = 150;
    int RequestedYDpi = 150;
    // Take every page of a document feeder (the device's feeder is chosen
    // when it has one); otherwise one page, from the flatbed where there is
    // one. A flatbed always gives one page.
    bool FeederBatch = false;
    // A feeder stops after this many pages at the latest.
    int MaxPages = 500;
    // Backend settings applied by name after source and mode.
    QList<QPair<QString, QString>> DeviceOptions;

    // The device to use; empty: the first one SANE finds.
    QString DeviceName() const { return m_device; }
    // Sets and remembers the device.
    void SetDeviceName(const QString& device);

    // The device list dialog; true when a device was chosen.
    bool SelectScanner(QWidget* parent = nullptr);
    // Looks the devices up on the worker; DevicesFound follows.
    void RequestDevices();

    // Starts an acquisition and returns at once: false (LastError says why)
    // when it cannot start. The callback takes each page; AcquireFinished
    // follows the last.
    bool Acquire(TScanCallback callback, void* userData);
    bool Busy() const { return m_job != nullptr; }
    // Stops the acquisition after the page being read.
    void Cancel();
    // Waits until the worker has let the acquisition go; false on timeout.
    bool WaitForIdle(int timeoutMs);
    QString LastError() const { return m_lastError; }

signals:
    void DevicesFound(const QList<TScanDevice>& devices, const QString& errorText);
    void Progress(int percent);
    // After every acquisition: "" when all went well or it was cancelled.
    void AcquireFinished(const QString& errorText);

private:
    struct Job;
    struct Owner;
    void PostScan(const std::shared_ptr<Job>& job, const TScanRequest& request);
    void Described(const std::shared_ptr<Job>& job, TScanRequest request, const TScanDeviceOptions& options);
    void Deliver(const std::shared_ptr<Job>& job, const TDibGraphic& picture, int xDpi, int yDpi);
    void Finish(const std::shared_ptr<Job>& job, const QString& errorText);
    // Runs fn on this object's thread unless the object is gone by then.
    static void PostToOwner(const std::shared_ptr<Owner>& owner, std::function<void(TScanner&)> fn);

    std::shared_ptr<TSaneWorker> m_worker;
    std::shared_ptr<Owner> m_owner;
    std::shared_ptr<Job> m_job;
    TScanCallback m_callback;
    void* m_userData = nullptr;
    QString m_device;
    QString m_settingsKey;
    QString m_lastError;
};
