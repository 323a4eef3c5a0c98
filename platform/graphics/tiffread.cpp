/*
 * Decodes one TIFF directory into a TDibGraphic by one of three routes. chooseLayout first maps
 * the directory's sample layout onto a RowKind and an output depth, and any layout it rejects goes
 * whole through libtiff's RGBA reader into 32 bpp. For accepted layouts, uncompressed strips whose
 * rows match the picture's rows are read straight into the picture and converted in place.
 * Otherwise libtiff decodes the strips or tiles, and each row, or each row piece of a tile, goes
 * through a RowSink to convertRow. Colour is stored blue, green, red with any fourth byte set to
 * 255, and the caller's picture is replaced only when every step succeeded.
 */
#include "tiffread.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Strip and tile buffers above this size are refused: real files keep them
// small, and a hostile header must not make us allocate gigabytes.
constexpr tmsize_t MaxBufferBytes = tmsize_t(256) << 20;

// Chosen by chooseLayout and switched on by convertRow; planPlainStrips accepts only Copy with one
// sample and Colour8 with three or four samples.
enum class RowKind {
    Copy, // 1, 4 or 8 bit single samples kept at their depth
    Expand2, // 2 bit samples to 8 bpp
    Grey8, // first of several 8 bit samples (grey + alpha)
    Grey16, // first sample, 16 bits to 8
    Colour8, // R,G,B[,A...] 8 bits
    Colour16 // R,G,B[,A...] 16 bits
};

// Filled by chooseLayout, with width and height set by ReadTiffDirectory, and then only read by
// every reader and converter below.
struct Layout {
    int width = 0;
    int height = 0;
    int bitsPerSample = 1;
    int samplesPerPixel = 1;
    int step = 1; // samples per pixel in the rows handed to convertRow
    // Bits per pixel of the picture: the sample depth for Copy, the default 8 for Expand2, Grey8
    // and Grey16, and 24 or 32 for colour.
    int outBits = 8;
    RowKind kind = RowKind::Copy;
    bool invert = false; // min-is-white: stored so that 0 is white
    bool greyScale = true; // 2 bit samples are greys (not palette indexes)
    // Set for RGB when the first extra sample is associated alpha; sample 3 is then divided out of
    // the colour.
    bool premultiplied = false;
    // True only for PLANARCONFIG_SEPARATE with more than one sample; a one-sample file is treated
    // as contiguous either way.
    bool separatePlanes = false;
};

// Divides a premultiplied colour by its alpha, rounding to nearest and capping at 255; alpha 0 and
// 255 leave the colour as it is. Example: colour 64 with alpha 128 gives (16320 + 64) / 128 = 128.
inline uchar unpremultiply(int colour, int alpha)
{
    if (alpha == 0 || alpha == 255)
        return uchar(colour);
    return uchar(std::min(255, (colour * 255 + alpha / 2) / alpha));
}

