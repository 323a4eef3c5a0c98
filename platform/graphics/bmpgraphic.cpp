#include "bmpgraphic.h"

#include "dibformat.h"

namespace {
constexpr int FileHeaderSize = 14;
}

bool TBitmapGraphic::LoadFromStream(QIODevice& in)
{
    const QByteArray bytes = in.readAll();
    TByteReader r(bytes);
    const quint16 magic = r.U16();
    r.U32(); // file size: often wrong, never needed
    r.U32();
    const quint32 pixelOffset = r.U32();
    if (r.Short())
        return Fail(
            bytes.isEmpty() ? QStringLiteral("The BMP file is empty") : QStringLiteral("The BMP file is truncated"));
    if (magic != 0x4D42)
        return Fail(QStringLiteral("Not a BMP file"));
    TDibGraphic decoded;
    const qint64 offset = pixelOffset >= FileHeaderSize ? qint64(pixelOffset) - FileHeaderSize : -1;
    const TDibReadResult result = ReadPackedDib(r, offset, decoded, QStringLiteral("BMP"));
    if (!result.Error.isEmpty())
        return Fail(result.Error);
    TakeDecoded(decoded);
    return true;
}

bool TBitmapGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    const qint64 offset = FileHeaderSize + DibHeaderBytes(*this);
    TStreamWriter w(out);
    w.PutU16(0x4D42); // "BM"
    w.PutU32(quint32(offset + DibPixelBytes(*this)));
    w.PutU32(0);
    w.PutU32(quint32(offset));
    WriteDibHeader(w, *this);
    WriteDibRows(w, *this);
    if (!w.Finish())
        return Fail(QStringLiteral("Cannot write the BMP file: %1").arg(w.ErrorString()));
    return true;
}
