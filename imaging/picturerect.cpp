/*
 * Copies the part of a picture that a rectangle covers into a new picture with the same depth,
 * palette and resolution. The rectangle is clipped to the picture first. Rows at 8 bpp and deeper
 * are copied as byte runs. Rows at 1 and 4 bpp are repacked pixel by pixel from the start of the
 * new row.
 */
#include "picturerect.h"

#include <cstring>

TDibGraphic CopyPictureRect(const TDibGraphic& picture, const QRect& area)
{
    // Clipping example: an area at (-10, 5) sized 30x20 on a 100x100 picture becomes x 0..19 and y
    // 5..24, so 20x20.
    const QRect part = area.intersected(QRect(0, 0, picture.Width(), picture.Height()));
    TDibGraphic result;
    // An empty result comes back both when the area misses the picture and when NewImage fails.
    if (part.isEmpty() || !result.NewImage(part.width(), part.height(), picture.BitCount()))
        return result;
    result.SetPalette(picture.Palette());
    result.XResolution = picture.XResolution;
    result.YResolution = picture.YResolution;
    const int bits = picture.BitCount();
    for (int y = 0; y < part.height(); ++y) {
        const uchar* from = picture.ScanLine(part.top() + y);
        uchar* to = result.ScanLine(y);
        if (bits >= 8) {
            const int bytes = bits / 8;
            // At 24 bpp with left 10 and width 5, the copy skips 30 bytes and takes 15.
            std::memcpy(to, from + qsizetype(part.left()) * bytes, size_t(part.width()) * bytes);
            continue;
        }
        // 1 and 4 bpp: the part rarely starts on a byte, so index by index.
        for (int x = 0; x < part.width(); ++x) {
            const int index = TDibGraphic::IndexAt(from, part.left() + x, bits);
            // At 1 bpp, pixel x goes into byte x/8, most significant bit first: x = 10 lands in
            // byte 1, shifted left by 5. At 4 bpp, even x takes the high nibble.
            if (bits == 1)
                to[x >> 3] |= uchar(index << (7 - (x & 7)));
            else
                to[x >> 1] |= uchar((x & 1) ? index : index << 4);
        }
    }
    return result;
}
