#pragma once
// One SANE session: sane_init at construction, sane_exit at destruction, and
// every call in between. Not thread-safe: it lives on the scanner worker
// thread (saneworker.h), and nothing else calls SANE.
#include "dibgraphic.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

struct TScanDevice {
    QString name; // what sane_open takes, such as "test:0"
    QString vendor;
    QString model;
    QString type;
    // "Vendor Model (type) - name" for lists.
    QString Label() const;
};

// What the settings dialog offers for one device.
struct TScanDeviceOptions {
    QString device;
    QStringList sources;
    QString source;
    QStringList modes;
    QString mode;
    QList<int> resolutions; // a list of allowed values, or empty for a range
    int minResolution = 0;
    int maxResolution = 0;
    int resolution = 0;
    QString error; // the device could not be opened
};

struct TScanRequest {
    QString device; // empty: the first device found
    QString source; // a value of the device's source list; empty: by feeder
    bool feeder = false; // prefer the document feeder (else the flatbed)
    QString mode; // a value of the device's mode list; empty: by imageFormat
    int imageFormat = 5; // TScanImageFormat; also applied to the picture when conform
    bool conform = true;
    int xDpi = 150;
    int yDpi = 150;
    int maxPages = 1; // a feeder stops here at the latest; other sources give one page
    // Device options set by name after source and mode, before resolution
    // (backend settings such as a test picture).
    QList<QPair<QString, QString>> deviceOptions;
};

// Is this value of a source list a document feeder?
bool IsFeederSource(const QString& source);

class TSaneSession {
public:
    TSaneSession();
    ~TSaneSession();
    TSaneSession(const TSaneSession&) = delete;
    TSaneSession& operator=(const TSaneSession&) = delete;

    // The devices SANE finds now; errorText says why when it fails.
    QList<TScanDevice> Devices(QString* errorText);
    TScanDeviceOptions Describe(const QString& device);

    // Receives each page (picture, x and y resolution); false stops the scan.
    using PageSink = std::function<bool(const TDibGraphic&, int, int)>;
    // Scans as the request says; returns "" when every page arrived or the
    // scan was cancelled, else the reason it stopped.
    QString Scan(const TScanRequest& request, const std::atomic<bool>& cancel, const PageSink& page,
        const std::function<void(int)>& progress);

private:
    bool Open(QString device, QString* errorText);
    QString ScanOpenDevice(const TScanRequest& request, const std::atomic<bool>& cancel, const PageSink& page,
        const std::function<void(int)>& progress);
    void Close();

    bool m_initialised = false;
    void* m_handle = nullptr;
    QString m_device;
};
