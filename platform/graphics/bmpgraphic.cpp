/*
 * Reads and writes the 14-byte BMP file header, and hands the info header, colour table and pixels
 * to the DIB reader and writers.
 */
#include "bmpgraphic.h"

#include "dibformat.h"

namespace {
constexpr int FileHeaderSize = 14;
// Beyond this a pixel offset is taken as damage, not a header.
constexpr qint64 MaxHeaderBytes = 1 << 20;
}

bool TBitmapGraphic::LoadFromStream(QIODevice& in)
{
    const QByteArray fileHeader = in.read(FileHeaderSize);
    TByteReader h(fileHeader);
    const quint16 magic = h.U16();
    h.U32(); // file size: often wrong, never needed
    h.U32();
    const quint32 pixelOffset = h.U32();
    if (h.Short())
        return Fail(fileHeader.isEmpty() ? QStringLiteral("The BMP file is empty")
                                         : QStringLiteral("The BMP file is truncated"));
    if (magic != 0x4D42)
        return Fail(QStringLiteral("Not a BMP file"));
    TDibGraphic decoded;
    // The pixel offset counts from the file start; here it is made relative to the info header, so
    // 54 becomes 40. An offset inside the file header gives -1, which makes the reader skip the
    // colour table by its count instead.
    const qint64 offset = pixelOffset >= FileHeaderSize ? qint64(pixelOffset) - FileHeaderSize : -1;
    TDibReadResult result;
    // peek leaves the info header size in the stream for ReadPackedDib to read again.
    const QByteArray infoSize = in.peek(4);
    const qint64 infoHeaderBytes
        = infoSize.size() == 4 ? qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(infoSize.constData())) : 0;
    // For a usual 24 bpp file the offset equals the 40-byte info header, so only that header is
    // read here.
    if (infoHeaderBytes >= 12 && offset >= infoHeaderBytes && offset <= MaxHeaderBytes) {
        // Header and colour table in memory, the rows read into the picture:
        // no whole-file buffer to fault in.
        const QByteArray header = in.read(offset);
        result = ReadPackedDib(TByteReader(header), offset, decoded, QStringLiteral("BMP"), &in);
    } else {
        const QByteArray bytes = in.readAll();
        result = ReadPackedDib(TByteReader(bytes), offset, decoded, QStringLiteral("BMP"));
    }
    if (!result.Error.isEmpty())
        return Fail(result.Error);
    TakeDecoded(decoded);
    return true;
}

bool TBitmapGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    // For 8 bpp this is 14 + 40 + 1024 = 1078.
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