// Converts pixels x0 .. x0 + count - 1 of one row. src holds those pixels
// only, starting at its first byte (tiles and strips start on whole bytes).
void convertRow(const Layout& l, const uchar* src, uchar* dst, int x0, int count)
{
    switch (l.kind) {
    case RowKind::Copy: {
        // Whole bytes covering the pixels, rounded up: 10 pixels of 4 bits take 5 bytes, 10 pixels
        // of 1 bit take 2.
        const int bytes = (count * l.bitsPerSample + 7) / 8;
        // Destination byte of pixel x0: with 4-bit samples, x0 16 lands on byte 8.
        uchar* out = dst + (x0 * l.bitsPerSample) / 8;
        // Inverting whole bytes flips every packed sample at once, turning min-is-white data into
        // min-is-black.
        if (l.invert)
            for (int i = 0; i < bytes; ++i)
                out[i] = uchar(~src[i]);
        else
            std::memcpy(out, src, size_t(bytes));
        break;
    }
    case RowKind::Expand2:
        for (int i = 0; i < count; ++i) {
            // Pixel i sits in byte i / 4, highest bits first: pixel 0 is at shift 6, pixel 3 at
            // shift 0.
            int v = (src[i >> 2] >> (6 - 2 * (i & 3))) & 3;
            // Greys 0..3 become 0, 85, 170, 255, reversed for min-is-white; palette indexes stay
            // 0..3 and index the 256-entry palette that readPalette builds for 2-bit files.
            if (l.greyScale)
                v = l.invert ? 255 - v * 85 : v * 85;
            dst[x0 + i] = uchar(v);
        }
        break;
    case RowKind::Grey8:
        for (int i = 0; i < count; ++i)
            dst[x0 + i] = l.invert ? uchar(255 - src[i * l.step]) : src[i * l.step];
        break;
    case RowKind::Grey16: {
        const auto* s = reinterpret_cast<const uint16_t*>(src);
        for (int i = 0; i < count; ++i) {
            // Keeps the high byte: 0xABCD gives 0xAB, and 65535 gives 255.
            const int v = s[i * l.step] >> 8;
            dst[x0 + i] = uchar(l.invert ? 255 - v : v);
        }
        break;
    }
    case RowKind::Colour8:
    case RowKind::Colour16: {
        // 3 for 24 bpp, 4 for 32 bpp.
        const int outBytes = l.outBits / 8;
        uchar* out = dst + qsizetype(x0) * outBytes;
        const bool wide = l.kind == RowKind::Colour16;
        const auto* s16 = reinterpret_cast<const uint16_t*>(src);
        for (int i = 0; i < count; ++i, out += outBytes) {
            // Pixel i starts step samples after pixel i - 1; R, G and B come first, and sample 3
            // is the alpha when there are four or more samples.
            const int at = i * l.step;
            int r, g, b;
            if (wide) {
                r = s16[at] >> 8;
                g = s16[at + 1] >> 8;
                b = s16[at + 2] >> 8;
            } else {
                r = src[at];
                g = src[at + 1];
                b = src[at + 2];
            }
            if (l.premultiplied) {
                const int a = wide ? s16[at + 3] >> 8 : src[at + 3];
                r = unpremultiply(r, a);
                g = unpremultiply(g, a);
                b = unpremultiply(b, a);
            }
            // Stored as blue, green, red; the fourth byte is made opaque, so alpha never reaches
            // the picture.
            out[0] = uchar(b);
            out[1] = uchar(g);
            out[2] = uchar(r);
            if (outBytes == 4)
                out[3] = 255;
        }
        break;
    }
    }
}

// Chooses how the rows of this directory map onto our depths; false for
// layouts left to libtiff's RGBA reader.
bool chooseLayout(TIFF* tif, Layout& l, uint16_t photometric)
{
    // These starting values remain only when libtiff has neither the tag nor a default for it.
    uint16_t bps = 1, spp = 1, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    l.bitsPerSample = bps;
    l.samplesPerPixel = spp;
    l.separatePlanes = planar == PLANARCONFIG_SEPARATE && spp > 1;
    // Signed and floating-point samples are left to the RGBA reader.
    if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID)
        return false;
    // gatherPlanes copies whole bytes per sample, so separate planes are handled here only at 8 or
    // 16 bits.
    if (l.separatePlanes && bps != 8 && bps != 16)
        return false;

    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        l.invert = photometric == PHOTOMETRIC_MINISWHITE;
        // One sample of 1, 4 or 8 bits is copied at its own depth; several samples (grey plus
        // alpha) fall to Grey8 or Grey16, which keep only the grey.
        if (spp == 1 && (bps == 1 || bps == 4 || bps == 8)) {
            l.kind = RowKind::Copy;
            l.outBits = bps;
        } else if (spp == 1 && bps == 2) {
            l.kind = RowKind::Expand2;
        } else if (bps == 8) {
            l.kind = RowKind::Grey8;
        } else if (bps == 16) {
            l.kind = RowKind::Grey16;
        } else {
            return false;
        }
        break;
    case PHOTOMETRIC_PALETTE:
        // Palette indexes wider than 8 bits do not fit a palette picture.
        if (spp != 1 || bps > 8)
            return false;
        l.greyScale = false;
        // 2-bit indexes are widened to one byte each; 1, 4 and 8 bit indexes are copied unchanged.
        l.kind = bps == 2 ? RowKind::Expand2 : RowKind::Copy;
        l.outBits = bps == 2 ? 8 : bps;
        break;
    case PHOTOMETRIC_RGB: {
        if (spp < 3 || (bps != 8 && bps != 16))
            return false;
        l.kind = bps == 8 ? RowKind::Colour8 : RowKind::Colour16;
        // A fourth sample makes a 32 bpp picture; otherwise the picture is 24 bpp.
        l.outBits = spp >= 4 ? 32 : 24;
        uint16_t extraCount = 0;
        uint16_t* extras = nullptr;
        // Only the first extra sample decides; unassociated or unspecified alpha is dropped
        // without dividing.
        if (spp >= 4 && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extras) && extraCount > 0)
            l.premultiplied = extras[0] == EXTRASAMPLE_ASSOCALPHA;
        break;
    }
    default:
        return false;
    }
    // Separate planes are gathered into rows of the samples we use.
    const int used = l.kind == RowKind::Colour8 || l.kind == RowKind::Colour16 ? (spp >= 4 ? 4 : 3) : 1;
    // Example: contiguous data with five samples has step 5, and convertRow skips the fifth; the
    // same data in separate planes reads only four planes, so step is 4.
    l.step = l.separatePlanes ? used : spp;
    return true;
}

