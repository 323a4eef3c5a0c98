/*
 * Reads one page of a TIFF through TiffFile and writes one or more pages into memory before
 * copying them out. Loading opens the file, picks page Page (1 if lower) and hands that directory
 * to ReadTiffDirectory; when opening fails, it tells a truncated page chain apart from an
 * unreadable file. Writing sorts each picture into a page layout, which decides the samples, bits,
 * photometric tag and the row conversion in fileRow. writePages serves both plain saving (mode
 * "w") and appending (mode "a"). AppendToFile validates the existing page chain before libtiff
 * extends it, and files are replaced through WriteFileAtomically.
 */
#include "tiffgraphic.h"

#include "atomicfile.h"
#include "outsidefile.h"
#include "picturefiles.h"
#include "tiffdevice.h"
#include "tiffread.h"
#include "tifpages.h"

#include <QBuffer>
#include <QFile>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// How a picture's pixels are laid out in the file; formatOf chooses it.
enum class PageLayout { Bilevel, Grey4, Grey8, Palette, Rgb };

struct PageFormat {
    PageLayout layout = PageLayout::Rgb;
    bool blackIsZero = false; // bilevel pictures whose palette starts with black
};

// 1 bpp is bilevel only when its two palette entries are black and white, in either order. 4 bpp
// is grey only when entry i is grey i*17, so entry 3 is 51,51,51 and 0..15 spans 0..255. 8 bpp
// follows IsGrey, and any other depth is written as RGB.
PageFormat formatOf(const TDibGraphic& picture)
{
    PageFormat format;
    const QVector<QRgb>& palette = picture.Palette();
    switch (picture.BitCount()) {
    case 1: {
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        // OR-ing in 0xFF000000 ignores alpha; value() gives 0 for a missing entry, so a short
        // palette compares as black.
        const QRgb first = palette.value(0) | 0xFF000000u, second = palette.value(1) | 0xFF000000u;
        if ((first == black && second == white) || (first == white && second == black)) {
            format.layout = PageLayout::Bilevel;
            format.blackIsZero = first == black;
        } else {
            format.layout = PageLayout::Palette;
        }
        break;
    }
    case 4: {
        format.layout = PageLayout::Grey4;
        for (int i = 0; i < 16; ++i)
            if ((palette.value(i) | 0xFF000000u) != qRgb(i * 17, i * 17, i * 17))
                format.layout = PageLayout::Palette;
        break;
    }
    case 8:
        format.layout = picture.IsGrey() ? PageLayout::Grey8 : PageLayout::Palette;
        break;
    default:
        format.layout = PageLayout::Rgb;
    }
    return format;
}

uint16_t compressionTag(TTiffCompression compression)
{
    switch (compression) {
    case TTiffCompression::PackBits:
        return COMPRESSION_PACKBITS;
    case TTiffCompression::CcittG4:
        return COMPRESSION_CCITTFAX4;
    case TTiffCompression::Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case TTiffCompression::Jpeg:
        return COMPRESSION_JPEG;
    default:
        return COMPRESSION_NONE;
    }
}

