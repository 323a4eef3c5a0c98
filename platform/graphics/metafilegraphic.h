#pragma once
// Windows metafiles.
//
// Writing: a placeable metafile (the 22-byte header with its checksum, then
// the metafile header) that holds the picture as one StretchDIB record.
//
// Reading: placeable or plain metafiles. A metafile that is a single bitmap
// filling its frame gives that bitmap as it is (so our own files come back
// pixel for pixel). Anything else is drawn on white into a 32 bpp picture:
// 96 dpi from the placeable header's bounds and units per inch, else one pixel
// per unit of the window extent, at most MaxRenderSide pixels on the long side.
// A record that claims more bytes than the file holds fails the whole load.
#include "graphicfile.h"

class TMetaFileGraphic : public TGraphicFile {
public:
    static constexpr int MaxRenderSide = 2000;
    static constexpr int RenderDpi = 96;

    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;
};
