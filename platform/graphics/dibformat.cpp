/*
 * Parses a packed DIB (info header, optional bit masks, colour table and pixel rows) into a
 * TDibGraphic, and writes one back with a 40-byte header, uncompressed and bottom-up.
 * ReadPackedDib reads the headers from a TByteReader, and the pixels from the same reader or, when
 * given, from a device. On the writing side, the size queries, WriteDibHeader and WriteDibRows
 * follow a file header the caller writes first, in that order.
 */
#include "dibformat.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr quint32 BiRgb = 0;
constexpr quint32 BiRle8 = 1;
constexpr quint32 BiRle4 = 2;
constexpr quint32 BiBitfields = 3;
constexpr quint32 BiAlphaBitfields = 6;
constexpr int CoreHeaderSize = 12;
constexpr int InfoHeaderSize = 40;

// One colour channel of a 16/32 bpp pixel: where its bits lie and a table
// that scales them to 0..255.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int drop = 0; // low bits dropped when the channel is wider than 8
    uchar scale[256] = {};

    // A 5-bit mask 0x7C00 gives shift 10 and max 31, so 31 scales to 255 and 16 to 131. A 10-bit
    // mask keeps its top 8 bits through drop = 2, and a zero mask leaves every scale entry 0.
    explicit Channel(quint32 m)
        : mask(m)
    {
        if (!m)
            return;
        shift = std::countr_zero(m);
        int bits = std::bit_width(m >> shift);
        drop = bits > 8 ? bits - 8 : 0;
        bits -= drop;
        const int max = (1 << bits) - 1;
        for (int v = 0; v <= max; ++v)
            scale[v] = uchar(v * 255 / max);
    }
    uchar operator()(quint32 px) const { return scale[(((px & mask) >> shift) >> drop) & 0xFF]; }
};

inline void SetIndex(uchar* row, int x, int value, bool nibbles)
{
    if (!nibbles) {
        row[x] = uchar(value);
        return;
    }
    // At 4 bpp pixel x sits in byte x/2, with the even pixel in the high nibble: x = 3 is the low
    // nibble of byte 1, and the other nibble is kept.
    uchar& b = row[x >> 1];
    b = (x & 1) ? uchar((b & 0xF0) | (value & 0x0F)) : uchar((b & 0x0F) | (value << 4));
}

// RLE8 / RLE4 pixels into an index picture. False when the data ends before
// the picture does.
bool DecodeRle(TByteReader& r, TDibGraphic& pic, bool rle4, bool bottomUp)
{
    const int w = pic.Width();
    const int h = pic.Height();
    int x = 0;
    int y = 0;
    auto rowFor = [&](int line) { return pic.ScanLine(bottomUp ? h - 1 - line : line); };
    uchar* row = rowFor(0);
    while (y < h) {
        if (r.Remaining() < 2)
            return false;
        const int n = r.U8();
        const int c = r.U8();
        if (n > 0) { // a run of n pixels of one byte; pixels past the row are dropped
            const int end = std::min(x + n, w);
            for (int i = 0; x < end; ++i, ++x)
                SetIndex(row, x, rle4 ? ((i & 1) ? c & 0x0F : c >> 4) : c, rle4);
        } else if (c == 0) { // end of line
            x = 0;
            // Past the last row no scanline is fetched, and the loop then ends.
            if (++y < h)
                row = rowFor(y);
        } else if (c == 1) { // end of bitmap
            return true;
        } else if (c == 2) { // delta
            if (r.Remaining() < 2)
                return false;
            // A delta can move right only up to the row's end, but down any number of rows; moving
            // below the picture ends decoding with success.
            x = std::min(x + r.U8(), w);
            y += r.U8();
            if (y < h)
                row = rowFor(y);
        } else { // c literal pixels, padded to a whole word
            // RLE4 with c = 5 needs 3 bytes, and the padding to an even count makes it 4.
            const int bytes = rle4 ? (c + 1) / 2 : c;
            const uchar* p = r.Take(bytes + (bytes & 1));
            if (!p)
                return false;
            const int end = std::min(x + c, w);
            for (int i = 0; x < end; ++i, ++x)
                SetIndex(row, x, rle4 ? ((i & 1) ? p[i >> 1] & 0x0F : p[i >> 1] >> 4) : p[i], rle4);
        }
    }
    return true;
}
} // namespace

