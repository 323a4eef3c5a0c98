/*
 * Writes a TIFF through libtiff one page at a time, for test input. Each page sets its directory
 * tags from TiffFields, walks its planes in 16 x 16 tiles or in scanlines, and has packSamples
 * turn sampler values into the packed bytes of one row. TIFFWriteDirectory then closes the page.
 * Every page reuses the same fields and sampler. The first failed write stops all further tiles,
 * rows and pages, yet the file is still closed and false returned.
 */
#include "tiffmaker.h"

#include <QFile>
#include <cstring>
#include <vector>

namespace {

// Packs `count` samples (every `step`-th from `first`) of one row at the
// file's depth, most significant bits first.
void packSamples(const TiffFields& f, const TiffSampler& sample, int y, int x0, int count, int firstSample,
    int samplesPerPixel, uchar* out)
{
    const int bits = f.bitsPerSample;
    // Sub-byte depths are OR-ed into the bytes, so the row must start zeroed. For example, 5
    // samples at 4 bits are 20 bits, and (20 + 7) / 8 clears 3 bytes.
    std::memset(out, 0, size_t((count * samplesPerPixel * bits + 7) / 8));
    int bit = 0;
    for (int i = 0; i < count; ++i)
        for (int s = 0; s < samplesPerPixel; ++s) {
            const uint32_t v = sample(x0 + i, y, firstSample + s);
            if (bits == 16) {
                const uint16_t w = uint16_t(v);
                // bit grows by 16 per sample here, so each value lands byte-aligned, copied in
                // host byte order.
                std::memcpy(out + bit / 8, &w, 2);
            } else if (bits == 8) {
                out[bit / 8] = uchar(v);
            } else {
                // The shift puts the value at its offset from the byte's top bit. At 4 bits,
                // offset 0 shifts by 4 (high nibble) and offset 4 shifts by 0 (low nibble). A
                // sample stays inside one byte only when bits is 1, 2 or 4.
                out[bit / 8] |= uchar(v << (8 - bits - bit % 8));
            }
            bit += bits;
        }
}

} // namespace

bool WriteTiffWithLibtiff(const QString& path, const TiffFields& f, const TiffSampler& sample, int pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (int page = 0; page < pages && ok; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(f.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(f.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bitsPerSample);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samplesPerPixel);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, f.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
        // With JPEGCOLORMODE_RGB, libtiff takes RGB rows and converts them to YCbCr itself, so the
        // sampler supplies RGB values.
        if (f.compression == COMPRESSION_JPEG) {
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
            if (f.photometric == PHOTOMETRIC_YCBCR)
                TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        if (f.predictor)
            TIFFSetField(tif, TIFFTAG_PREDICTOR, f.predictor);
        if (f.extraSample >= 0) {
            const uint16_t extra = uint16_t(f.extraSample);
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        if (f.palette) {
            // A palette has one entry per possible sample value; 4 bits give 16 entries in each of
            // the three colour arrays.
            const int n = 1 << f.bitsPerSample;
            std::vector<uint16_t> r(static_cast<size_t>(n)), g(r), b(r);
            for (int i = 0; i < n; ++i) {
                uint16_t rgb[3];
                f.palette(i, rgb);
                r[size_t(i)] = rgb[0];
                g[size_t(i)] = rgb[1];
                b[size_t(i)] = rgb[2];
            }
            TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        if (f.dpi > 0) {
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(f.dpi));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(f.dpi));
        }
        if (pages > 1) {
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pages));
        }
        // Separate planes write each sample as its own plane holding one sample per pixel;
        // contiguous data is one plane with all samples interleaved. RGB separate gives planes 3
        // and perPixel 1.
        const int planes = f.separatePlanes ? f.samplesPerPixel : 1;
        const int perPixel = f.separatePlanes ? 1 : f.samplesPerPixel;
        if (f.tiled) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
            // Tile sizes are computed from the tags, so they must be read after the tile
            // dimensions are set.
            const tmsize_t rowBytes = TIFFTileRowSize(tif);
            std::vector<uchar> tile(static_cast<size_t>(TIFFTileSize(tif)));
            for (int s = 0; s < planes && ok; ++s)
                for (int ty = 0; ty < f.height && ok; ty += 16)
                    for (int tx = 0; tx < f.width && ok; tx += 16) {
                        // Edge tiles are only partly filled, and zeroing keeps their unused part
                        // zero. At width 33 the third tile column carries min(16, 33 - 32) = 1
                        // real column.
                        std::fill(tile.begin(), tile.end(), 0);
                        for (int r = 0; r < 16 && ty + r < f.height; ++r)
                            packSamples(f, sample, ty + r, tx, std::min(16, f.width - tx), f.separatePlanes ? s : 0,
                                perPixel, tile.data() + r * rowBytes);
                        ok = TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, uint16_t(s)) >= 0;
                    }
        } else {
            // JPEG gets 16 rows a strip. Otherwise 5 rows make the default 21-row picture span
            // five strips, the last one short.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.compression == COMPRESSION_JPEG ? 16 : 5);
            std::vector<uchar> row(static_cast<size_t>(TIFFScanlineSize(tif)) + 8);
            for (int s = 0; s < planes && ok; ++s)
                for (int y = 0; y < f.height && ok; ++y) {
                    packSamples(f, sample, y, 0, f.width, f.separatePlanes ? s : 0, perPixel, row.data());
                    // Scanlines go out in row order, and a separate-plane picture finishes each
                    // plane before the next, which scanline writing requires.
                    ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), uint16_t(s)) >= 0;
                }
        }
        // Writing the directory ends this page, so the next loop round sets tags for a new one.
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}
