#include "wmfrecords.h"

namespace wmf {

QString SplitRecords(TByteReader data, QVector<Record>& records)
{
    while (data.Remaining() > 0) {
        if (data.Remaining() < 6)
            return QStringLiteral("The metafile is truncated");
        Record record;
        record.SizeWords = data.U32();
        record.Function = data.U16();
        if (record.SizeWords < 3)
            return QStringLiteral("The metafile has a damaged record (function %1)")
                .arg(record.Function, 4, 16, QLatin1Char('0'));
        const qint64 paramBytes = qint64(record.SizeWords) * 2 - 6;
        if (paramBytes > data.Remaining())
            return QStringLiteral("The metafile is truncated");
        record.Params = data.Sub(paramBytes);
        if (record.Function == Eof)
            break;
        records.append(record);
    }
    return {};
}

bool IsBitmapRecord(quint16 function)
{
    return function == StretchDib || function == DibStretchBlt || function == DibBitBlt || function == SetDibToDev;
}

bool ReadBitmapBlit(const Record& record, BitmapBlit& blit)
{
    TByteReader p = record.Params;
    // The blit records come with or without a bitmap; without one the record
    // is exactly (function >> 8) + 3 words long and has a reserved word.
    const bool noBitmap = record.SizeWords == quint32(record.Function >> 8) + 3;
    qreal sx = 0, sy = 0, sw = 0, sh = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    switch (record.Function) {
    case StretchDib:
        blit.RasterOp = p.U32();
        p.U16(); // colour usage
        sh = p.I16();
        sw = p.I16();
        sy = p.I16();
        sx = p.I16();
        dh = p.I16();
        dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    case DibStretchBlt:
        blit.RasterOp = p.U32();
        sh = p.I16();
        sw = p.I16();
        sy = p.I16();
        sx = p.I16();
        if (noBitmap)
            p.U16();
        dh = p.I16();
        dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    case DibBitBlt:
        blit.RasterOp = p.U32();
        sy = p.I16();
        sx = p.I16();
        if (noBitmap)
            p.U16();
        sh = dh = p.I16();
        sw = dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    case SetDibToDev:
        p.U16(); // colour usage
        p.U16(); // scan count
        p.U16(); // start scan
        sy = p.I16();
        sx = p.I16();
        sh = dh = p.I16();
        sw = dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    default:
        return false;
    }
    if (p.Short())
        return false;
    blit.Source = QRectF(sx, sy, sw, sh);
    blit.Target = QRectF(dx, dy, dw, dh);
    blit.HasDib = !(noBitmap && record.Function != StretchDib && record.Function != SetDibToDev) && p.Remaining() > 0;
    blit.Dib = p;
    return true;
}

QRectF SourceRectTopDown(const QRectF& source, int dibHeight, bool bottomUp)
{
    if (!bottomUp)
        return source;
    return QRectF(source.x(), dibHeight - source.y() - source.height(), source.width(), source.height());
}
} // namespace wmf
