#include "pcxgraphic.h"

#include "bytestream.h"
#include "streamreader.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr int HeaderSize = 128;
constexpr int PaletteTrailerSize = 769; // 0x0C and 256 RGB entries
constexpr uchar PaletteMarker = 0x0C;
constexpr int MaxRun = 63;

// The colours of a 16-colour file that carries no palette of its own.
constexpr QRgb DefaultPalette16[16]
    = { 0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA, 0xFF555555,
          0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF };

// Run-length decoding through a bounded buffer. A run may go on into the
// next scanline, since some writers let runs cross lines.
class RunDecoder {
public:
    RunDecoder(TChunkedReader& in, bool coded)
        : m_in(in)
        , m_coded(coded)
    { }
    // Writes n bytes to dst; dst must have room for Slack bytes beyond them.
    static constexpr qsizetype Slack = 72;
    bool Fill(uchar* dst, qsizetype n)
    {
        if (!m_coded)
            return m_in.Read(dst, n);
        const uchar* p = m_in.Data();
        const uchar* end = p + m_in.Available();
        while (n > 0) {
            if (m_count > 0) {
                const qsizetype take = std::min<qsizetype>(m_count, n);
                std::memset(dst, m_value, size_t(take));
                dst += take;
                n -= take;
                m_count -= int(take);
                continue;
            }
            if (end - p < 2) { // a code and its value may need two bytes
                m_in.Consume(p - m_in.Data());
                m_in.Ensure(2);
                p = m_in.Data();
                end = p + m_in.Available();
                if (p == end)
                    return false;
            }
            // Eight bytes at a time while the line and the buffer leave room:
            // plain bytes up to the next run code go out as one word (in
            // w & (w << 1) a byte's top bit is set when it is a run code),
            // then the run. A run is at most 63 bytes, so none reaches past
            // the line here, and the stores past the bytes made land in
            // room that later bytes or the slack cover.
            while (n >= Slack && end - p >= 10) {
                quint64 w;
                std::memcpy(&w, p, 8);
                std::memcpy(dst, &w, 8);
                const quint64 codes = qFromLittleEndian(w) & (qFromLittleEndian(w) << 1) & TopBits;
                if (!codes) {
                    p += 8;
                    dst += 8;
                    n -= 8;
                    continue;
                }
                const int plain = std::countr_zero(codes) >> 3;
                p += plain;
                dst += plain;
                const int count = p[0] & 0x3F;
                const quint64 splat = Ones * p[1];
                p += 2;
                std::memcpy(dst, &splat, 8);
                if (count > 8)
                    std::memset(dst + 8, uchar(splat), size_t(count - 8));
                dst += count;
                n -= plain + count;
            }
            if (n == 0)
                break;
            // Near the end of the line or of the buffer: one code at a time.
            const uchar c = *p;
            if ((c & 0xC0) != 0xC0) {
                *dst++ = c;
                ++p;
                --n;
                continue;
            }
            if (end - p < 2)
                return false;
            m_count = c & 0x3F;
            m_value = p[1];
            p += 2;
        }
        m_in.Consume(p - m_in.Data());
        return true;
    }

private:
    static constexpr quint64 TopBits = 0x8080808080808080ull;
    static constexpr quint64 Ones = 0x0101010101010101ull;
    TChunkedReader& m_in;
    bool m_coded;
    int m_count = 0;
    uchar m_value = 0;
};

// spread[b]: the 8 bits of b, each moved to the low bit of its own nibble,
// first pixel in the top nibble. OR-ing the planes' words, each shifted by
// its plane number, gives 8 pixels of 4 bpp at once.
struct PlaneSpread {
    quint32 spread[256];
    PlaneSpread()
    {
        for (int b = 0; b < 256; ++b) {
            quint32 v = 0;
            for (int k = 0; k < 8; ++k)
                if (b & (0x80 >> k))
                    v |= 1u << (28 - 4 * k);
            spread[b] = v;
        }
    }
};
const PlaneSpread& Spread()
{
    static const PlaneSpread table;
    return table;
}

