#pragma once
// JPEG pictures on libjpeg-turbo.
//
// Reading: baseline and progressive; grey gives 8 bpp grey, colour 24 bpp,
// CMYK and YCCK (Adobe's inverted form too) 24 bpp. JFIF density becomes the
// resolution. A file whose data ends early is refused as truncated rather
// than shown half grey.
// Writing: 24 and 32 bpp as colour, grey pictures (any depth whose palette
// holds only greys) as one-channel JPEG, other palette pictures as colour.
#include "graphicfile.h"

#include <QSize>

class TJpegGraphic : public TGraphicFile {
public:
    static constexpr int DefaultQuality = 75;

    // 1 to 100; used when writing.
    int Quality = DefaultQuality;

    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;

    // Decodes at 1/2, 1/4 or 1/8 of the true size where that still covers
    // the picture fitted into maxWidth x maxHeight; much faster for
    // thumbnails. The resolution shrinks with the picture.
    bool LoadScaled(QIODevice& in, int maxWidth, int maxHeight);
    // The reduction LoadScaled picks: 1, 2, 4 or 8.
    static int ScaleDenominatorFor(QSize trueSize, int maxWidth, int maxHeight);

    // Reads only the header; the picture is left alone. Invalid size on failure.
    QSize ReadSize(QIODevice& in);

private:
    bool decode(QIODevice& in, int maxWidth, int maxHeight);
};
