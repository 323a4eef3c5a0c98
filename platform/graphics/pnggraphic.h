#pragma once
// PNG pictures on libpng.
//
// Reading: every colour type and depth. 1 and 4 bit grey or palette stay
// 1 or 4 bpp, 2 bit ones become 8 bpp; 16 bit samples are reduced to 8;
// grey+alpha gives 8 bpp grey, RGB 24 bpp, RGBA 32 bpp with the alpha
// dropped (X = 255, colours as stored). tRNS transparency is dropped too.
// Interlaced files are read whole; pHYs becomes the resolution.
// Writing keeps the depth: 1, 4 and 8 bpp as grey (when the palette is the
// grey ramp) or palette, 24 and 32 bpp as RGB without alpha; zlib's default
// level with libpng's adaptive filters.
#include "graphicfile.h"

class TPngGraphic : public TGraphicFile {
public:
    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;
};