// Fills the palette from the colour map with 1 << bits entries. A 2-bit picture gets 256 entries,
// the extra ones black, because its indexes are stored one per byte. Returns false when the map is
// missing.
bool readPalette(TIFF* tif, int bits, QVector<QRgb>& palette)
{
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
        return false;
    const int n = 1 << bits;
    // Some writers store 8-bit entries; real 16-bit maps use the high byte.
    bool eightBit = true;
    // If every entry fits in a byte, the map is taken as 8-bit and used unshifted; one entry above
    // 255 makes it a 16-bit map, so 0xFFFF becomes 255.
    for (int i = 0; i < n; ++i)
        if (red[i] > 255 || green[i] > 255 || blue[i] > 255)
            eightBit = false;
    const int shift = eightBit ? 0 : 8;
    palette.resize(bits == 2 ? 256 : n);
    palette.fill(qRgb(0, 0, 0));
    for (int i = 0; i < n; ++i)
        palette[i] = qRgb(red[i] >> shift, green[i] >> shift, blue[i] >> shift);
    return true;
}

// Sets the resolution in dots per inch. A unit of none leaves the picture's resolution untouched,
// as do missing, non-finite or non-positive values.
void readResolution(TIFF* tif, TDibGraphic& picture)
{
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_NONE)
        return;
    // Centimetre values are multiplied by 2.54: 118.11 per cm gives about 300 dpi.
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) && std::isfinite(x) && x > 0)
        picture.XResolution = x * factor;
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) && std::isfinite(y) && y > 0)
        picture.YResolution = y * factor;
}

// Why reading strile `index` failed: the file ends inside it, or libtiff's
// own reason.
QString readFailure(TiffFile& file, uint32_t index)
{
    TIFF* tif = file.Handle();
    // A strile whose offset plus byte count runs past the file's size is reported as truncation
    // instead of with libtiff's message.
    const uint64_t end = TIFFGetStrileOffset(tif, index) + TIFFGetStrileByteCount(tif, index);
    if (end > uint64_t(file.Size()))
        return QStringLiteral("The TIFF file is truncated");
    // Otherwise the error is libtiff's last message, or a generic text when there is none.
    return file.LastError().isEmpty() ? QStringLiteral("Cannot read the TIFF picture data") : file.LastError();
}

using RowSink = std::function<void(int y, int x0, int count, const uchar* samples)>;

// Interleaves the first `used` sample planes of `count` pixels.
void gatherPlanes(const std::vector<std::vector<uchar>>& planes, qsizetype planeOffset, int count, int used,
    int bytesPerSample, uchar* row)
{
    // Sample s of pixel i lands at byte (i * used + s) * bytesPerSample: with used 3 and 16-bit
    // samples, green of pixel 2 sits at byte 14.
    for (int s = 0; s < used; ++s) {
        // planeOffset selects the row, or tile row, inside each plane buffer.
        const uchar* plane = planes[size_t(s)].data() + planeOffset;
        for (int i = 0; i < count; ++i)
            std::memcpy(row + (qsizetype(i) * used + s) * bytesPerSample, plane + qsizetype(i) * bytesPerSample,
                size_t(bytesPerSample));
    }
}