// Run-length codes n bytes into out (room for 2 n); returns the coded length.
int EncodeRuns(uchar* out, const uchar* src, int n)
{
    uchar* o = out;
    int i = 0;
    while (i < n) {
        const uchar v = src[i];
        int run = 1;
        while (i + run < n && run < MaxRun && src[i + run] == v)
            ++run;
        if (run > 1 || (v & 0xC0) == 0xC0)
            *o++ = uchar(0xC0 | run);
        *o++ = v;
        i += run;
    }
    return int(o - out);
}
} // namespace

bool TPcxGraphic::LoadFromStream(QIODevice& in)
{
    QBuffer whole;
    QIODevice& device = SeekableDevice(in, whole);
    const qint64 start = device.pos();
    const qint64 fileBytes = device.size() - start;
    // The header in memory; the coded rows are decoded through a bounded
    // buffer, never the whole file.
    const QByteArray header = device.read(HeaderSize);
    if (header.isEmpty() || uchar(header[0]) != 0x0A)
        return Fail(QStringLiteral("Not a PCX file"));
    TByteReader r(header);
    r.Skip(1);
    const int version = r.U8();
    const int encoding = r.U8();
    const int bitsPerPlane = r.U8();
    const int xMin = r.U16();
    const int yMin = r.U16();
    const int xMax = r.U16();
    const int yMax = r.U16();
    const int xDpi = r.U16();
    const int yDpi = r.U16();
    const uchar* headerPalette = r.Take(48);
    r.U8();
    const int planes = r.U8();
    const int bytesPerLine = r.U16();
    if (!r.Seek(HeaderSize) || r.Short())
        return Fail(QStringLiteral("The PCX file is truncated"));
    if (encoding > 1)
        return Fail(QStringLiteral("Unsupported PCX encoding (%1)").arg(encoding));

    int outBits = 0;
    if (bitsPerPlane == 1 && planes >= 1 && planes <= 4)
        outBits = planes == 1 ? 1 : 4;
    else if (bitsPerPlane == 4 && planes == 1)
        outBits = 4;
    else if (bitsPerPlane == 8 && planes == 1)
        outBits = 8;
    else if (bitsPerPlane == 8 && (planes == 3 || planes == 4))
        outBits = planes == 3 ? 24 : 32;
    else
        return Fail(QStringLiteral("Unsupported PCX picture (%1 planes of %2 bits)").arg(planes).arg(bitsPerPlane));

    const qint64 width = qint64(xMax) - xMin + 1;
    const qint64 height = qint64(yMax) - yMin + 1;
    if (!TDibGraphic::SizeAllowed(width, height))
        return Fail(QStringLiteral("The PCX picture size %1 x %2 is not allowed").arg(width).arg(height));
    const int w = int(width);
    const int h = int(height);
    const int planeBytes = (w * bitsPerPlane + 7) / 8;
    if (bytesPerLine < planeBytes)
        return Fail(
            QStringLiteral("The PCX header is damaged (%1 bytes per line for %2 pixels)").arg(bytesPerLine).arg(w));

    // The 256-colour palette sits after the pixels; keep the decoder off it.
    qint64 dataEnd = fileBytes;
    QVector<QRgb> palette;
    if (outBits == 8) {
        const qint64 at = fileBytes - PaletteTrailerSize;
        QByteArray trailer;
        if (at >= HeaderSize && device.seek(start + at))
            trailer = device.read(PaletteTrailerSize);
        if (trailer.size() == PaletteTrailerSize && uchar(trailer[0]) == PaletteMarker) {
            const uchar* p = reinterpret_cast<const uchar*>(trailer.constData()) + 1;
            for (int i = 0; i < 256; ++i, p += 3)
                palette.append(qRgb(p[0], p[1], p[2]));
            dataEnd = at;
        }
        if (!device.seek(start + HeaderSize))
            return Fail(QStringLiteral("The PCX file is truncated"));
    } else if (outBits == 1) {
        const QRgb c0 = qRgb(headerPalette[0], headerPalette[1], headerPalette[2]);
        const QRgb c1 = qRgb(headerPalette[3], headerPalette[4], headerPalette[5]);
        palette = c0 != c1 ? QVector<QRgb> { c0, c1 } : QVector<QRgb> { qRgb(0, 0, 0), qRgb(255, 255, 255) };
    } else if (outBits == 4) {
        const bool blank = std::all_of(headerPalette, headerPalette + 48, [](uchar b) { return b == 0; });
        for (int i = 0; i < 16; ++i)
            palette.append(version == 3 || blank
                    ? DefaultPalette16[i]
                    : qRgb(headerPalette[3 * i], headerPalette[3 * i + 1], headerPalette[3 * i + 2]));
    }

    const qint64 lineBytes = qint64(bytesPerLine) * planes;
    const qint64 total = lineBytes * h;
    const qint64 available = dataEnd - HeaderSize;
    // A coded byte pair stands for at most 63 bytes: a file too short even
    // for that is truncated, whatever the header claims.
    if ((encoding == 1 && available * 32 < total) || (encoding == 0 && available < total))
        return Fail(QStringLiteral("The PCX file is truncated"));

    TDibGraphic decoded;
    // Every row is written below, so the memory is touched once, not zeroed first.
    if (!decoded.NewImageForOverwrite(w, h, outBits))
        return Fail(QStringLiteral("The PCX picture size %1 x %2 is not allowed").arg(w).arg(h));
    if (!palette.isEmpty())
        decoded.SetPalette(palette);
    decoded.XResolution = xDpi;
    decoded.YResolution = yDpi;

    TChunkedReader reader(device, available);
    RunDecoder decoder(reader, encoding == 1);
    const qsizetype rowBytes = outBits >= 24 ? qsizetype(w) * (outBits / 8) : (qint64(w) * outBits + 7) / 8;
    const qsizetype padding = decoded.Stride() - rowBytes;
    QByteArray lineBuffer(lineBytes + RunDecoder::Slack, '\0');
    uchar* line = reinterpret_cast<uchar*>(lineBuffer.data());
    const quint32* spread = Spread().spread;
    for (int y = 0; y < h; ++y) {
        if (!decoder.Fill(line, lineBytes))
            return Fail(QStringLiteral("The PCX file is truncated"));
        uchar* dst = decoded.ScanLine(y);
        if (outBits == 1 || outBits == 8 || (outBits == 4 && planes == 1)) {
            std::memcpy(dst, line, planeBytes);
        } else if (outBits == 4) {
            for (int i = 0; i < planeBytes; ++i, dst += 4) {
                quint32 v = 0;
                for (int p = 0; p < planes; ++p)
                    v |= spread[line[p * bytesPerLine + i]] << p;
                dst[0] = uchar(v >> 24);
                dst[1] = uchar(v >> 16);
                dst[2] = uchar(v >> 8);
                dst[3] = uchar(v);
            }
        } else {
            const uchar* red = line;
            const uchar* green = line + bytesPerLine;
            const uchar* blue = line + 2 * bytesPerLine;
            if (outBits == 24) {
                // Four pixels as three words: the loop the planes cost most in.
                int x = 0;
                for (; x + 4 <= w; x += 4, dst += 12) {
                    const quint32 a = quint32(blue[x]) | quint32(green[x]) << 8 | quint32(red[x]) << 16
                        | quint32(blue[x + 1]) << 24;
                    const quint32 b = quint32(green[x + 1]) | quint32(red[x + 1]) << 8 | quint32(blue[x + 2]) << 16
                        | quint32(green[x + 2]) << 24;
                    const quint32 c = quint32(red[x + 2]) | quint32(blue[x + 3]) << 8 | quint32(green[x + 3]) << 16
                        | quint32(red[x + 3]) << 24;
                    qToLittleEndian(a, dst);
                    qToLittleEndian(b, dst + 4);
                    qToLittleEndian(c, dst + 8);
                }
                for (; x < w; ++x, dst += 3) {
                    dst[0] = blue[x];
                    dst[1] = green[x];
                    dst[2] = red[x];
                }
            } else {
                for (int x = 0; x < w; ++x, dst += 4) {
                    dst[0] = blue[x];
                    dst[1] = green[x];
                    dst[2] = red[x];
                    dst[3] = 0xFF;
                }
            }
        }
        std::memset(decoded.ScanLine(y) + rowBytes, 0, size_t(padding));
    }
    TakeDecoded(decoded);
    return true;
}

