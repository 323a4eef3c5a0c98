#pragma once
// What the transforms share: the band runner, depth helpers and error text.
#include "imagetransforms.h"

#include <functional>
#include <type_traits>

namespace transformsupport {

// Runs work(firstRow, endRow) over the rows [0, rows) in bands and returns
// when all are done. Jobs of more than a megabyte run on several threads (the
// calling thread works too). progress gets 0, rising percentages as bands
// finish, and 100, all on the calling thread.
void ForEachBand(int rows, qint64 bytesPerRow, const TProgressEvent& progress,
    const std::function<void(int firstRow, int endRow)>& work);

// Maps a transform's 0..100 onto from..to of an outer progress, so a
// transform made of two passes still reports one rising sequence.
TProgressEvent SubProgress(const TProgressEvent& progress, int from, int to);

// Readies a picture for a transform that needs each pixel's colour: palette
// pictures other than 8 bpp grey become 24 bpp. Returns the bytes per pixel
// that result: 1 (grey), 3 or 4.
int MakeTrueColourOrGrey(TDibGraphic& picture);

// Sets the palette index of pixel x in a 1, 4 or 8 bpp row.
inline void SetIndexAt(uchar* row, int x, int bits, int index)
{
    switch (bits) {
    case 1: {
        const uchar mask = uchar(0x80 >> (x & 7));
        row[x >> 3] = uchar(index ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case 4:
        row[x >> 1]
            = (x & 1) ? uchar((row[x >> 1] & 0xF0) | (index & 0x0F)) : uchar((row[x >> 1] & 0x0F) | (index << 4));
        break;
    default:
        row[x] = uchar(index);
    }
}

// Zeroes the bytes after a row's pixels, in pictures made with
// NewImageForOverwrite, so no stale memory reaches a file.
inline void ClearRowPadding(uchar* row, int pixelBytes, int stride)
{
    for (int i = pixelBytes; i < stride; ++i)
        row[i] = 0;
}

// Calls work(channels) with channels (1, 3 or 4) as a compile-time constant,
// so the pixel loops are made once per layout.
template <typename Work> void WithChannels(int channels, Work&& work)
{
    switch (channels) {
    case 1:
        work(std::integral_constant<int, 1>());
        break;
    case 3:
        work(std::integral_constant<int, 3>());
        break;
    default:
        work(std::integral_constant<int, 4>());
    }
}

inline uchar ClampToByte(int value)
{
    return uchar(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Refuses an empty picture; true when there is one to work on.
bool HasPicture(const TDibGraphic& picture, QString* errorText);
bool Fail(QString* errorText, const QString& message);

} // namespace transformsupport
