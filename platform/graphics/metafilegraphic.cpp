/*
 * Loads Windows metafiles into a picture and saves a picture as a placeable metafile.
 * LoadFromStream reads the optional placeable header and the metafile header, splits the records,
 * and works out the logical window. It then either takes a lone, unscaled bitmap as it is
 * (FindLoneBitmap) or plays every record onto a white 32 bpp canvas. SaveToStream computes every
 * record's size in words up front, then writes the headers, the window origin and extent, the
 * stretch mode, one StretchDIB holding the pixels, and the end record.
 */
#include "metafilegraphic.h"

#include "dibformat.h"
#include "wmfrecords.h"

#include <QPainter>
#include <cmath>
#include <cstring>

namespace {
// Without this key, the stream starts directly with the metafile header, so the reader seeks back
// to 0.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
// Metafile header length in 16-bit words (18 bytes); the reader requires it and the writer emits
// it.
constexpr int HeaderWords = 9;
constexpr quint16 ColourOnColour = 3;

// Records that neither draw nor change how a lone bitmap comes out.
bool LeavesBitmapAlone(quint16 function)
{
    switch (function) {
    case wmf::SetWindowOrg:
    case wmf::SetWindowExt:
    case wmf::SetViewportOrg:
    case wmf::SetViewportExt:
    case wmf::SetMapMode:
    case wmf::SetStretchBltMode:
    case wmf::SaveDc:
    case wmf::RestoreDc:
    case wmf::SetBkMode:
    case wmf::SetBkColor:
    case wmf::SetTextColor:
    case wmf::SetTextAlign:
    case wmf::SetPolyFillMode:
    case wmf::SetRop2:
    case wmf::SetRelAbs:
    case wmf::Escape:
        return true;
    default:
        return false;
    }
}

// Broken is a lone bitmap whose DIB cannot be read; the load then fails with that error instead of
// playing the records.
enum class LoneBitmap { No, Found, Broken };

// A metafile that is one unscaled bitmap filling its window is that bitmap.
LoneBitmap FindLoneBitmap(const QVector<wmf::Record>& records, QRectF window, TDibGraphic& out, QString& error)
{
    // windowThen keeps the window as it stood at the bitmap, since later window records still
    // change window.
    const wmf::Record* bitmap = nullptr;
    QRectF windowThen;
    for (const wmf::Record& record : records) {
        TByteReader p = record.Params;
        if (wmf::IsBitmapRecord(record.Function)) {
            if (bitmap)
                return LoneBitmap::No;
            bitmap = &record;
            windowThen = window;
        } else if (!LeavesBitmapAlone(record.Function)) {
            return LoneBitmap::No;
        } else if (record.Function == wmf::SetWindowOrg) {
            // Parameters are stored y first, then x, so y is read before x; the extent likewise
            // gives height before width.
            const qreal y = p.I16();
            window.moveTopLeft(QPointF(p.I16(), y));
        } else if (record.Function == wmf::SetWindowExt) {
            const qreal y = p.I16();
            window.setSize(QSizeF(p.I16(), y));
        }
    }
    wmf::BitmapBlit blit;
    if (!bitmap || !wmf::ReadBitmapBlit(*bitmap, blit) || !blit.HasDib || blit.RasterOp != wmf::SrcCopy)
        return LoneBitmap::No;
    TDibGraphic dib;
    const TDibReadResult read = ReadPackedDib(blit.Dib, -1, dib, QStringLiteral("metafile"));
    if (!read.Error.isEmpty()) {
        error = read.Error;
        return LoneBitmap::Broken;
    }
    const QRectF whole(0, 0, dib.Width(), dib.Height());
    // The bitmap must be copied whole into exactly the window: a 200 x 100 DIB from (0,0,200,100)
    // into a window of (0,0,200,100) is found, while any cropping or scaling falls back to
    // playing.
    if (wmf::SourceRectTopDown(blit.Source, dib.Height(), read.BottomUp) != whole || blit.Target != windowThen)
        return LoneBitmap::No;
    out = dib;
    return LoneBitmap::Found;
}
} // namespace