TDibReadResult ReadPackedDib(
    TByteReader r, qint64 pixelOffset, TDibGraphic& out, const QString& what, QIODevice* rowSource)
{
    TDibReadResult result;
    const QString truncated = QStringLiteral("The %1 file is truncated").arg(what);
    auto fail = [&](const QString& message) {
        result.Error = message;
        return result;
    };

    const qsizetype start = r.Pos();
    // The reader is a copy positioned at the info header; start anchors the header-relative seeks
    // below.
    const quint32 headerSize = r.U32();
    qint64 width = 0;
    qint64 height = 0;
    int bitCount = 0;
    quint32 compression = BiRgb;
    quint32 colorsUsed = 0;
    qint32 xPerMetre = 0;
    qint32 yPerMetre = 0;
    // These are the 5-5-5 masks, used when a 16 bpp picture carries none.
    quint32 masks[3] = { 0x7C00, 0x03E0, 0x001F };
    int entrySize = 4;
    if (headerSize == CoreHeaderSize) {
        width = r.U16();
        height = r.U16();
        r.U16(); // planes
        bitCount = r.U16();
        // The core header has 16-bit sizes and 3-byte colour table entries.
        entrySize = 3;
    } else if (headerSize >= InfoHeaderSize && headerSize <= 256) {
        width = r.I32();
        height = r.I32();
        r.U16(); // planes
        bitCount = r.U16();
        compression = r.U32();
        r.U32(); // image size
        xPerMetre = r.I32();
        yPerMetre = r.I32();
        colorsUsed = r.U32();
        r.U32(); // important colours
        const bool bitfields = compression == BiBitfields || compression == BiAlphaBitfields;
        if (headerSize == 64 && compression >= BiBitfields)
            return fail(QStringLiteral("Unsupported %1 compression (OS/2 %2)").arg(what).arg(compression));
        if (bitfields) {
            // Masks follow a 40-byte header, or stand inside a longer one.
            if (headerSize > InfoHeaderSize)
                r.Seek(start + InfoHeaderSize);
            for (quint32& m : masks)
                m = r.U32();
            // A 40-byte header with alpha bit fields carries a fourth, alpha mask after the three;
            // it is read past and not used.
            if (headerSize == InfoHeaderSize && compression == BiAlphaBitfields)
                r.U32();
        }
        // Skips the rest of a longer header; a seek beyond the data marks the reader short, which
        // is caught just below.
        if (headerSize > InfoHeaderSize)
            r.Seek(start + headerSize);
    } else {
        return fail(
            r.Short() ? truncated : QStringLiteral("Unsupported %1 header (size %2)").arg(what).arg(headerSize));
    }
    if (r.Short())
        return fail(truncated);

    const bool topDown = height < 0;
    height = topDown ? -height : height;
    const bool supported = (compression == BiRgb
                               && (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24
                                   || bitCount == 32))
        || (compression == BiRle8 && bitCount == 8) || (compression == BiRle4 && bitCount == 4)
        || ((compression == BiBitfields || compression == BiAlphaBitfields) && (bitCount == 16 || bitCount == 32));
    if (!supported)
        return fail(QStringLiteral("Unsupported %1 picture (%2 bits per pixel, compression %3)")
                        .arg(what)
                        .arg(bitCount)
                        .arg(compression));
    if (!TDibGraphic::SizeAllowed(width, height))
        return fail(QStringLiteral("The %1 picture size %2 x %3 is not allowed").arg(what).arg(width).arg(height));

    // Colour table.
    QVector<QRgb> palette;
    qint64 tableEntries = colorsUsed;
    if (bitCount <= 8) {
        // A core header never gives a count, and a count of 0 means the full table of 2^bitCount
        // entries.
        if (tableEntries == 0 || headerSize == CoreHeaderSize)
            tableEntries = qint64(1) << bitCount;
        // The palette always has 2^bitCount entries; any entry the file lacks stays black.
        palette.fill(qRgb(0, 0, 0), 1 << bitCount);
        qint64 readable = std::min<qint64>(tableEntries, palette.size());
        if (pixelOffset >= 0) // some writers keep a shorter table than they say
            readable = std::min<qint64>(readable, (pixelOffset - (r.Pos() - start)) / entrySize);
        for (qint64 i = 0; i < readable; ++i) {
            const uchar* e = r.Take(entrySize);
            if (!e)
                return fail(truncated);
            palette[i] = qRgb(e[2], e[1], e[0]);
        }
        // What remains is skipped by count only when the pixel offset is unknown. readable is
        // negative when the offset lies inside the header, hence the max.
        tableEntries -= std::max<qint64>(readable, 0);
    }
    if (pixelOffset >= 0) {
        if (!r.Seek(start + pixelOffset))
            return fail(truncated);
    } else if (!r.Skip(tableEntries * entrySize)) {
        return fail(truncated);
    }

    // 16 bpp pixels are expanded to 24 bpp output.
    const int outBits = bitCount == 16 ? 24 : bitCount;
    TDibGraphic decoded;
    if (!decoded.NewImage(int(width), int(height), outBits))
        return fail(QStringLiteral("The %1 picture size %2 x %3 is not allowed").arg(what).arg(width).arg(height));
    if (bitCount <= 8)
        decoded.SetPalette(palette);
    if (xPerMetre > 0)
        decoded.XResolution = xPerMetre * 0.0254;
    if (yPerMetre > 0)
        decoded.YResolution = yPerMetre * 0.0254;
    result.BottomUp = !topDown;

    const int w = int(width);
    const int h = int(height);
    // A 3-pixel 24 bpp row uses 9 bytes, padded to a 12-byte stride.
    const qint64 srcStride = (qint64(w) * bitCount + 31) / 32 * 4;
    const qint64 rowBytes = (qint64(w) * bitCount + 7) / 8;
    // rest must outlive r, which reads from its bytes after readAll.
    QByteArray rest; // the pixel data when it cannot go straight into the rows
    if (rowSource) {
        if (compression == BiRgb && bitCount != 16 && decoded.Stride() == srcStride) {
            // Plain rows have the picture's own stride: read each into place.
            for (int line = 0; line < h; ++line) {
                uchar* dst = decoded.ScanLine(topDown ? line : h - 1 - line);
                const qint64 want = line == h - 1 ? rowBytes : srcStride; // the last row's padding may be missing
                if (rowSource->read(reinterpret_cast<char*>(dst), want) != want)
                    return fail(truncated);
                // 32 bpp rows get alpha 0xFF; the file's X byte is not taken as alpha.
                if (bitCount == 32) {
                    quint32* d = reinterpret_cast<quint32*>(dst);
                    for (int x = 0; x < w; ++x)
                        d[x] |= 0xFF000000u;
                }
            }
            out = decoded;
            return result;
        }
        // Any other layout reads all the remaining pixel data into memory and parses it as the
        // in-memory path does.
        rest = rowSource->readAll();
        r = TByteReader(rest);
    }
    if (compression == BiRle8 || compression == BiRle4) {
        if (!DecodeRle(r, decoded, compression == BiRle4, !topDown))
            return fail(truncated);
        out = decoded;
        return result;
    }

    // One Take covers every row, the last without padding, so a single check guards all the row
    // reads below.
    const uchar* base = r.Take((h - 1) * srcStride + rowBytes);
    if (!base)
        return fail(truncated);

    // 32 bpp bit fields with the standard masks are copied as plain rows.
    const bool plainMasks = masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    // 16 bpp always goes through masks, the 5-5-5 defaults when the file gives none; 32 bpp BI_RGB
    // never does.
    const bool useMasks = bitCount == 16 || (bitCount == 32 && compression != BiRgb && !plainMasks);
    const Channel red(useMasks ? masks[0] : 0);
    const Channel green(useMasks ? masks[1] : 0);
    const Channel blue(useMasks ? masks[2] : 0);
    for (int line = 0; line < h; ++line) {
        const uchar* src = base + line * srcStride;
        uchar* dst = decoded.ScanLine(topDown ? line : h - 1 - line);
        if (bitCount == 16) {
            for (int x = 0; x < w; ++x, src += 2, dst += 3) {
                const quint32 px = quint32(src[0]) | (quint32(src[1]) << 8);
                dst[0] = blue(px);
                dst[1] = green(px);
                dst[2] = red(px);
            }
        } else if (bitCount == 32 && useMasks) {
            quint32* d = reinterpret_cast<quint32*>(dst);
            for (int x = 0; x < w; ++x, src += 4) {
                const quint32 px = qFromLittleEndian<quint32>(src);
                d[x] = 0xFF000000u | (quint32(red(px)) << 16) | (quint32(green(px)) << 8) | blue(px);
            }
        } else {
            std::memcpy(dst, src, rowBytes);
            if (bitCount == 32) {
                quint32* d = reinterpret_cast<quint32*>(dst);
                for (int x = 0; x < w; ++x)
                    d[x] |= 0xFF000000u;
            }
        }
    }
    out = decoded;
    return result;
}

