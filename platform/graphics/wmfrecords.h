#pragma once
// The records of a Windows metafile and a player that draws them with
// QPainter. Used by TMetaFileGraphic; the record splitter checks every length
// against the data, so the player only ever sees records that fit the file.
#include "bytestream.h"

#include <QPainter>
#include <QRectF>
#include <QVector>

namespace wmf {
// Record function numbers.
enum Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetRelAbs = 0x0105,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    Escape = 0x0626,
    RoundRect = 0x061C,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
};

constexpr quint32 SrcCopy = 0x00CC0020;

struct Record {
    quint16 Function = 0;
    quint32 SizeWords = 0;
    TByteReader Params;
};

// Splits the records after the header up to the end record. An error (empty
// on success) when a record claims more than the file holds or less than a
// record header; data simply ending without an end record is accepted.
QString SplitRecords(TByteReader data, QVector<Record>& records);

// A bitmap record's placement and its DIB, read from the record.
struct BitmapBlit {
    quint32 RasterOp = SrcCopy;
    QRectF Source; // in DIB pixels, top-down
    QRectF Target; // logical units
    bool HasDib = false;
    TByteReader Dib;
};
bool IsBitmapRecord(quint16 function);
// False when the record's fixed fields do not fit it.
bool ReadBitmapBlit(const Record& record, BitmapBlit& blit);
// Top-down source rectangle of a blit over a decoded DIB of the given height.
QRectF SourceRectTopDown(const QRectF& source, int dibHeight, bool bottomUp);

// Draws records onto a painter whose device is `deviceSize` pixels, with the
// logical window `window` filling it until the records set their own.
void PlayRecords(const QVector<Record>& records, QPainter& painter, const QRectF& window, const QSize& deviceSize);
} // namespace wmf
