/*
 * Connects libtiff's client I/O to a QIODevice, with every offset libtiff sees measured from the
 * position the device had at opening (m_base). Open sets a cap on single allocations and installs
 * per-file error and warning handlers through the open options. The TiffFile serves as the handle
 * for every callback and keeps the first error text. Close and the destructor both close the TIFF;
 * Close also flushes first and reports whether any error was recorded.
 */
#include "tiffdevice.h"

#include <cstdio>

namespace {
// Larger single allocations are refused by libtiff (a hostile header could
// ask for gigabytes); the largest picture we accept needs less per strip.
constexpr tmsize_t MaxSingleAllocation = tmsize_t(1) << 30;
} // namespace

std::unique_ptr<TiffFile> TiffFile::Open(QIODevice& device, const char* mode, QString* error)
{
    // The TiffFile must exist before opening, because its address is both the client handle and
    // the handlers' context.
    std::unique_ptr<TiffFile> file(new TiffFile(device));
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorProc, file.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningProc, file.get());
    file->m_tiff = TIFFClientOpenExt(
        "picture", mode, file.get(), readProc, writeProc, seekProc, closeProc, sizeProc, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (!file->m_tiff) {
        if (error)
            *error = file->m_error.isEmpty() ? QStringLiteral("Not a TIFF file") : file->m_error;
        return nullptr;
    }
    return file;
}

TiffFile::~TiffFile()
{
    if (m_tiff)
        TIFFClose(m_tiff);
}

bool TiffFile::Close()
{
    if (!m_tiff)
        return true;
    // Flushing before the close lets write failures show. The result also fails if any error was
    // recorded earlier, including during opening.
    const bool flushed = TIFFFlush(m_tiff) != 0;
    TIFFClose(m_tiff);
    // Nulled so the destructor does not close the TIFF a second time.
    m_tiff = nullptr;
    return flushed && m_error.isEmpty();
}

bool TiffFile::ReadAt(quint64 offset, void* buffer, qint64 size)
{
    // The bounds are checked in unsigned form, with the subtraction on the right so that offset
    // plus size cannot wrap. For example, offset Size()-4 with size 8 gives 8 > 4, which is
    // refused.
    if (offset > quint64(Size()) || quint64(size) > quint64(Size()) - offset
        || !m_device->seek(m_base + qint64(offset)))
        return false;
    return m_device->read(static_cast<char*>(buffer), size) == size;
}

tmsize_t TiffFile::readProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* self = static_cast<TiffFile*>(handle);
    // Reads at the device's current position; a short read is returned as the smaller count.
    return tmsize_t(self->m_device->read(static_cast<char*>(buffer), qint64(size)));
}

tmsize_t TiffFile::writeProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* self = static_cast<TiffFile*>(handle);
    return tmsize_t(self->m_device->write(static_cast<const char*>(buffer), qint64(size)));
}

toff_t TiffFile::seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* self = static_cast<TiffFile*>(handle);
    qint64 target;
    switch (whence) {
    case SEEK_CUR:
        target = self->m_device->pos() + qint64(offset);
        break;
    case SEEK_END:
        target = self->m_device->size() + qint64(offset);
        break;
    default:
        // SEEK_SET offsets are relative to the TIFF's start, so m_base is added; the other two
        // cases already start from absolute device positions.
        target = self->m_base + qint64(offset);
    }
    // Past the end only while writing (libtiff places tag data before it
    // writes the directory); a reader that follows a hostile offset just
    // gets an error.
    if (target < self->m_base || (target > self->m_device->size() && !self->m_device->isWritable())
        || !self->m_device->seek(target))
        return toff_t(-1);
    // Returned relative to m_base, in the same terms libtiff used for SEEK_SET.
    return toff_t(target - self->m_base);
}

int TiffFile::closeProc(thandle_t)
{
    // The device belongs to the caller, so closing the TIFF leaves it open.
    return 0;
}

toff_t TiffFile::sizeProc(thandle_t handle)
{
    auto* self = static_cast<TiffFile*>(handle);
    return toff_t(self->Size());
}

int TiffFile::errorProc(TIFF*, void* self, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<TiffFile*>(self);
    // Only the first error since ClearError is kept; later messages are dropped.
    if (file->m_error.isEmpty()) {
        char text[512];
        // vsnprintf cuts the text to 511 characters plus the terminator.
        std::vsnprintf(text, sizeof text, format, args);
        file->m_error = module && *module ? QStringLiteral("%1: %2").arg(QLatin1String(module), QLatin1String(text))
                                          : QLatin1String(text);
    }
    return 1;
}

int TiffFile::warningProc(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // unknown tags and the like: the picture still reads
}