bool TPcxGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    const int bits = BitCount();
    const int w = Width();
    const int h = Height();
    const int bitsPerPlane = (bits == 1 || bits == 4) ? 1 : 8;
    const int planes = bits == 4 ? 4 : (bits >= 24 ? 3 : 1);
    const int bytesPerLine = ((w * bitsPerPlane + 7) / 8 + 1) & ~1; // even, as readers expect
    const QVector<QRgb>& pal = Palette();
    auto colour = [&](int i) { return i < pal.size() ? pal[i] : qRgb(0, 0, 0); };

    TStreamWriter s(out);
    s.PutU8(0x0A);
    s.PutU8(5);
    s.PutU8(1);
    s.PutU8(uchar(bitsPerPlane));
    s.PutU16(0);
    s.PutU16(0);
    s.PutU16(quint16(w - 1));
    s.PutU16(quint16(h - 1));
    s.PutU16(quint16(std::clamp(qRound(XResolution), 0, 65535)));
    s.PutU16(quint16(std::clamp(qRound(YResolution), 0, 65535)));
    for (int i = 0; i < 16; ++i) {
        const QRgb c = bits <= 4 ? colour(i) : qRgb(0, 0, 0);
        const uchar rgb[3] = { uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)) };
        s.Put(rgb, 3);
    }
    s.PutU8(0);
    s.PutU8(uchar(planes));
    s.PutU16(quint16(bytesPerLine));
    s.PutU16(bits == 8 && IsGrey() ? 2 : 1);
    s.PutZeros(HeaderSize - 70);

    QByteArray lineBuffer(qsizetype(bytesPerLine) * planes, '\0');
    uchar* line = reinterpret_cast<uchar*>(lineBuffer.data());
    QByteArray codedBuffer(2 * lineBuffer.size(), '\0');
    uchar* coded = reinterpret_cast<uchar*>(codedBuffer.data());
    for (int y = 0; y < h; ++y) {
        const uchar* src = ConstScanLine(y);
        if (bits == 1 || bits == 8) {
            std::memcpy(line, src, (w * bits + 7) / 8);
        } else if (bits == 4) {
            std::memset(line, 0, lineBuffer.size());
            for (int x = 0; x < w; ++x) {
                const int index = IndexAt(src, x, 4);
                const uchar bit = uchar(0x80 >> (x & 7));
                for (int p = 0; p < 4; ++p)
                    if (index & (1 << p))
                        line[p * bytesPerLine + (x >> 3)] |= bit;
            }
        } else {
            const int step = bits / 8;
            uchar* red = line;
            uchar* green = line + bytesPerLine;
            uchar* blue = line + 2 * bytesPerLine;
            for (int x = 0; x < w; ++x, src += step) {
                blue[x] = src[0];
                green[x] = src[1];
                red[x] = src[2];
            }
        }
        int codedBytes = 0;
        for (int p = 0; p < planes; ++p) // runs stop at the end of each plane's line
            codedBytes += EncodeRuns(coded + codedBytes, line + p * bytesPerLine, bytesPerLine);
        s.Put(coded, codedBytes);
    }
    if (bits == 8) {
        s.PutU8(PaletteMarker);
        for (int i = 0; i < 256; ++i) {
            const QRgb c = colour(i);
            const uchar rgb[3] = { uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)) };
            s.Put(rgb, 3);
        }
    }
    if (!s.Finish())
        return Fail(QStringLiteral("Cannot write the PCX file: %1").arg(s.ErrorString()));
    return true;
}
