/*
 * Reads and writes TGA pictures. Loading puts the header, image ID and colour map in memory,
 * checks type, depth and map, and rejects files too short to hold the pixels before allocating.
 * Rows are then decoded through a bounded TChunkedReader and a PacketDecoder whose run state
 * carries over from row to row. Each row goes bottom-up or top-down as the descriptor says and is
 * reversed for a right-hand origin. 16-bit pixels are widened to 24 bits and alpha is forced to
 * 255. Saving writes uncompressed bottom-up rows with a 24-bit colour map where needed, then the
 * footer.
 */
#include "tgagraphic.h"

#include "bytestream.h"
#include "streamreader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int HeaderSize = 18;
constexpr int ColourMapped = 1;
constexpr int TrueColour = 2;
constexpr int Grey = 3;
// The image type's bit 8 marks run-length coding; the low bits give the kind, 1 to 3.
constexpr int RunLengthFlag = 8;
constexpr uchar TopOriginBit = 0x20;
constexpr uchar RightOriginBit = 0x10;
// sizeof counts the terminating zero, so the footer signature is written with it: 17 characters
// plus the zero.
constexpr char Signature[] = "TRUEVISION-XFILE."; // footer of version 2 files

inline uchar Scale5(int v)
{
    // Replicates the top 3 bits into the low ones so the range reaches 255. Examples: 31 → 248 | 7
    // = 255; 16 → 128 | 4 = 132; 0 → 0.
    return uchar((v << 3) | (v >> 2));
}

QRgb MapEntry(const uchar* e, int entryBits)
{
    if (entryBits <= 16) {
        // 15 and 16-bit entries are little-endian 5:5:5, with red in bits 10–14 and the top bit
        // ignored. Wider entries are B,G,R with any fourth byte ignored.
        const int v = e[0] | (e[1] << 8);
        return qRgb(Scale5((v >> 10) & 31), Scale5((v >> 5) & 31), Scale5(v & 31));
    }
    return qRgb(e[2], e[1], e[0]);
}

// Pixels of run-length packets, read through a bounded buffer; a packet
// may run on into the next row.
class PacketDecoder {
public:
    PacketDecoder(TChunkedReader& in, int pixelBytes, bool coded)
        : m_in(in)
        , m_pixelBytes(pixelBytes)
        , m_coded(coded)
    { }
    bool Fill(uchar* dst, int pixels)
    {
        if (!m_coded)
            return m_in.Read(dst, qint64(pixels) * m_pixelBytes);
        while (pixels > 0) {
            // m_count is the number of pixels left in the current packet. It survives between
            // calls, which is how a packet continues into the next row.
            if (m_count == 0) {
                // A packet header and, for a run, its one value.
                m_in.Ensure(1 + m_pixelBytes);
                if (m_in.Available() < 1)
                    return false;
                const uchar header = m_in.Data()[0];
                m_count = (header & 0x7F) + 1;
                m_run = header & 0x80;
                if (m_run) {
                    // A run header whose value is cut short fails without consuming the header.
                    if (m_in.Available() < 1 + m_pixelBytes)
                        return false;
                    std::memcpy(m_value, m_in.Data() + 1, m_pixelBytes);
                    m_in.Consume(1 + m_pixelBytes);
                } else {
                    m_in.Consume(1);
                }
            }
            const int take = std::min(m_count, pixels);
            if (m_run) {
                for (int i = 0; i < take; ++i, dst += m_pixelBytes)
                    std::memcpy(dst, m_value, m_pixelBytes);
            } else {
                // Raw pixels of a packet go straight to the destination through the reader.
                if (!m_in.Read(dst, qint64(take) * m_pixelBytes))
                    return false;
                dst += take * m_pixelBytes;
            }
            m_count -= take;
            pixels -= take;
        }
        return true;
    }

private:
    TChunkedReader& m_in;
    int m_pixelBytes;
    bool m_coded;
    int m_count = 0;
    bool m_run = false;
    // Holds one pixel of a run; 4 bytes is the widest pixel accepted.
    uchar m_value[4] = {};
};

