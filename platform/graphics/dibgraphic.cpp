/*
 * Holds a picture's pixels in one shared QByteArray of top-down rows, with a palette for 1, 4 and
 * 8 bpp and a resolution in dots per inch. NewImageForOverwrite checks size and depth before
 * touching any member, then sets the stride and buffer and passes big buffers to the kernel's
 * huge-page advice; NewImage zeroes the result. Writes go through WritablePixels, which calls
 * DetachPixels while the buffer is still shared, so copies stay cheap until one of them changes.
 * The depth converters and the QImage bridges start from a fresh NewImage picture and carry the
 * resolution along with the pixels.
 */
#include "dibgraphic.h"

#include <cstring>
#include <sys/mman.h>

namespace {
// Big pictures take their memory in 2 MB pages: the first touch of a fresh
// 72 MB buffer then costs a few dozen page faults instead of 18,000.
void adviseHugePages(char* data, qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    // Buffers under four huge pages (8 MB) get no advice.
    constexpr quintptr Huge = quintptr(2) << 20;
    if (bytes < qsizetype(4 * Huge))
        return;
    // madvise takes whole aligned pages, so start rounds up and end rounds down to 2 MB: a 10 MB
    // buffer at the 3 MB mark gives start 4 MB and end 12 MB, and 8 MB are advised; an empty
    // rounded range calls nothing.
    const quintptr start = (quintptr(data) + Huge - 1) & ~(Huge - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(Huge - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
} // namespace

TDibGraphic::TDibGraphic(int width, int height, int bitCount)
{
    // NewImage's result is dropped, so a size or depth it rejects leaves the picture empty.
    NewImage(width, height, bitCount);
}

bool TDibGraphic::SizeAllowed(qint64 width, qint64 height)
{
    // The product is taken in qint64: 30000 × 9000 is 270,000,000 pixels, within each side limit
    // but over MaxPixels, so it is refused.
    return width > 0 && height > 0 && width <= MaxDimension && height <= MaxDimension && width * height <= MaxPixels;
}

bool TDibGraphic::NewImage(int width, int height, int bitCount)
{
    if (!NewImageForOverwrite(width, height, bitCount))
        return false;
    // Zeroes the row padding as well as the pixels.
    m_pixels.fill('\0');
    return true;
}

bool TDibGraphic::NewImageForOverwrite(int width, int height, int bitCount)
{
    // Both checks come before any member changes, which keeps the picture as it was when false is
    // returned.
    if (!SizeAllowed(width, height))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    m_width = width;
    m_height = height;
    m_bitCount = bitCount;
    // Width 10 at 24 bpp: 240 bits round up to 256, a 32-byte stride holding 30 pixel bytes and 2
    // padding bytes.
    m_stride = StrideFor(width, bitCount);
    const qsizetype bytes = qsizetype(m_stride) * height;
    m_pixels = QByteArray(bytes, Qt::Uninitialized);
    adviseHugePages(m_pixels.data(), bytes);
    // 24 and 32 bpp end with an empty palette; lower depths get a grey ramp of 2, 16 or 256
    // entries.
    m_palette.clear();
    if (bitCount <= 8)
        SetGreyPalette();
    return true;
}

void TDibGraphic::DetachPixels()
{
    // An empty buffer has nothing to copy.
    if (m_pixels.isEmpty())
        return;
    QByteArray own(m_pixels.size(), Qt::Uninitialized);
    // The advice comes before memcpy, the first touch of the new memory; the move then drops this
    // picture's reference and leaves the old buffer to the other copies.
    adviseHugePages(own.data(), own.size());
    std::memcpy(own.data(), m_pixels.constData(), size_t(own.size()));
    m_pixels = std::move(own);
}

void TDibGraphic::Clear()
{
    // Zero sizes make IsEmpty true; the resolution is reset too.
    m_width = m_height = m_bitCount = m_stride = 0;
    m_pixels.clear();
    m_palette.clear();
    XResolution = YResolution = 0;
}

void TDibGraphic::SetGreyPalette()
{
    const int n = 1 << m_bitCount;
    m_palette.resize(n);
    for (int i = 0; i < n; ++i) {
        // n == 1 happens only when m_bitCount is 0, and avoids a division by zero; otherwise
        // entries run evenly from 0 to 255, e.g. 0 and 255 at 1 bpp, steps of 17 at 4 bpp.
        const int v = n == 1 ? 0 : i * 255 / (n - 1);
        m_palette[i] = qRgb(v, v, v);
    }
}

bool TDibGraphic::IsGrey() const
{
    // A 4 bpp grey ramp, or a 256-entry palette on another depth, does not count as grey here.
    if (m_bitCount != 8 || m_palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (m_palette[i] != qRgb(i, i, i))
            return false;
    return true;
}

TDibGraphic TDibGraphic::ConvertedTo32() const
{
    TDibGraphic out;
    if (IsEmpty() || !out.NewImage(m_width, m_height, 32))
        return out;
    out.XResolution = XResolution;
    out.YResolution = YResolution;
    QRgb lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = i < m_palette.size() ? (m_palette[i] | 0xFF000000u) : 0xFF000000u;
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = ConstScanLine(y);
        quint32* dst = reinterpret_cast<quint32*>(out.ScanLine(y));
        switch (m_bitCount) {
        case 32:
            for (int x = 0; x < m_width; ++x)
                dst[x] = reinterpret_cast<const quint32*>(src)[x] | 0xFF000000u;
            break;
        case 24:
            for (int x = 0; x < m_width; ++x, src += 3)
                dst[x] = 0xFF000000u | (quint32(src[2]) << 16) | (quint32(src[1]) << 8) | src[0];
            break;
        default:
            for (int x = 0; x < m_width; ++x)
                dst[x] = lut[IndexAt(src, x, m_bitCount)];
        }
    }
    return out;
}

TDibGraphic TDibGraphic::ConvertedTo24() const
{
    // Same depth returns a copy that shares the buffer.
    if (m_bitCount == 24)
        return *this;
    TDibGraphic out;
    if (IsEmpty() || !out.NewImage(m_width, m_height, 24))
        return out;
    out.XResolution = XResolution;
    out.YResolution = YResolution;
    // 32 bpp is read directly; other depths pass through ConvertedTo32 first, and the X byte is
    // dropped. Padding in out stays zero from NewImage.
    const TDibGraphic wide = m_bitCount == 32 ? *this : ConvertedTo32();
    for (int y = 0; y < m_height; ++y) {
        const uchar* src = wide.ConstScanLine(y);
        uchar* dst = out.ScanLine(y);
        for (int x = 0; x < m_width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return out;
}

namespace {
// Cleanup handler given to QImage: deletes the heap QByteArray whose reference kept the pixels
// alive.
void releaseBuffer(void* info)
{
    delete static_cast<QByteArray*>(info);
}
} // namespace

QImage TDibGraphic::ToQImage() const
{
    if (IsEmpty())
        return {};
    QImage::Format format;
    switch (m_bitCount) {
    case 32:
        format = QImage::Format_RGB32;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 1:
        format = QImage::Format_Mono;
        break;
    default:
        // 4 bpp has no matching QImage format, so it goes through a 32 bpp copy.
        return ConvertedTo32().ToQImage();
    }
    auto* keep = new QByteArray(m_pixels); // shares, never copies
    QImage image(
        reinterpret_cast<const uchar*>(keep->constData()), m_width, m_height, m_stride, format, releaseBuffer, keep);
    if (m_bitCount <= 8)
        image.setColorTable(QList<QRgb>(m_palette.begin(), m_palette.end()));
    if (XResolution > 0)
        image.setDotsPerMeterX(qRound(XResolution / 0.0254));
    if (YResolution > 0)
        image.setDotsPerMeterY(qRound(YResolution / 0.0254));
    return image;
}

TDibGraphic TDibGraphic::FromQImage(const QImage& source)
{
    TDibGraphic out;
    if (source.isNull())
        return out;
    QImage image;
    int bits = 32;
    switch (source.format()) {
    case QImage::Format_Mono:
        image = source;
        bits = 1;
        break;
    case QImage::Format_MonoLSB:
        image = source.convertToFormat(QImage::Format_Mono);
        bits = 1;
        break;
    case QImage::Format_Indexed8:
        image = source;
        bits = 8;
        break;
    case QImage::Format_Grayscale8:
        image = source;
        bits = 8;
        break;
    case QImage::Format_BGR888:
        image = source;
        bits = 24;
        break;
    case QImage::Format_RGB888:
        image = source.convertToFormat(QImage::Format_BGR888);
        bits = 24;
        break;
    default:
        image = source.convertToFormat(QImage::Format_RGB32);
        bits = 32;
    }
    if (!out.NewImage(image.width(), image.height(), bits))
        return out;
    // Only pixel bytes are copied, since QImage's row padding can differ: width 10 at 1 bpp copies
    // 2 bytes, and the destination's padding stays zero.
    const int rowBytes = (image.width() * bits + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.ScanLine(y), image.constScanLine(y), rowBytes);
    // Forces the X byte to 255, as ConvertedTo32 does.
    if (bits == 32)
        for (int y = 0; y < out.Height(); ++y) {
            quint32* row = reinterpret_cast<quint32*>(out.ScanLine(y));
            for (int x = 0; x < out.Width(); ++x)
                row[x] |= 0xFF000000u;
        }
    // Grayscale8 has no colour table, so it keeps NewImage's grey ramp.
    if (bits <= 8 && image.format() != QImage::Format_Grayscale8) {
        const QList<QRgb> table = image.colorTable();
        out.SetPalette(QVector<QRgb>(table.begin(), table.end()));
    }
    if (image.dotsPerMeterX() > 0)
        out.XResolution = image.dotsPerMeterX() * 0.0254;
    if (image.dotsPerMeterY() > 0)
        out.YResolution = image.dotsPerMeterY() * 0.0254;
    return out;
}
