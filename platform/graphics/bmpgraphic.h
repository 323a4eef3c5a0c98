#pragma once
// Windows bitmap files. Reads 1/4/8/16/24/32 bpp, RLE4 and RLE8, bottom-up
// and top-down rows, the OS/2 core header and the info headers up to V5
// (16/32 bpp bit masks). Writes 1/4/8 bpp with their palette, 24 and 32 bpp,
// uncompressed and bottom-up.
#include "graphicfile.h"

class TBitmapGraphic : public TGraphicFile {
public:
    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;
};