// Decodes strip-organised data in row order and hands each whole row to the sink; on the first
// failure it returns false with error set.
bool readStrips(TiffFile& file, const Layout& l, const RowSink& sink, QString& error)
{
    TIFF* tif = file.Handle();
    if (!l.separatePlanes) {
        // Contiguous data goes row by row through libtiff's scanline reader, which decodes
        // compressed strips sequentially, so rows are requested in increasing order.
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        if (rowBytes <= 0 || rowBytes > MaxBufferBytes)
            return (error = QStringLiteral("The TIFF rows are too large")), false;
        std::vector<uchar> row(static_cast<size_t>(rowBytes));
        for (int y = 0; y < l.height; ++y) {
            if (TIFFReadScanline(tif, row.data(), uint32_t(y), 0) < 0)
                return (error = readFailure(file, TIFFComputeStrip(tif, uint32_t(y), 0))), false;
            sink(y, 0, l.width, row.data());
        }
        return true;
    }
    const tmsize_t stripBytes = TIFFStripSize(tif);
    // Only 8 or 16 bits reach this path, so this is 1 or 2.
    const int bytesPerSample = l.bitsPerSample / 8;
    // One buffer of stripBytes is kept for each used plane, so the limit applies to their total.
    if (stripBytes <= 0 || stripBytes * l.step > MaxBufferBytes)
        return (error = QStringLiteral("The TIFF strips are too large")), false;
    uint32_t rowsPerStrip = uint32_t(l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A missing or oversized rows-per-strip makes one strip for the whole picture, and 0 is raised
    // to 1.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, uint32_t(l.height));
    // A plane holds one sample per pixel, so one row of it is width * bytesPerSample bytes.
    const qsizetype planeRowBytes = qsizetype(l.width) * bytesPerSample;
    std::vector<std::vector<uchar>> planes(
        static_cast<size_t>(l.step), std::vector<uchar>(static_cast<size_t>(stripBytes)));
    std::vector<uchar> row(static_cast<size_t>(planeRowBytes) * static_cast<size_t>(l.step));
    for (uint32_t top = 0; top < uint32_t(l.height); top += rowsPerStrip) {
        for (int s = 0; s < l.step; ++s) {
            // Strip index of plane s for the rows starting at top.
            const uint32_t strip = TIFFComputeStrip(tif, top, uint16_t(s));
            if (TIFFReadEncodedStrip(tif, strip, planes[size_t(s)].data(), stripBytes) < 0)
                return (error = readFailure(file, strip)), false;
        }
        // The last strip may be short: height 100 with 32 rows per strip leaves 4 rows.
        const uint32_t rows = std::min(rowsPerStrip, uint32_t(l.height) - top);
        for (uint32_t r = 0; r < rows; ++r) {
            gatherPlanes(planes, qsizetype(r) * planeRowBytes, l.width, l.step, bytesPerSample, row.data());
            sink(int(top + r), 0, l.width, row.data());
        }
    }
    return true;
}

// Decodes tiles left to right and top to bottom, sending each tile row, clipped to the picture, to
// the sink at its x offset.
bool readTiles(TiffFile& file, const Layout& l, const RowSink& sink, QString& error)
{
    TIFF* tif = file.Handle();
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tif);
    const tmsize_t tileRowBytes = TIFFTileRowSize(tif);
    const int planeCount = l.separatePlanes ? l.step : 1;
    // Missing tile sizes, and buffers above the limit for all planes together, are refused.
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0 || tileRowBytes <= 0
        || tileBytes * planeCount > MaxBufferBytes)
        return (error = QStringLiteral("The TIFF tiles are too large")), false;
    // At least 1, because contiguous tiles may hold samples smaller than a byte; only separate
    // planes use this value.
    const int bytesPerSample = std::max(1, l.bitsPerSample / 8);
    std::vector<std::vector<uchar>> planes(
        static_cast<size_t>(planeCount), std::vector<uchar>(static_cast<size_t>(tileBytes)));
    // A gathered row is needed only for separate planes; contiguous tile rows go to the sink as
    // they are.
    std::vector<uchar> row(l.separatePlanes ? size_t(tileWidth) * size_t(l.step) * size_t(bytesPerSample) : 0);
    for (uint32_t ty = 0; ty < uint32_t(l.height); ty += tileHeight) {
        for (uint32_t tx = 0; tx < uint32_t(l.width); tx += tileWidth) {
            for (int s = 0; s < planeCount; ++s)
                if (TIFFReadTile(tif, planes[size_t(s)].data(), tx, ty, 0, uint16_t(s)) < 0)
                    return (error = readFailure(file, TIFFComputeTile(tif, tx, ty, 0, uint16_t(s)))), false;
            // Edge tiles are clipped: width 1000 with 256-pixel tiles leaves 232 pixels in the
            // last column, while rows inside the buffer still advance by the full tileRowBytes.
            const int count = int(std::min(tileWidth, uint32_t(l.width) - tx));
            const uint32_t rows = std::min(tileHeight, uint32_t(l.height) - ty);
            for (uint32_t r = 0; r < rows; ++r) {
                if (l.separatePlanes) {
                    gatherPlanes(planes, qsizetype(r) * tileRowBytes, count, l.step, bytesPerSample, row.data());
                    sink(int(ty + r), int(tx), count, row.data());
                } else {
                    sink(int(ty + r), int(tx), count, planes[0].data() + qsizetype(r) * tileRowBytes);
                }
            }
        }
    }
    return true;
}

