// Feeds arbitrary bytes to the TIFF page counter and reader (first and
// second page).
#include "tiffdevice.h"
#include "tiffgraphic.h"
#include "tifpages.h"

#include <QBuffer>

// Pages above this are skipped so the fuzzer's memory limit measures the
// reader, not the size of a legitimately huge picture.
constexpr qint64 MaxFuzzPixels = 1'000'000;

static bool smallEnough(QByteArray& bytes, int page)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<TiffFile> file = TiffFile::Open(buffer, "r", nullptr);
    if (!file)
        return true; // the reader fails early too
    if (page > 1 && !TIFFSetDirectory(file->Handle(), tdir_t(page - 1)))
        return true;
    uint32_t width = 0, height = 0;
    TIFFGetField(file->Handle(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(file->Handle(), TIFFTAG_IMAGELENGTH, &height);
    // Each side alone first: the product of two 32-bit sides can pass 64 bits.
    return width <= MaxFuzzPixels && height <= MaxFuzzPixels && qint64(width) * height <= MaxFuzzPixels;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CountTiffPages(buffer);
    for (int page : { 1, 2 }) {
        if (!smallEnough(bytes, page))
            continue;
        buffer.seek(0);
        TTiffGraphic tiff;
        tiff.Page = page;
        tiff.LoadFromStream(buffer);
    }
    return 0;
}
