#pragma once
// ZSoft PCX files. Reads versions 0 to 5, run-length coded or plain: 1 bpp,
// 1 to 4 planes of 1 bit, 4 bpp in one plane, 8 bpp with the 256-colour
// palette at the end, and 3 or 4 planes of 8 bits. Writes version 5 with
// run-length coding: 1 bpp, 4 bpp as 4 planes of 1 bit, 8 bpp with its
// palette, 24 bpp (and 32 bpp) as 3 planes of 8 bits.
#include "graphicfile.h"

class TPcxGraphic : public TGraphicFile {
public:
    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;

    // Whether coded bytes may be decoded with AVX-512 where the processor
    // has it (on by default); off, the portable SSE2 path decodes them.
    static void AllowWideDecoding(bool allow);
};
