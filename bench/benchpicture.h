#pragma once
// The 24-megapixel picture the benchmarks share: 6000 x 4000, 24 bpp, with
// levels that change from pixel to pixel, made once per program.
#include "dibgraphic.h"

inline const TDibGraphic& Photo24Megapixel()
{
    static const TDibGraphic picture = [] {
        constexpr int width = 6000;
        constexpr int height = 4000;
        TDibGraphic p(width, height, 24);
        for (int y = 0; y < height; ++y) {
            uchar* row = p.ScanLine(y);
            for (int x = 0; x < width * 3; ++x)
                row[x] = uchar((x * 7 + y * 13) ^ (x >> 5));
        }
        return p;
    }();
    return picture;
}
