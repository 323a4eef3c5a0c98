#pragma once
// Truevision Targa files. Reads types 1, 2 and 3 (colour-mapped, true colour
// of 15/16/24/32 bits, grey) and their run-length versions 9, 10 and 11, with
// either origin. Writes uncompressed files with the origin at the bottom left:
// 24 and 32 bpp as type 2 of 24 bits, grey 8 bpp as type 3, other palette
// pictures as type 1 with a 24-bit colour map.
#include "graphicfile.h"

class TTgaGraphic : public TGraphicFile {
public:
    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;
};