// TIFF colour maps hold 16-bit values, and multiplying by 257 maps 255 to 65535 and 128 to 32896.
// The map has 2, 16 or 256 entries for 1, 4 or 8 bpp, and missing palette entries become black.
void setPaletteTag(TIFF* tif, const TDibGraphic& picture)
{
    const int n = 1 << picture.BitCount();
    std::vector<uint16_t> red(static_cast<size_t>(n)), green(red), blue(red);
    for (int i = 0; i < n; ++i) {
        const QRgb c = picture.Palette().value(i);
        red[size_t(i)] = uint16_t(qRed(c) * 257);
        green[size_t(i)] = uint16_t(qGreen(c) * 257);
        blue[size_t(i)] = uint16_t(qBlue(c) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

// One row in the file's layout.
void fileRow(const TDibGraphic& picture, const PageFormat& format, int y, uchar* out)
{
    // RGB rows take three bytes per pixel from 24- or 32-bit scanlines, reversing the first three
    // source bytes and skipping any fourth byte.
    const uchar* src = picture.ConstScanLine(y);
    const int width = picture.Width();
    if (format.layout == PageLayout::Rgb) {
        const int step = picture.BitCount() / 8;
        for (int x = 0; x < width; ++x, src += step, out += 3) {
            out[0] = src[2];
            out[1] = src[1];
            out[2] = src[0];
        }
        return;
    }
    // Packed rows copy whole bytes; width 10 at 1 bpp gives 2 bytes.
    const int bytes = (width * picture.BitCount() + 7) / 8;
    if (format.layout == PageLayout::Bilevel && format.blackIsZero) {
        // Written min-is-white (0 = white), as fax codecs expect.
        for (int i = 0; i < bytes; ++i)
            out[i] = uchar(~src[i]);
    } else {
        std::memcpy(out, src, size_t(bytes));
    }
}

} // namespace

bool TTiffGraphic::LoadFromStream(QIODevice& in)
{
    ClearError();
    QBuffer whole;
    QIODevice* device = &SeekableDevice(in, whole);
    const qint64 start = device->pos();
    QString error;
    const std::unique_ptr<TiffFile> file = TiffFile::Open(*device, "r", &error);
    if (!file) {
        // Rewinds to where the TIFF began so that WalkTiffPages can tell a truncated page chain
        // from data that is not a TIFF.
        device->seek(start);
        if (WalkTiffPages(*device).cutShort)
            return Fail(QStringLiteral("The TIFF file is truncated"));
        return Fail(QStringLiteral("Not a readable TIFF file: %1").arg(error));
    }
    TIFF* tif = file->Handle();
    // Pages beyond MaxPages are not counted, so asking for one reports it as missing.
    const int pages = int(std::min<tdir_t>(TIFFNumberOfDirectories(tif), MaxPages));
    const int page = std::max(Page, 1);
    if (page > pages)
        return Fail(QStringLiteral("The TIFF file has no page %1 (it has %2)").arg(page).arg(pages));
    // The first directory is current after opening, so only later pages need TIFFSetDirectory,
    // which takes a 0-based index.
    if (page > 1 && !TIFFSetDirectory(tif, tdir_t(page - 1)))
        return Fail(QStringLiteral("Cannot read page %1 of the TIFF file: %2").arg(page).arg(file->LastError()));
    TDibGraphic decoded;
    if (!ReadTiffDirectory(*file, decoded, error))
        return Fail(error);
    // The page count and the picture change only on success.
    m_pageCount = pages;
    TakeDecoded(decoded);
    return true;
}

bool TTiffGraphic::writePages(const QList<const TDibGraphic*>& pages, QByteArray& bytes, const char* mode) const
{
    // Every page is checked and converted before the file is opened, so a refused page leaves
    // `bytes` untouched.
    if (Compression == TTiffCompression::Lzw)
        return Fail(QStringLiteral("LZW compression not supported"));
    QList<TDibGraphic> prepared;
    for (const TDibGraphic* page : pages) {
        if (page->IsEmpty())
            return Fail(QStringLiteral("There is no picture to save"));
        const PageLayout layout = formatOf(*page).layout;
        if (Compression == TTiffCompression::CcittG4 && layout != PageLayout::Bilevel)
            return Fail(QStringLiteral("CCITT group 4 compression needs a black-and-white picture"));
        // JPEG holds only grey or colour: palette pictures become colour.
        const bool toColour
            = Compression == TTiffCompression::Jpeg && layout != PageLayout::Grey8 && layout != PageLayout::Rgb;
        // Pages are copied or converted into prepared; the callers' pictures stay as they are.
        prepared.append(toColour ? page->ConvertedTo24() : *page);
    }

    QBuffer buffer(&bytes);
    // ReadWrite on the caller's array: when appending, the existing file is read and extended in
    // place, and for "w" the array arrives empty.
    buffer.open(QIODevice::ReadWrite);
    QString error;
    const std::unique_ptr<TiffFile> file = TiffFile::Open(buffer, mode, &error);
    if (!file)
        return Fail(QStringLiteral("Cannot write the TIFF file: %1").arg(error));
    TIFF* tif = file->Handle();
    const uint16_t compression = compressionTag(Compression);
    for (qsizetype index = 0; index < prepared.size(); ++index) {
        const TDibGraphic& picture = prepared[index];
        const PageFormat format = formatOf(picture);
        const bool grey8 = format.layout == PageLayout::Grey8, rgb = format.layout == PageLayout::Rgb;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(picture.Width()));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(picture.Height()));
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, rgb ? 3 : 1);
        // RGB writes three 8-bit samples; every other layout writes one sample of the picture's
        // bit count.
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, rgb ? 8 : picture.BitCount());
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        uint16_t photometric = PHOTOMETRIC_MINISBLACK;
        // Bilevel is always written min-is-white, matching fileRow's inversion of black-is-zero
        // pictures.
        if (format.layout == PageLayout::Bilevel)
            photometric = PHOTOMETRIC_MINISWHITE;
        else if (format.layout == PageLayout::Palette)
            photometric = PHOTOMETRIC_PALETTE;
        else if (rgb)
            photometric = compression == COMPRESSION_JPEG ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        if (format.layout == PageLayout::Palette)
            setPaletteTag(tif, picture);
        if (compression == COMPRESSION_JPEG) {
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, qBound(1, JpegQuality, 100));
            // JPEG colour is stored as YCbCr; JPEGCOLORMODE_RGB lets libtiff accept RGB rows and
            // convert them.
            if (rgb)
                TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        // The horizontal predictor is set only for 8-bit samples; packed 1- and 4-bit rows and
        // palette pages go without it.
        if (compression == COMPRESSION_ADOBE_DEFLATE && (grey8 || rgb))
            TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        // Set after the tags that fix the row size, since TIFFDefaultStripSize depends on them.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        // A non-positive or non-finite X resolution writes no resolution tags at all; a missing Y
        // takes X, and both are in dots per inch.
        if (picture.XResolution > 0 && std::isfinite(picture.XResolution)) {
            const double y = picture.YResolution > 0 ? picture.YResolution : picture.XResolution;
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(picture.XResolution));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(y));
        }
        // Pages of a multi-page or appended file are marked as pages. The (index, count) pair is
        // written only when this call writes several pages, so the third of five gets 2,5.
        if (prepared.size() > 1 || qstrcmp(mode, "a") == 0)
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        if (prepared.size() > 1)
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(index), uint16_t(prepared.size()));

        // TIFFScanlineSize follows the tags just set, so the buffer holds exactly one file row,
        // and never less than one byte.
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        std::vector<uchar> row(size_t(std::max<tmsize_t>(rowBytes, 1)));
        for (int y = 0; y < picture.Height(); ++y) {
            fileRow(picture, format, y, row.data());
            // Rows go in order, one per call, as sample plane 0.
            if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
                return Fail(QStringLiteral("Cannot write the TIFF picture: %1").arg(file->LastError()));
        }
        // Each page closes its own directory before the next page's tags are set.
        if (!TIFFWriteDirectory(tif))
            return Fail(QStringLiteral("Cannot write the TIFF picture: %1").arg(file->LastError()));
    }
    // Close flushes; a failure there, or any error recorded before it, fails the save.
    if (!file->Close())
        return Fail(QStringLiteral("Cannot write the TIFF picture: %1").arg(file->LastError()));
    return true;
}