// Uncompressed strips whose rows hold as many bytes as the picture's rows:
// single samples of 1, 4 or 8 bits, and RGB or RGBA of 8 bits. These are
// read straight into the picture's rows and turned into its layout there,
// with no strip buffer and no copy through libtiff.
struct PlainStrips {
    // Bytes of one row in the file, which equal the content bytes of one picture row.
    qsizetype rowBytes = 0;
    uint32_t rowsPerStrip = 0;
    std::vector<uint64_t> offsets; // per strip, from the TIFF's start
};

// Returns true and fills plan when every strip can be read straight into the picture; false sends
// the directory to libtiff's decoding.
bool planPlainStrips(TIFF* tif, const Layout& l, PlainStrips& plan)
{
    uint16_t compression = COMPRESSION_NONE, fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    // Tiles, compression, reversed bit order and separate planes all need libtiff to rearrange the
    // bytes.
    if (TIFFIsTiled(tif) || compression != COMPRESSION_NONE || fillOrder != FILLORDER_MSB2LSB || l.separatePlanes)
        return false;
    const bool single = l.kind == RowKind::Copy && l.samplesPerPixel == 1;
    // 8-bit RGB and RGBA store exactly 3 or 4 bytes per pixel, as the 24 and 32 bpp picture does.
    const bool colour = l.kind == RowKind::Colour8 && (l.samplesPerPixel == 3 || l.samplesPerPixel == 4);
    if (!single && !colour)
        return false;
    plan.rowBytes = (qsizetype(l.width) * l.bitsPerSample * l.samplesPerPixel + 7) / 8;
    // libtiff's own row size must agree with the computed one.
    if (TIFFScanlineSize(tif) != plan.rowBytes)
        return false;
    uint32_t rowsPerStrip = uint32_t(l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    plan.rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, uint32_t(l.height));
    const uint32_t strips = (uint32_t(l.height) + plan.rowsPerStrip - 1) / plan.rowsPerStrip;
    // A directory with fewer strips than its rows need is left to libtiff.
    if (TIFFNumberOfStrips(tif) < strips)
        return false;
    // Strips that say they hold less than their rows are left to libtiff
    // and its own account of them.
    plan.offsets.resize(strips);
    for (uint32_t s = 0; s < strips; ++s) {
        const uint32_t rows = std::min(plan.rowsPerStrip, uint32_t(l.height) - s * plan.rowsPerStrip);
        int err = 0;
        // err is shared by both calls and checked once after them.
        plan.offsets[s] = TIFFGetStrileOffsetWithErr(tif, s, &err);
        const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, s, &err);
        if (err || bytes < uint64_t(rows) * uint64_t(plan.rowBytes))
            return false;
    }
    return true;
}

