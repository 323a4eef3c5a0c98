#pragma once
// Feeds one input to a picture reader and, when it is accepted, reads every
// byte of the result, so the sanitizers see any row or palette that does not
// match the size the reader claimed.
#include "graphicfile.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

// Keeps the reads from being optimised away.
inline volatile unsigned FuzzSink = 0;

template <class Graphic> int FuzzPictureReader(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Graphic graphic;
    if (!graphic.LoadFromStream(buffer))
        return 0;
    const int rowBytes = (graphic.Width() * graphic.BitCount() + 7) / 8;
    unsigned sum = 0;
    for (int y = 0; y < graphic.Height(); ++y) {
        const uchar* row = graphic.ConstScanLine(y);
        for (int x = 0; x < rowBytes; ++x)
            sum += row[x];
    }
    if (graphic.BitCount() <= 8 && graphic.Palette().size() < (1 << graphic.BitCount()))
        __builtin_trap(); // every index a pixel can hold needs a colour
    if (qint64(graphic.Width()) * graphic.Height() <= 1'000'000)
        sum += graphic.ConvertedTo32().ConstScanLine(0)[0];
    FuzzSink = sum;
    return 0;
}
