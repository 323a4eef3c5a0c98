#pragma once
// libtiff over a QIODevice. Each open file routes libtiff's errors and
// warnings to itself (per-open handlers), so messages never go to stderr
// and two files never mix their messages.
#include "streamreader.h"

#include <QIODevice>
#include <QString>
#include <memory>
#include <tiffio.h>

// TIFF offsets jump about the file: readers open it on SeekableDevice.

class TiffFile {
public:
    // Opens the TIFF that starts at the device's current position. mode is
    // "r" to read, "w" to write a new file, "a" to append pages; writing
    // needs a device that can seek (a QBuffer). Returns null on failure,
    // with libtiff's reason in *error.
    static std::unique_ptr<TiffFile> Open(QIODevice& device, const char* mode, QString* error);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* Handle() const { return m_tiff; }
    // Flushes and closes; false when libtiff could not finish the file.
    bool Close();
    // The first error libtiff reported since the last ClearError.
    QString LastError() const { return m_error; }
    void ClearError() { m_error.clear(); }
    // Bytes of the TIFF from its start to the end of the device.
    qint64 Size() const { return m_device->size() - m_base; }
    // Reads `size` bytes at `offset` from the TIFF's start straight into
    // `buffer`, past libtiff; false when the file ends sooner.
    bool ReadAt(quint64 offset, void* buffer, qint64 size);

private:
    TiffFile(QIODevice& device)
        : m_device(&device)
        , m_base(device.pos())
    { }
    static tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size);
    static tmsize_t writeProc(thandle_t handle, void* buffer, tmsize_t size);
    static toff_t seekProc(thandle_t handle, toff_t offset, int whence);
    static int closeProc(thandle_t handle);
    static toff_t sizeProc(thandle_t handle);
    static int errorProc(TIFF*, void* self, const char* module, const char* format, va_list args);
    static int warningProc(TIFF*, void* self, const char* module, const char* format, va_list args);

    QIODevice* m_device;
    qint64 m_base;
    TIFF* m_tiff = nullptr;
    QString m_error;
};