// Rows [first, end) as read from the file, turned into the picture's layout
// in place; the row padding is cleared.
void convertInPlace(const Layout& l, TDibGraphic& picture, qsizetype rowBytes, int first, int end)
{
    const int width = l.width;
    // Bytes between the end of the file's row and the stride; 0 when rows are packed.
    const qsizetype padding = picture.Stride() - rowBytes;
    for (int y = first; y < end; ++y) {
        uchar* row = picture.ScanLine(y);
        // Copy rows need no change unless they are min-is-white, in which case every byte is
        // inverted.
        if (l.kind == RowKind::Copy) {
            if (l.invert)
                for (qsizetype i = 0; i < rowBytes; ++i)
                    row[i] = uchar(~row[i]);
        } else if (l.samplesPerPixel == 3) {
            // RGB becomes BGR by swapping the first and third byte of each pixel.
            for (int x = 0; x < width; ++x, row += 3)
                std::swap(row[0], row[2]);
        } else {
            // RGBA: associated alpha is divided out when flagged, the bytes are reordered to BGR
            // and the pixel is made opaque.
            for (int x = 0; x < width; ++x, row += 4) {
                int r = row[0], b = row[2];
                int g = row[1];
                if (l.premultiplied) {
                    const int a = row[3];
                    r = unpremultiply(r, a);
                    g = unpremultiply(g, a);
                    b = unpremultiply(b, a);
                }
                row[0] = uchar(b);
                row[1] = uchar(g);
                row[2] = uchar(r);
                row[3] = 255;
            }
        }
        // Clears the padding that NewImageForOverwrite left unset.
        std::memset(picture.ScanLine(y) + rowBytes, 0, size_t(padding));
    }
}

// Reads each strip's bytes from its offset into the picture's rows, then converts those rows in
// place; the only failure is a short read, reported as truncation.
bool readPlainStrips(TiffFile& file, const Layout& l, const PlainStrips& plan, TDibGraphic& picture, QString& error)
{
    // Back-to-back strips are read together, up to about this much at a
    // time, so the rows are still in the cache when they are turned round.
    constexpr qsizetype BatchBytes = qsizetype(1) << 20;
    const qsizetype stride = picture.Stride();
    const bool packed = stride == plan.rowBytes; // rows lie in the picture as in the file
    const uint32_t strips = uint32_t(plan.offsets.size());
    for (uint32_t s = 0; s < strips;) {
        const int top = int(s * plan.rowsPerStrip);
        int rows = int(std::min(plan.rowsPerStrip, uint32_t(l.height) - s * plan.rowsPerStrip));
        uint32_t next = s + 1;
        // Following strips join the run while picture rows are packed, the run is still under
        // BatchBytes, and the next strip starts exactly where the run's bytes end. Example: with
        // 16 rows per strip of 2400 bytes, strip s + 1 joins when it begins 38400 bytes after
        // strip s.
        while (packed && next < strips && qsizetype(rows) * stride < BatchBytes
            && plan.offsets[next] == plan.offsets[s] + uint64_t(rows) * uint64_t(plan.rowBytes)) {
            rows += int(std::min(plan.rowsPerStrip, uint32_t(l.height) - next * plan.rowsPerStrip));
            ++next;
        }
        bool read = true;
        if (packed) {
            // One read fills all rows of the run.
            read = file.ReadAt(plan.offsets[s], picture.ScanLine(top), qsizetype(rows) * plan.rowBytes);
        } else {
            // Padded rows do not match the file's layout, so each row is read into its own scan
            // line.
            for (int r = 0; r < rows && read; ++r)
                read = file.ReadAt(
                    plan.offsets[s] + uint64_t(r) * uint64_t(plan.rowBytes), picture.ScanLine(top + r), plan.rowBytes);
        }
        if (!read) {
            error = QStringLiteral("The TIFF file is truncated");
            return false;
        }
        // Converted right after reading, while the rows are still cached.
        convertInPlace(l, picture, plan.rowBytes, top, top + rows);
        s = next;
    }
    return true;
}

