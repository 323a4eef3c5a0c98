#include "tgagraphic.h"

#include "bytestream.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int ColourMapped = 1;
constexpr int TrueColour = 2;
constexpr int Grey = 3;
constexpr int RunLengthFlag = 8;
constexpr uchar TopOriginBit = 0x20;
constexpr uchar RightOriginBit = 0x10;
constexpr char Signature[] = "TRUEVISION-XFILE."; // footer of version 2 files

inline uchar Scale5(int v)
{
    return uchar((v << 3) | (v >> 2));
}

QRgb MapEntry(const uchar* e, int entryBits)
{
    if (entryBits <= 16) {
        const int v = e[0] | (e[1] << 8);
        return qRgb(Scale5((v >> 10) & 31), Scale5((v >> 5) & 31), Scale5(v & 31));
    }
    return qRgb(e[2], e[1], e[0]);
}

// Pixels of run-length packets; a packet may run on into the next row.
class PacketDecoder {
public:
    PacketDecoder(TByteReader& r, int pixelBytes, bool coded)
        : m_r(r)
        , m_pixelBytes(pixelBytes)
        , m_coded(coded)
    { }
    bool Fill(uchar* dst, int pixels)
    {
        if (!m_coded) {
            const uchar* p = m_r.Take(qsizetype(pixels) * m_pixelBytes);
            if (p)
                std::memcpy(dst, p, qsizetype(pixels) * m_pixelBytes);
            return p != nullptr;
        }
        while (pixels > 0) {
            if (m_count == 0) {
                if (m_r.Remaining() < 1)
                    return false;
                const uchar header = m_r.U8();
                m_count = (header & 0x7F) + 1;
                m_run = header & 0x80;
                if (m_run) {
                    const uchar* v = m_r.Take(m_pixelBytes);
                    if (!v)
                        return false;
                    std::memcpy(m_value, v, m_pixelBytes);
                }
            }
            const int take = std::min(m_count, pixels);
            if (m_run) {
                for (int i = 0; i < take; ++i, dst += m_pixelBytes)
                    std::memcpy(dst, m_value, m_pixelBytes);
            } else {
                const uchar* p = m_r.Take(qsizetype(take) * m_pixelBytes);
                if (!p)
                    return false;
                std::memcpy(dst, p, qsizetype(take) * m_pixelBytes);
                dst += take * m_pixelBytes;
            }
            m_count -= take;
            pixels -= take;
        }
        return true;
    }

private:
    TByteReader& m_r;
    int m_pixelBytes;
    bool m_coded;
    int m_count = 0;
    bool m_run = false;
    uchar m_value[4] = {};
};

void ReverseRow(uchar* row, int pixels, int pixelBytes)
{
    for (int a = 0, b = pixels - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * pixelBytes, row + (a + 1) * pixelBytes, row + b * pixelBytes);
}
} // namespace

