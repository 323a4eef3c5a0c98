// Feeds arbitrary bytes to the PNG reader.
#include "pnggraphic.h"

#include <QBuffer>
#include <QtEndian>

// Pictures above this are skipped so the fuzzer's memory limit measures
// the reader, not the size of a legitimately huge picture.
constexpr qint64 MaxFuzzPixels = 1'000'000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 24) {
        // Each side alone first: the product of two 32-bit sides can pass 64 bits.
        const qint64 width = qFromBigEndian<quint32>(data + 16), height = qFromBigEndian<quint32>(data + 20);
        if (width > MaxFuzzPixels || height > MaxFuzzPixels || width * height > MaxFuzzPixels)
            return 0;
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TPngGraphic png;
    png.LoadFromStream(buffer);
    return 0;
}