bool TMetaFileGraphic::LoadFromStream(QIODevice& in)
{
    const QByteArray bytes = in.readAll();
    if (bytes.size() < 4)
        return Fail(bytes.isEmpty() ? QStringLiteral("The metafile is empty") : QStringLiteral("Not a metafile"));
    TByteReader r(bytes);
    const bool placeable = r.U32() == PlaceableKey;
    QRectF bounds;
    int unitsPerInch = 0;
    if (placeable) {
        r.U16(); // handle
        const qreal left = r.I16();
        const qreal top = r.I16();
        const qreal right = r.I16();
        const qreal bottom = r.I16();
        unitsPerInch = r.U16();
        r.U32();
        r.U16(); // checksum: often wrong in the wild, and nothing depends on it
        bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
    } else {
        r.Seek(0);
    }
    const int type = r.U16();
    const int headerWords = r.U16();
    // Type and header size (4 bytes) are already read; this skips the other 14 bytes of the
    // header.
    r.Skip(HeaderWords * 2 - 4);
    if (r.Short())
        return Fail(QStringLiteral("The metafile is truncated"));
    // Type must be 1 or 2, and the header exactly 9 words.
    if ((type != 1 && type != 2) || headerWords != HeaderWords)
        return Fail(QStringLiteral("Not a metafile"));

    QVector<wmf::Record> records;
    const QString splitError = wmf::SplitRecords(r, records);
    if (!splitError.isEmpty())
        return Fail(splitError);

    // The logical frame: the placeable bounds, else the window the records set.
    QRectF window = bounds;
    // In a plain metafile, the origin comes from SetWindowOrg records before the first
    // SetWindowExt, and the size comes from that extent, after which the search stops; records
    // with too few parameters are passed over.
    if (!placeable) {
        bool haveExtent = false;
        for (const wmf::Record& record : records) {
            TByteReader p = record.Params;
            const qreal y = p.I16();
            const qreal x = p.I16();
            if (p.Short())
                continue;
            if (record.Function == wmf::SetWindowOrg && !haveExtent)
                window.moveTopLeft(QPointF(x, y));
            if (record.Function == wmf::SetWindowExt) {
                window.setSize(QSizeF(x, y));
                haveExtent = true;
                break;
            }
        }
    }
    // Negative extents pass here; abs turns them positive below.
    if (window.width() == 0 || window.height() == 0)
        return Fail(QStringLiteral("The metafile gives no picture size"));

    TDibGraphic decoded;
    QString error;
    switch (FindLoneBitmap(records, window, decoded, error)) {
    case LoneBitmap::Broken:
        return Fail(error);
    case LoneBitmap::Found:
        // Applies only when the bitmap has no resolution of its own: a 400-pixel-wide bitmap in a
        // window 1440 units wide at 1440 units per inch gives 400 dpi.
        if (placeable && unitsPerInch > 0 && decoded.XResolution <= 0) {
            decoded.XResolution = decoded.Width() * unitsPerInch / std::abs(window.width());
            decoded.YResolution = decoded.Height() * unitsPerInch / std::abs(window.height());
        }
        TakeDecoded(decoded);
        return true;
    case LoneBitmap::No:
        break;
    }

    // At 1440 units per inch, a window of 2880 x 1440 units gives 192 x 96 pixels; without a
    // placeable header, one pixel per unit.
    const qreal perUnit = placeable && unitsPerInch > 0 ? qreal(RenderDpi) / unitsPerInch : 1.0;
    qreal width = std::abs(window.width()) * perUnit;
    qreal height = std::abs(window.height()) * perUnit;
    const qreal longSide = std::max(width, height);
    // A 4000 x 1000 picture gets a fit of 0.5 and becomes 2000 x 500; each side stays at least 1
    // pixel.
    const qreal fit = longSide > MaxRenderSide ? MaxRenderSide / longSide : 1.0;
    const int w = std::max(1, int(std::lround(width * fit)));
    const int h = std::max(1, int(std::lround(height * fit)));
    if (!decoded.NewImage(w, h, 32))
        return Fail(QStringLiteral("The metafile picture size %1 x %2 is not allowed").arg(w).arg(h));
    std::memset(decoded.Bits(), 0xFF, decoded.ByteCount()); // white paper
    {
        QImage canvas(decoded.Bits(), w, h, decoded.Stride(), QImage::Format_RGB32);
        QPainter painter(&canvas);
        wmf::PlayRecords(records, painter, window, QSize(w, h));
    }
    if (placeable && unitsPerInch > 0)
        decoded.XResolution = decoded.YResolution = RenderDpi * fit;
    TakeDecoded(decoded);
    return true;
}