// Odd layouts (CMYK, subsampled YCbCr without JPEG, Lab, ...) through
// libtiff's RGBA reader, straight into a 32 bpp picture.
bool readThroughRgba(TiffFile& file, int width, int height, TDibGraphic& decoded, QString& error)
{
    TIFF* tif = file.Handle();
    char reason[1024] = {};
    // reason receives libtiff's explanation when it cannot handle the layout.
    if (!TIFFRGBAImageOK(tif, reason))
        return (error = QStringLiteral("Unsupported TIFF picture: %1").arg(QLatin1String(reason))), false;
    if (!decoded.NewImage(width, height, 32))
        return (error = QStringLiteral("Not enough memory for the TIFF picture")), false;
    auto* raster = reinterpret_cast<uint32_t*>(decoded.Bits()); // stride is width * 4
    // Rows are delivered top row first, matching the picture's row order.
    if (!TIFFReadRGBAImageOriented(tif, uint32_t(width), uint32_t(height), raster, ORIENTATION_TOPLEFT, 0)) {
        const QString why = file.LastError();
        // A libtiff read error is reported as truncation.
        error = why.contains(QLatin1String("Read error")) ? QStringLiteral("The TIFF file is truncated")
            : why.isEmpty()                               ? QStringLiteral("Cannot read the TIFF picture data")
                                                          : why;
        return false;
    }
    const qsizetype count = qsizetype(width) * height;
    for (qsizetype i = 0; i < count; ++i) {
        const uint32_t p = raster[i];
        // libtiff packs red in the low byte; this repacks each pixel as opaque 0xFFRRGGBB,
        // dropping alpha.
        raster[i] = 0xFF000000u | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
    }
    return true;
}

} // namespace

bool ReadTiffDirectory(TiffFile& file, TDibGraphic& picture, QString& error)
{
    TIFF* tif = file.Handle();
    // Clears messages left by earlier directories, so any failure below reports this one.
    file.ClearError();
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // A zero width or height gets its own message, apart from sizes SizeAllowed refuses for other
    // reasons.
    if (!TDibGraphic::SizeAllowed(width, height)) {
        error = width == 0 || height == 0
            ? QStringLiteral("The TIFF picture has no size")
            : QStringLiteral("The TIFF picture is too large (%1 x %2)").arg(width).arg(height);
        return false;
    }
    uint16_t spp = 1, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // Used when the photometric tag is missing: three or more samples are taken as RGB, anything
    // else as min-is-black grey.
    uint16_t photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    // The colour mode must be set before chooseLayout reads the layout, so that JPEG YCbCr is
    // decoded as plain RGB.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        // The JPEG codec hands out RGB when asked.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }

    Layout layout;
    layout.width = int(width);
    layout.height = int(height);
    TDibGraphic decoded;
    if (!chooseLayout(tif, layout, photometric)) {
        if (!readThroughRgba(file, layout.width, layout.height, decoded, error))
            return false;
    } else {
        PlainStrips plain;
        // The route is chosen before allocation because only plain strips may skip zeroing.
        const bool straight = planPlainStrips(tif, layout, plain);
        // Plain strips write every byte of every row: no zeroing first.
        const bool allocated = straight ? decoded.NewImageForOverwrite(layout.width, layout.height, layout.outBits)
                                        : decoded.NewImage(layout.width, layout.height, layout.outBits);
        if (!allocated) {
            error = QStringLiteral("Not enough memory for the TIFF picture");
            return false;
        }
        // The palette is set after allocation so that it belongs to the new picture; 2-bit files
        // get the 256-entry palette.
        if (photometric == PHOTOMETRIC_PALETTE) {
            QVector<QRgb> palette;
            if (!readPalette(tif, layout.bitsPerSample, palette)) {
                error = QStringLiteral("The TIFF palette is missing");
                return false;
            }
            decoded.SetPalette(palette);
        }
        uchar* bits = decoded.Bits();
        const qsizetype stride = decoded.Stride();
        // Each sink call converts into row y of decoded; bits and stride are captured by reference
        // and stay valid for the reads below.
        const RowSink sink = [&](int y, int x0, int count, const uchar* samples) {
            convertRow(layout, samples, bits + qsizetype(y) * stride, x0, count);
        };
        // Plain strips are tried first, then tiles, then strips.
        const bool read = straight ? readPlainStrips(file, layout, plain, decoded, error)
            : TIFFIsTiled(tif)     ? readTiles(file, layout, sink, error)
                                   : readStrips(file, layout, sink, error);
        if (!read)
            return false;
    }
    readResolution(tif, decoded);
    // The caller's picture is replaced only here, so every earlier failure leaves it untouched.
    picture = decoded;
    return true;
}