bool TTgaGraphic::LoadFromStream(QIODevice& in)
{
    const QByteArray bytes = in.readAll();
    if (bytes.isEmpty())
        return Fail(QStringLiteral("The TGA file is empty"));
    TByteReader r(bytes);
    const int idLength = r.U8();
    const int mapType = r.U8();
    const int imageType = r.U8();
    const int mapFirst = r.U16();
    const int mapLength = r.U16();
    const int mapEntryBits = r.U8();
    r.U16(); // x origin
    r.U16(); // y origin
    const int w = r.U16();
    const int h = r.U16();
    const int depth = r.U8();
    const uchar descriptor = r.U8();
    if (r.Short())
        return Fail(QStringLiteral("The TGA file is truncated"));

    const int kind = imageType & ~RunLengthFlag;
    if (mapType > 1 || kind < ColourMapped || kind > Grey || (imageType & ~(RunLengthFlag | 3)))
        return Fail(QStringLiteral("Not a TGA file"));
    const bool depthOk = (kind == ColourMapped && depth == 8 && mapType == 1)
        || (kind == TrueColour && (depth == 15 || depth == 16 || depth == 24 || depth == 32))
        || (kind == Grey && depth == 8);
    if (!depthOk)
        return Fail(QStringLiteral("Unsupported TGA picture (type %1, %2 bits per pixel)").arg(imageType).arg(depth));
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return Fail(QStringLiteral("Unsupported TGA colour map (%1 bits per entry)").arg(mapEntryBits));
    if (!TDibGraphic::SizeAllowed(w, h))
        return Fail(QStringLiteral("The TGA picture size %1 x %2 is not allowed").arg(w).arg(h));

    r.Skip(idLength);
    QVector<QRgb> palette;
    if (mapType == 1) {
        const int entryBytes = (mapEntryBits + 7) / 8;
        const uchar* map = r.Take(qsizetype(mapLength) * entryBytes);
        if (!map)
            return Fail(QStringLiteral("The TGA file is truncated"));
        if (kind == ColourMapped) {
            palette.fill(qRgb(0, 0, 0), 256);
            for (int i = 0; i < mapLength && mapFirst + i < 256; ++i)
                palette[mapFirst + i] = MapEntry(map + i * entryBytes, mapEntryBits);
        }
    }
    if (r.Short())
        return Fail(QStringLiteral("The TGA file is truncated"));

    const int pixelBytes = (depth + 7) / 8;
    const bool coded = imageType & RunLengthFlag;
    const qint64 pixels = qint64(w) * h;
    // An uncoded file holds every pixel; a coded packet of 1 + pixelBytes
    // bytes stands for at most 128.
    const qint64 available = r.Remaining();
    if (coded ? available / (1 + pixelBytes) * 128 < pixels : available < pixels * pixelBytes)
        return Fail(QStringLiteral("The TGA file is truncated"));

    const int outBits = depth == 32 ? 32 : (depth == 8 ? 8 : 24);
    TDibGraphic decoded;
    if (!decoded.NewImage(w, h, outBits))
        return Fail(QStringLiteral("The TGA picture size %1 x %2 is not allowed").arg(w).arg(h));
    if (kind == ColourMapped)
        decoded.SetPalette(palette);

    const bool topDown = descriptor & TopOriginBit;
    const bool rightToLeft = descriptor & RightOriginBit;
    uchar scale5[32];
    for (int v = 0; v < 32; ++v)
        scale5[v] = Scale5(v);
    PacketDecoder decoder(r, pixelBytes, coded);
    QByteArray lineBuffer(qsizetype(w) * pixelBytes, '\0');
    uchar* line = reinterpret_cast<uchar*>(lineBuffer.data());
    for (int y = 0; y < h; ++y) {
        if (!decoder.Fill(line, w))
            return Fail(QStringLiteral("The TGA file is truncated"));
        if (rightToLeft)
            ReverseRow(line, w, pixelBytes);
        uchar* dst = decoded.ScanLine(topDown ? y : h - 1 - y);
        if (pixelBytes == 2) {
            const uchar* src = line;
            for (int x = 0; x < w; ++x, src += 2, dst += 3) {
                const int v = src[0] | (src[1] << 8);
                dst[0] = scale5[v & 31];
                dst[1] = scale5[(v >> 5) & 31];
                dst[2] = scale5[(v >> 10) & 31];
            }
        } else {
            std::memcpy(dst, line, lineBuffer.size());
            if (pixelBytes == 4) // alpha has no place in the picture
                for (int x = 0; x < w; ++x)
                    dst[4 * x + 3] = 0xFF;
        }
    }
    TakeDecoded(decoded);
    return true;
}

bool TTgaGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    const int bits = BitCount();
    const int w = Width();
    const int h = Height();
    const bool grey = bits == 8 && IsGrey();
    const bool mapped = bits <= 8 && !grey;
    const int mapLength = mapped ? 1 << bits : 0;

    TStreamWriter s(out);
    s.PutU8(0); // no image ID
    s.PutU8(mapped ? 1 : 0);
    s.PutU8(mapped ? ColourMapped : (grey ? Grey : TrueColour));
    s.PutU16(0);
    s.PutU16(quint16(mapLength));
    s.PutU8(mapped ? 24 : 0);
    s.PutU16(0);
    s.PutU16(0);
    s.PutU16(quint16(w));
    s.PutU16(quint16(h));
    s.PutU8(bits <= 8 ? 8 : 24);
    s.PutU8(0); // origin bottom left, no attribute bits
    const QVector<QRgb>& pal = Palette();
    for (int i = 0; i < mapLength; ++i) {
        const QRgb c = i < pal.size() ? pal[i] : qRgb(0, 0, 0);
        const uchar bgr[3] = { uchar(qBlue(c)), uchar(qGreen(c)), uchar(qRed(c)) };
        s.Put(bgr, 3);
    }

    const int pixelBytes = bits <= 8 ? 1 : 3;
    QByteArray lineBuffer(qsizetype(w) * pixelBytes, '\0');
    uchar* line = reinterpret_cast<uchar*>(lineBuffer.data());
    for (int y = h - 1; y >= 0; --y) {
        const uchar* src = ConstScanLine(y);
        switch (bits) {
        case 1:
        case 4:
            for (int x = 0; x < w; ++x)
                line[x] = uchar(TDibGraphic::IndexAt(src, x, bits));
            break;
        case 32:
            for (int x = 0; x < w; ++x, src += 4) {
                line[3 * x] = src[0];
                line[3 * x + 1] = src[1];
                line[3 * x + 2] = src[2];
            }
            break;
        default: // 8 and 24 bpp rows are stored as they are
            std::memcpy(line, src, lineBuffer.size());
        }
        s.Put(line, lineBuffer.size());
    }
    s.PutU32(0); // no extension area
    s.PutU32(0); // no developer area
    s.Put(Signature, sizeof(Signature));
    if (!s.Finish())
        return Fail(QStringLiteral("Cannot write the TGA file: %1").arg(s.ErrorString()));
    return true;
}
