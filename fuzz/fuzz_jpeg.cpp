// Feeds arbitrary bytes to the JPEG reader: header probe, full and scaled
// decoding.
#include "jpeggraphic.h"

#include <QBuffer>

// Pictures above this are skipped so the fuzzer's memory limit measures
// the reader, not the size of a legitimately huge picture.
constexpr qint64 MaxFuzzPixels = 1'000'000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TJpegGraphic jpeg;
    const QSize header = jpeg.ReadSize(buffer);
    if (!header.isValid() || qint64(header.width()) * header.height() > MaxFuzzPixels)
        return 0;
    buffer.seek(0);
    jpeg.LoadFromStream(buffer);
    buffer.seek(0);
    jpeg.LoadScaled(buffer, 40, 40);
    return 0;
}
