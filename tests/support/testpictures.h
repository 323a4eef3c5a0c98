#pragma once
// Small pictures for tests, made in memory.
#include "dibgraphic.h"

#include <QImage>
#include <QRgb>

// A 24 bpp picture of one colour.
inline TDibGraphic FlatPicture(int width, int height, QRgb colour)
{
    TDibGraphic picture(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uchar* p = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = uchar(qBlue(colour));
            p[1] = uchar(qGreen(colour));
            p[2] = uchar(qRed(colour));
        }
    }
    return picture;
}

// Paints the columns [from, to) of a 24 bpp picture in one colour.
inline void PaintColumns(TDibGraphic& picture, int from, int to, QRgb colour)
{
    for (int y = 0; y < picture.Height(); ++y) {
        uchar* row = picture.ScanLine(y);
        for (int x = from; x < to; ++x) {
            row[x * 3] = uchar(qBlue(colour));
            row[x * 3 + 1] = uchar(qGreen(colour));
            row[x * 3 + 2] = uchar(qRed(colour));
        }
    }
}

// A picture whose every pixel differs from its neighbours.
inline TDibGraphic PatternPicture(int width, int height)
{
    TDibGraphic picture(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uchar* p = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = uchar(x * 7 + y);
            p[1] = uchar(y * 5);
            p[2] = uchar(x ^ y);
        }
    }
    return picture;
}

// How many pixels of a picture (an icon, say) are mostly opaque.
inline int OpaquePixels(const QImage& picture)
{
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            opaque += qAlpha(picture.pixel(x, y)) > 128;
    return opaque;
}
