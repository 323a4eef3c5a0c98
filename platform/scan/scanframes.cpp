/*
 * Builds page pictures from the raw frames a scanner sends and converts them to the requested
 * image format. An assembler keeps four frame slots: slot 0 holds a grey or single-pass RGB frame,
 * and slots 1 to 3 hold the red, green and blue planes of a three-pass page. BeginFrame checks a
 * frame's format and selects its slot; AddData then appends bytes, capped by the line count and
 * the picture size limits. Picture makes a 1-bit or 8-bit grey picture, or a 24-bit one stored
 * blue-green-red, and leaves the reason for an empty result in the error text.
 * ConformToImageFormat reduces a finished picture to black-and-white, 16 greys or 256 greys.
 */
#include "scanframes.h"

#include <algorithm>
#include <cstring>

namespace {

// Grey and RGB frames share slot 0, so either one replaces the other.
int FrameSlot(TScanFrameKind kind)
{
    switch (kind) {
    case TScanFrameKind::Red:
        return 1;
    case TScanFrameKind::Green:
        return 2;
    case TScanFrameKind::Blue:
        return 3;
    default:
        return 0;
    }
}

int SamplesPerPixel(TScanFrameKind kind)
{
    return kind == TScanFrameKind::Rgb ? 3 : 1;
}

// Sample i of a line as 8 bits. 1-bit samples read as 0 or 255; 16-bit
// samples are in the machine's byte order, their high byte kept.
inline uchar Sample8(const uchar* line, int i, int depth)
{
    switch (depth) {
    case 1:
        // The first pixel is the highest bit. For i = 10 this reads byte 1, shifted right by 5.
        return ((line[i >> 3] >> (7 - (i & 7))) & 1) ? 255 : 0;
    case 16: {
        quint16 value;
        // memcpy avoids an unaligned read. A native value of 0x1234 gives 0x12.
        std::memcpy(&value, line + 2 * qsizetype(i), 2);
        return uchar(value >> 8);
    }
    default:
        return line[i];
    }
}

uchar Luminance(const uchar* bgr)
{
    // The weights sum to 256 and +128 rounds, so white (255, 255, 255) gives (65280 + 128) >> 8 =
    // 255. Red is byte 2 of the blue-green-red layout.
    return uchar((77 * bgr[2] + 150 * bgr[1] + 29 * bgr[0] + 128) >> 8);
}

TDibGraphic GreyFromColour(const TDibGraphic& colour)
{
    TDibGraphic grey(colour.Width(), colour.Height(), 8);
    // The step is 3 bytes for 24-bit pixels and 4 for 32-bit ones.
    const int step = colour.BitCount() / 8;
    for (int y = 0; y < colour.Height(); ++y) {
        const uchar* in = colour.ConstScanLine(y);
        uchar* out = grey.ScanLine(y);
        for (int x = 0; x < colour.Width(); ++x)
            out[x] = Luminance(in + x * step);
    }
    grey.XResolution = colour.XResolution;
    grey.YResolution = colour.YResolution;
    return grey;
}

// The palette of scanned black-and-white pages: 0 white, 1 black, as the
// scanner sends them.
const QVector<QRgb> BlackWhitePalette = { qRgb(255, 255, 255), qRgb(0, 0, 0) };

TDibGraphic Threshold(const TDibGraphic& grey)
{
    TDibGraphic bits(grey.Width(), grey.Height(), 1);
    bits.SetPalette(BlackWhitePalette);
    for (int y = 0; y < grey.Height(); ++y) {
        const uchar* in = grey.ConstScanLine(y);
        uchar* out = bits.ScanLine(y);
        for (int x = 0; x < grey.Width(); ++x)
            if (in[x] < 128)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    bits.XResolution = grey.XResolution;
    bits.YResolution = grey.YResolution;
    return bits;
}

TDibGraphic Grey16(const TDibGraphic& grey)
{
    TDibGraphic four(grey.Width(), grey.Height(), 4);
    for (int y = 0; y < grey.Height(); ++y) {
        const uchar* in = grey.ConstScanLine(y);
        uchar* out = four.ScanLine(y);
        for (int x = 0; x < grey.Width(); ++x) {
            // This scales 0..255 to 0..15 with rounding: 255 gives 15 and 128 gives (1920 + 127) /
            // 255 = 8.
            const uchar level = uchar((in[x] * 15 + 127) / 255);
            // An even x goes in the high nibble.
            out[x >> 1] |= (x & 1) ? level : uchar(level << 4);
        }
    }
    four.XResolution = grey.XResolution;
    four.YResolution = grey.YResolution;
    return four;
}

} // namespace

void TScanPageAssembler::Clear()
{
    m_frames = {};
    m_current = -1;
    m_error.clear();
}

qint64 TScanPageAssembler::MaxLines(const TScanFrameFormat& format) const
{
    // BeginFrame has already made pixelsPerLine positive. A negative line count (unknown length)
    // leaves only the picture limits.
    qint64 limit = std::min<qint64>(TDibGraphic::MaxDimension, TDibGraphic::MaxPixels / format.pixelsPerLine);
    if (format.lines >= 0)
        limit = std::min<qint64>(limit, format.lines);
    return limit;
}

bool TScanPageAssembler::BeginFrame(const TScanFrameFormat& format)
{
    const int samples = SamplesPerPixel(format.kind);
    // Example: 100 RGB pixels at 16 bits need (100 * 3 * 16 + 7) / 8 = 600 bytes; a larger
    // bytesPerLine is padding and is skipped.
    const qint64 needed = (qint64(format.pixelsPerLine) * samples * format.depth + 7) / 8;
    if (format.depth != 1 && format.depth != 8 && format.depth != 16) {
        m_error = QStringLiteral("Unsupported sample depth %1").arg(format.depth);
        return false;
    }
    if (format.pixelsPerLine <= 0 || format.pixelsPerLine > TDibGraphic::MaxDimension || format.bytesPerLine < needed) {
        m_error = QStringLiteral("The scanner sent lines of %1 pixels in %2 bytes")
                      .arg(format.pixelsPerLine)
                      .arg(format.bytesPerLine);
        return false;
    }
    m_current = FrameSlot(format.kind);
    Frame& frame = m_frames[size_t(m_current)];
    // A repeated frame of the same kind replaces the earlier one.
    frame = Frame {};
    frame.format = format;
    frame.present = true;
    if (format.lines > 0)
        frame.bytes.reserve(qsizetype(MaxLines(format) * format.bytesPerLine));
    return true;
}

bool TScanPageAssembler::AddData(const char* data, qsizetype size)
{
    if (m_current < 0)
        return false;
    Frame& frame = m_frames[size_t(m_current)];
    // Example: 10 lines of 600 bytes with 5800 already stored leave room for 200; a 512-byte read
    // keeps 200 and returns false.
    const qint64 room = MaxLines(frame.format) * frame.format.bytesPerLine - frame.bytes.size();
    const qsizetype taken = qsizetype(std::clamp<qint64>(size, 0, room));
    frame.bytes.append(data, taken);
    return taken == size;
}

int TScanPageAssembler::Lines(const Frame& frame)
{
    // A partial last line is ignored.
    return int(frame.bytes.size() / frame.format.bytesPerLine);
}

TDibGraphic TScanPageAssembler::GreyPicture(const Frame& frame) const
{
    const TScanFrameFormat& f = frame.format;
    const int height = Lines(frame);
    const auto* bytes = reinterpret_cast<const uchar*>(frame.bytes.constData());
    if (f.depth == 1) {
        // Bits as sent: 1 is black, which palette entry 1 is.
        TDibGraphic picture(f.pixelsPerLine, height, 1);
        picture.SetPalette(BlackWhitePalette);
        const int rowBytes = (f.pixelsPerLine + 7) / 8;
        const int spare = rowBytes * 8 - f.pixelsPerLine;
        // Example: 100 pixels give 13 bytes and 4 spare bits, so mask 0xF0 clears the padding.
        const uchar lastMask = uchar(0xFF << spare);
        for (int y = 0; y < height; ++y) {
            uchar* out = picture.ScanLine(y);
            std::memcpy(out, bytes + qsizetype(y) * f.bytesPerLine, size_t(rowBytes));
            out[rowBytes - 1] &= lastMask;
        }
        return picture;
    }
    TDibGraphic picture(f.pixelsPerLine, height, 8);
    for (int y = 0; y < height; ++y) {
        const uchar* in = bytes + qsizetype(y) * f.bytesPerLine;
        uchar* out = picture.ScanLine(y);
        if (f.depth == 8)
            std::memcpy(out, in, size_t(f.pixelsPerLine));
        else
            for (int x = 0; x < f.pixelsPerLine; ++x)
                out[x] = Sample8(in, x, f.depth);
    }
    return picture;
}

TDibGraphic TScanPageAssembler::ColourPicture() const
{
    const Frame& rgb = m_frames[0];
    if (rgb.present && rgb.format.kind == TScanFrameKind::Rgb) {
        const TScanFrameFormat& f = rgb.format;
        const int height = Lines(rgb);
        TDibGraphic picture(f.pixelsPerLine, height, 24);
        const auto* bytes = reinterpret_cast<const uchar*>(rgb.bytes.constData());
        for (int y = 0; y < height; ++y) {
            const uchar* in = bytes + qsizetype(y) * f.bytesPerLine;
            uchar* out = picture.ScanLine(y);
            for (int x = 0; x < f.pixelsPerLine; ++x, out += 3) {
                // SANE sends red, green, blue; the picture stores blue, green, red.
                out[2] = Sample8(in, 3 * x, f.depth);
                out[1] = Sample8(in, 3 * x + 1, f.depth);
                out[0] = Sample8(in, 3 * x + 2, f.depth);
            }
        }
        return picture;
    }
    // Three passes: the planes must agree on the width; the page is as
    // high as the shortest.
    int height = TDibGraphic::MaxDimension;
    // The width is taken from the red plane; a missing plane or one of another width yields an
    // empty picture.
    const int width = m_frames[1].format.pixelsPerLine;
    for (int slot = 1; slot <= 3; ++slot) {
        const Frame& plane = m_frames[size_t(slot)];
        if (!plane.present || plane.format.pixelsPerLine != width) {
            m_error = QStringLiteral("The scanner did not send all three colours of the page");
            return {};
        }
        height = std::min(height, Lines(plane));
    }
    TDibGraphic picture(width, height, 24);
    for (int slot = 1; slot <= 3; ++slot) {
        const Frame& plane = m_frames[size_t(slot)];
        const int offset = 3 - slot; // red is byte 2, blue byte 0
        const auto* bytes = reinterpret_cast<const uchar*>(plane.bytes.constData());
        for (int y = 0; y < height; ++y) {
            const uchar* in = bytes + qsizetype(y) * plane.format.bytesPerLine;
            uchar* out = picture.ScanLine(y) + offset;
            for (int x = 0; x < width; ++x, out += 3)
                *out = Sample8(in, x, plane.format.depth);
        }
    }
    return picture;
}

TDibGraphic TScanPageAssembler::Picture() const
{
    m_error.clear();
    TDibGraphic picture;
    const Frame& first = m_frames[0];
    // Only slot 0 holding grey goes the grey way; everything else goes to ColourPicture, which
    // also reports missing planes.
    if (first.present && first.format.kind == TScanFrameKind::Grey)
        picture = GreyPicture(first);
    else
        picture = ColourPicture();
    if (picture.IsEmpty() && m_error.isEmpty())
        m_error = QStringLiteral("The scanner sent no picture");
    return picture;
}

TDibGraphic ConformToImageFormat(const TDibGraphic& picture, int format)
{
    if (picture.IsEmpty())
        return picture;
    // 24 bits and up count as colour.
    const bool colour = picture.BitCount() >= 24;
    switch (format) {
    case sifBlackWhite:
        // A 1-bit picture is already black-and-white.
        if (picture.BitCount() == 1)
            return picture;
        return Threshold(colour ? GreyFromColour(picture) : picture);
    case sifGrey16:
        // 1-bit and 4-bit pictures already have 16 levels or fewer.
        if (picture.BitCount() == 1 || picture.BitCount() == 4)
            return picture;
        return Grey16(colour ? GreyFromColour(picture) : picture);
    case sifGrey256:
        // Only colour is reduced; 1-bit and 4-bit pictures pass through unchanged.
        return colour ? GreyFromColour(picture) : picture;
    default:
        return picture;
    }
}