void ReverseRow(uchar* row, int pixels, int pixelBytes)
{
    // Swaps whole pixels from both ends inward; the middle pixel of an odd width stays where it
    // is.
    for (int a = 0, b = pixels - 1; a < b; ++a, --b)
        std::swap_ranges(row + a * pixelBytes, row + (a + 1) * pixelBytes, row + b * pixelBytes);
}
} // namespace

bool TTgaGraphic::LoadFromStream(QIODevice& in)
{
    QBuffer whole;
    QIODevice& device = SeekableDevice(in, whole);
    // size() and pos() need a seekable device. The count runs from the current position, not from
    // the start of the device.
    const qint64 fileBytes = device.size() - device.pos();
    if (fileBytes <= 0)
        return Fail(QStringLiteral("The TGA file is empty"));
    // Header, image ID and colour map in memory; the pixels are read into
    // the picture's rows.
    const QByteArray header = device.read(HeaderSize);
    TByteReader r(header);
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
    // Rejects map types above 1, kinds outside 1–3, and any type bits besides 8 and the low two.
    // Type 9, run-length colour-mapped, passes.
    if (mapType > 1 || kind < ColourMapped || kind > Grey || (imageType & ~(RunLengthFlag | 3)))
        return Fail(QStringLiteral("Not a TGA file"));
    const bool depthOk = (kind == ColourMapped && depth == 8 && mapType == 1)
        || (kind == TrueColour && (depth == 15 || depth == 16 || depth == 24 || depth == 32))
        || (kind == Grey && depth == 8);
    if (!depthOk)
        return Fail(QStringLiteral("Unsupported TGA picture (type %1, %2 bits per pixel)").arg(imageType).arg(depth));
    // The entry size is checked whenever a map is present, even for true colour, where the map is
    // read and then ignored.
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return Fail(QStringLiteral("Unsupported TGA colour map (%1 bits per entry)").arg(mapEntryBits));
    if (!TDibGraphic::SizeAllowed(w, h))
        return Fail(QStringLiteral("The TGA picture size %1 x %2 is not allowed").arg(w).arg(h));

    const int entryBytes = (mapEntryBits + 7) / 8;
    // The map bytes are counted for every kind so the pixels are found after them. Example: 256
    // entries of 24 bits take 768 bytes.
    const qint64 mapBytes = mapType == 1 ? qint64(mapLength) * entryBytes : 0;
    const QByteArray idAndMap = device.read(idLength + mapBytes);
    if (idAndMap.size() != idLength + mapBytes)
        return Fail(QStringLiteral("The TGA file is truncated"));
    QVector<QRgb> palette;
    if (kind == ColourMapped) {
        const uchar* map = reinterpret_cast<const uchar*>(idAndMap.constData()) + idLength;
        // Entries are placed from mapFirst on; anything at index 256 or above is dropped, and
        // indexes with no entry stay black.
        palette.fill(qRgb(0, 0, 0), 256);
        for (int i = 0; i < mapLength && mapFirst + i < 256; ++i)
            palette[mapFirst + i] = MapEntry(map + i * entryBytes, mapEntryBits);
    }

    const int pixelBytes = (depth + 7) / 8;
    const bool coded = imageType & RunLengthFlag;
    const qint64 pixels = qint64(w) * h;
    // An uncoded file holds every pixel; a coded packet of 1 + pixelBytes
    // bytes stands for at most 128.
    const qint64 available = fileBytes - HeaderSize - idLength - mapBytes;
    // A quick lower bound only. Example: coded 24-bit data of 4000 bytes can hold at most 4000 / 4
    // × 128 = 128000 pixels, so 400 × 400 = 160000 is rejected. Uncoded data needs pixels ×
    // pixelBytes bytes.
    if (coded ? available / (1 + pixelBytes) * 128 < pixels : available < pixels * pixelBytes)
        return Fail(QStringLiteral("The TGA file is truncated"));

    // 15 and 16-bit pixels are widened to 24 bits; 8 bits stays 8, and 32 stays 32.
    const int outBits = depth == 32 ? 32 : (depth == 8 ? 8 : 24);
    TDibGraphic decoded;
    // Every row is written below, so the memory is touched once, not zeroed first.
    if (!decoded.NewImageForOverwrite(w, h, outBits))
        return Fail(QStringLiteral("The TGA picture size %1 x %2 is not allowed").arg(w).arg(h));
    const qsizetype rowBytes = qsizetype(w) * (outBits / 8);
    const qsizetype padding = decoded.Stride() - rowBytes;
    if (kind == ColourMapped)
        decoded.SetPalette(palette);

    const bool topDown = descriptor & TopOriginBit;
    const bool rightToLeft = descriptor & RightOriginBit;
    uchar scale5[32];
    for (int v = 0; v < 32; ++v)
        scale5[v] = Scale5(v);
    // The reader never takes more than the bytes counted after the colour map.
    TChunkedReader reader(device, available);
    PacketDecoder decoder(reader, pixelBytes, coded);
    // 8, 24 and 32 bit pixels have the picture's own layout and go straight
    // into its rows; 16 bit ones are widened from a row buffer.
    const bool widen = pixelBytes == 2;
    QByteArray lineBuffer(widen ? qsizetype(w) * pixelBytes : 0, '\0');
    for (int y = 0; y < h; ++y) {
        // Without the top-origin bit the first file row is the picture's last row.
        uchar* dst = decoded.ScanLine(topDown ? y : h - 1 - y);
        uchar* line = widen ? reinterpret_cast<uchar*>(lineBuffer.data()) : dst;
        if (!decoder.Fill(line, w))
            return Fail(QStringLiteral("The TGA file is truncated"));
        if (rightToLeft)
            ReverseRow(line, w, pixelBytes);
        if (widen) {
            const uchar* src = line;
            for (int x = 0; x < w; ++x, src += 2, dst += 3) {
                // Each 16-bit pixel is little-endian 5:5:5 with blue in the low bits; it is
                // written as B,G,R and its top bit is dropped.
                const int v = src[0] | (src[1] << 8);
                dst[0] = scale5[v & 31];
                dst[1] = scale5[(v >> 5) & 31];
                dst[2] = scale5[(v >> 10) & 31];
            }
        } else if (pixelBytes == 4) { // alpha has no place in the picture
            for (int x = 0; x < w; ++x)
                dst[4 * x + 3] = 0xFF;
        }
        // The memory came from NewImageForOverwrite, so each row's padding past rowBytes is zeroed
        // here.
        std::memset(decoded.ScanLine(topDown ? y : h - 1 - y) + rowBytes, 0, size_t(padding));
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
    // Every colour-mapped depth (1, 4 or 8 bpp) writes all 2^bits entries and one byte per index,
    // so 1 and 4-bit rows are unpacked.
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
    // Descriptor 0 means bottom-left origin, which matches the rows being written from y = h − 1
    // downward.
    s.PutU8(0); // origin bottom left, no attribute bits
    const QVector<QRgb>& pal = Palette();
    for (int i = 0; i < mapLength; ++i) {
        // Indexes the palette does not cover are written as black.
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
                // A 32-bit pixel loses its fourth byte and is written as B,G,R.
                line[3 * x] = src[0];
                line[3 * x + 1] = src[1];
                line[3 * x + 2] = src[2];
            }
            break;
        default: // 8 and 24 bpp rows are stored as they are
            // Copies only w × pixelBytes bytes, leaving out the row padding.
            std::memcpy(line, src, lineBuffer.size());
        }
        s.Put(line, lineBuffer.size());
    }
    // Zero offsets mean the file has neither an extension area nor a developer area.
    s.PutU32(0); // no extension area
    s.PutU32(0); // no developer area
    s.Put(Signature, sizeof(Signature));
    if (!s.Finish())
        return Fail(QStringLiteral("Cannot write the TGA file: %1").arg(s.ErrorString()));
    return true;
}