bool TTiffGraphic::SaveToStream(QIODevice& out) const
{
    // A single picture goes through the multi-page path as a one-page list.
    return SavePagesToStream({ Picture() }, out);
}

bool TTiffGraphic::SavePagesToStream(const QList<TDibGraphic>& pages, QIODevice& out) const
{
    if (pages.isEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    QList<const TDibGraphic*> pointers;
    for (const TDibGraphic& page : pages)
        pointers.append(&page);
    QByteArray bytes;
    // The whole file is built in memory, so nothing reaches `out` when writing fails.
    if (!writePages(pointers, bytes, "w"))
        return false;
    if (out.write(bytes) != bytes.size())
        return Fail(QStringLiteral("Cannot write the TIFF picture: %1").arg(out.errorString()));
    return true;
}

bool TTiffGraphic::SavePagesToFile(const QList<TDibGraphic>& pages, const QString& path) const
{
    // Built in memory first, so WriteFileAtomically gets the complete file or is never called.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!SavePagesToStream(pages, buffer))
        return false;
    QString error;
    return WriteFileAtomically(path, buffer.data(), &error) || Fail(error);
}

bool TTiffGraphic::AppendToFile(const QString& path) const
{
    ClearError();
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    QFile existing(path);
    // With no file yet, appending becomes a plain one-page save.
    if (!existing.exists())
        return SavePagesToFile({ Picture() }, path);
    // Read whole, within MaxPictureFileBytes; the page is added in memory and the result written
    // atomically.
    const TOutsideFile read = ReadOutsideFile(path, MaxPictureFileBytes);
    if (!read.Ok)
        return Fail(QStringLiteral("Cannot open %1. %2").arg(path, read.Problem));
    QByteArray bytes = read.Bytes;
    {
        // libtiff walks the page chain to link the new page: make sure the
        // chain is sound (no loop, no bad offset) before it does.
        QBuffer check(&bytes);
        check.open(QIODevice::ReadOnly);
        QString error;
        const std::unique_ptr<TiffFile> file = TiffFile::Open(check, "r", &error);
        if (!file)
            return Fail(QStringLiteral("Cannot add a page to %1: %2").arg(path, error));
        check.seek(0);
        const TiffPageChain chain = WalkTiffPages(check);
        // An incomplete chain, or one already at MaxPages, refuses the append, so the added page
        // stays within MaxPages.
        if (!chain.complete || chain.pages >= MaxPages)
            return Fail(QStringLiteral("Cannot add a page to %1: its chain of pages is damaged or too long").arg(path));
    }
    // Mode "a" on the existing bytes makes libtiff link the new page after the existing ones.
    if (!writePages({ &Picture() }, bytes, "a"))
        return false;
    QString error;
    return WriteFileAtomically(path, bytes, &error) || Fail(error);
}
