#pragma once
// The packed DIB: an info header, a colour table and the pixel rows, as BMP
// files and the bitmap records of metafiles hold it.
#include "bytestream.h"
#include "dibgraphic.h"

#include <QString>

struct TDibReadResult {
    QString Error; // empty on success
    bool BottomUp = true; // rows were stored bottom-up
};

// Decodes a packed DIB that starts at `data`'s current position. pixelOffset
// is where the rows start, counted from the info header; -1 means right after
// the colour table. `what` names the format in error texts ("BMP").
// `out` is only written on success.
// With a rowSource, `data` ends where the pixels begin and the pixels are
// read from rowSource: plain rows straight into the picture's rows.
TDibReadResult ReadPackedDib(
    TByteReader data, qint64 pixelOffset, TDibGraphic& out, const QString& what, QIODevice* rowSource = nullptr);

// Bit count a picture is written with: 1/4/8/24/32 as they are.
int DibBitCountFor(const TDibGraphic& picture);
// Bytes of the info header plus colour table, and of the pixel rows.
qint64 DibHeaderBytes(const TDibGraphic& picture);
qint64 DibPixelBytes(const TDibGraphic& picture);
// Writes the 40-byte info header and the colour table, then the rows
// bottom-up, uncompressed. The X byte of 32 bpp is written as 0 (reserved).
void WriteDibHeader(TStreamWriter& out, const TDibGraphic& picture);
void WriteDibRows(TStreamWriter& out, const TDibGraphic& picture);