int DibBitCountFor(const TDibGraphic& picture)
{
    return picture.BitCount();
}

qint64 DibHeaderBytes(const TDibGraphic& picture)
{
    const int bits = DibBitCountFor(picture);
    // 8 bpp gives 40 + 4 * 256 = 1064 bytes; 24 and 32 bpp have no table.
    return InfoHeaderSize + (bits <= 8 ? qint64(4) << bits : 0);
}

qint64 DibPixelBytes(const TDibGraphic& picture)
{
    return qint64(TDibGraphic::StrideFor(picture.Width(), DibBitCountFor(picture))) * picture.Height();
}

void WriteDibHeader(TStreamWriter& out, const TDibGraphic& picture)
{
    const int bits = DibBitCountFor(picture);
    out.PutU32(InfoHeaderSize);
    out.PutU32(quint32(picture.Width()));
    out.PutU32(quint32(picture.Height())); // positive: bottom-up rows
    out.PutU16(1);
    out.PutU16(quint16(bits));
    out.PutU32(BiRgb);
    out.PutU32(quint32(DibPixelBytes(picture)));
    // 72 dpi is written as 2835 pixels per metre; an unknown resolution writes 0.
    out.PutU32(picture.XResolution > 0 ? quint32(qRound(picture.XResolution / 0.0254)) : 0);
    out.PutU32(picture.YResolution > 0 ? quint32(qRound(picture.YResolution / 0.0254)) : 0);
    out.PutU32(0); // colours used: the whole table
    out.PutU32(0);
    if (bits > 8)
        return;
    const QVector<QRgb>& palette = picture.Palette();
    for (int i = 0; i < (1 << bits); ++i) {
        // A short palette is padded with black to the full 2^bits entries.
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        const uchar entry[4] = { uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c)), 0 };
        out.Put(entry, 4);
    }
}

void WriteDibRows(TStreamWriter& out, const TDibGraphic& picture)
{
    const int bits = DibBitCountFor(picture);
    const int stride = TDibGraphic::StrideFor(picture.Width(), bits);
    const int rowBytes = (picture.Width() * bits + 7) / 8;
    // The buffer starts zeroed and only rowBytes are copied each row, so the stride padding stays
    // 0 in every row.
    QByteArray row(stride, '\0');
    uchar* buffer = reinterpret_cast<uchar*>(row.data());
    // Rows go out last first, matching the positive height in the header.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        std::memcpy(buffer, picture.ConstScanLine(y), rowBytes);
        if (bits == 32) // the X byte is padding, not alpha
            for (int x = 3; x < rowBytes; x += 4)
                buffer[x] = 0;
        out.Put(buffer, stride);
    }
}