bool TMetaFileGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    const int w = Width();
    const int h = Height();
    // XResolution is rounded and capped at 65535, falling back to 96; since the bounds are w x h
    // units, the size in inches is w / XResolution.
    const quint16 unitsPerInch = quint16(XResolution >= 1 ? std::min(qRound(XResolution), 65535) : RenderDpi);

    // Placeable header; its checksum is the XOR of its first ten words.
    const quint16 placeable[10] = { quint16(PlaceableKey & 0xFFFF), quint16(PlaceableKey >> 16), 0, 0, 0, quint16(w),
        quint16(h), unitsPerInch, 0, 0 };
    quint16 checksum = 0;
    for (quint16 word : placeable)
        checksum ^= word;

    // 3 words for the record size and function, 11 for the raster op, the colour usage and eight
    // placement words, then the DIB header and pixels as words.
    const quint32 stretchDibWords = 3 + 11 + quint32((DibHeaderBytes(*this) + DibPixelBytes(*this)) / 2);
    const quint32 windowRecordWords = 5;
    const quint32 modeRecordWords = 4;
    const quint32 eofWords = 3;
    // Counts every word after the placeable header; the writes below must match these sizes
    // exactly.
    const quint32 totalWords = HeaderWords + 2 * windowRecordWords + modeRecordWords + stretchDibWords + eofWords;

    TStreamWriter s(out);
    for (quint16 word : placeable)
        s.PutU16(word);
    s.PutU16(checksum);
    s.PutU16(1); // in memory
    s.PutU16(HeaderWords);
    s.PutU16(0x0300);
    s.PutU32(totalWords);
    s.PutU16(0); // no objects
    s.PutU32(stretchDibWords);
    s.PutU16(0);

    s.PutU32(windowRecordWords);
    s.PutU16(wmf::SetWindowOrg);
    s.PutU16(0);
    s.PutU16(0);
    s.PutU32(windowRecordWords);
    s.PutU16(wmf::SetWindowExt);
    s.PutU16(quint16(h));
    s.PutU16(quint16(w));
    s.PutU32(modeRecordWords);
    s.PutU16(wmf::SetStretchBltMode);
    s.PutU16(ColourOnColour);

    s.PutU32(stretchDibWords);
    s.PutU16(wmf::StretchDib);
    s.PutU32(wmf::SrcCopy);
    s.PutU16(0); // colours are RGB
    // Source and target are the same rectangle, so FindLoneBitmap reads the file back as an
    // unscaled lone bitmap.
    const quint16 placement[8] = { quint16(h), quint16(w), 0, 0, quint16(h), quint16(w), 0, 0 };
    for (quint16 v : placement) // source h, w, y, x; target h, w, y, x
        s.PutU16(v);
    WriteDibHeader(s, *this);
    WriteDibRows(s, *this);

    s.PutU32(eofWords);
    s.PutU16(wmf::Eof);
    if (!s.Finish())
        return Fail(QStringLiteral("Cannot write the metafile: %1").arg(s.ErrorString()));
    return true;
}
