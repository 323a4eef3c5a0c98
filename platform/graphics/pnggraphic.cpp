/*
 * Loads and saves TPngGraphic through the pngframes functions. Owner structs make PngEndRead or
 * PngEndWrite run on every return path, including the many early Fail returns. Loading reads the
 * header, checks the size, allocates a picture of the decoder's output depth and copies the
 * palette. It then gives libpng the picture's own scan lines, so pixels are decoded in place.
 * Saving derives the colour type from the bit count and palette; on failure it prefers the
 * device's error text to libpng's message.
 */
#include "pnggraphic.h"

#include "pngframes.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct ReadJobOwner {
    std::unique_ptr<PngReadJob> job = std::make_unique<PngReadJob>();
    // Zero-fills the job so png and info are null, the flags are clear and the message is empty;
    // the destructor's cleanup relies on this.
    ReadJobOwner() { *job = PngReadJob {}; }
    ~ReadJobOwner() { PngEndRead(job.get()); }
};

struct WriteJobOwner {
    std::unique_ptr<PngWriteJob> job = std::make_unique<PngWriteJob>();
    WriteJobOwner() { *job = PngWriteJob {}; }
    ~WriteJobOwner() { PngEndWrite(job.get()); }
};

QString readError(const PngReadJob& job)
{
    if (job.truncated)
        return QStringLiteral("The PNG file is truncated");
    return QStringLiteral("Not a readable PNG file: %1").arg(QLatin1String(job.message));
}

bool isGreyRamp(const QVector<QRgb>& palette, int bits)
{
    // A palette is the grey ramp when entry i equals i × 255 / (2^bits − 1). For 1 bit that is
    // black then white; for 4 bits the steps are 17. Alpha is ignored, and a missing entry reads
    // as black.
    const int n = 1 << bits;
    for (int i = 0; i < n; ++i) {
        const int v = i * 255 / (n - 1);
        if ((palette.value(i) | 0xFF000000u) != qRgb(v, v, v))
            return false;
    }
    return true;
}

png_uint_32 pixelsPerMetre(double dpi)
{
    // Non-positive, NaN or infinite dpi gives 0, meaning no pHYs chunk. Example: 72 dpi / 0.0254 =
    // 2834.6, rounded to 2835; the result is capped at 0x7FFFFFFF.
    if (!(dpi > 0) || !std::isfinite(dpi))
        return 0;
    return png_uint_32(std::min(std::lround(dpi / 0.0254), 0x7FFFFFFFL));
}

} // namespace

bool TPngGraphic::LoadFromStream(QIODevice& in)
{
    ClearError();
    ReadJobOwner owner;
    PngReadJob* job = owner.job.get();
    job->device = &in;
    if (!PngReadHeader(job))
        return Fail(readError(*job));
    // The size is checked before any pixel memory is allocated.
    if (!SizeAllowed(job->width, job->height))
        return Fail(QStringLiteral("The PNG picture is too large (%1 x %2)").arg(job->width).arg(job->height));
    TDibGraphic decoded;
    if (!decoded.NewImage(int(job->width), int(job->height), job->outBits))
        return Fail(QStringLiteral("Not enough memory for the PNG picture"));
    if (job->colourType == PNG_COLOR_TYPE_PALETTE) {
        // The palette has an entry for every index the depth allows. A 4-bit file with 10 entries
        // gets 16, and the last 6 are black.
        QVector<QRgb> palette(1 << job->outBits, qRgb(0, 0, 0));
        for (int i = 0; i < job->paletteSize && i < palette.size(); ++i)
            palette[i] = qRgb(job->palette[i].red, job->palette[i].green, job->palette[i].blue);
        decoded.SetPalette(palette);
    }
    std::vector<png_bytep> rows(static_cast<size_t>(decoded.Height()));
    for (int y = 0; y < decoded.Height(); ++y)
        rows[size_t(y)] = decoded.ScanLine(y);
    if (!PngReadRows(job, rows.data()))
        return Fail(readError(*job));
    decoded.XResolution = job->xDpi;
    decoded.YResolution = job->yDpi;
    // The current picture is replaced only here, after every row decoded; each failure above
    // leaves it unchanged.
    TakeDecoded(decoded);
    return true;
}

bool TPngGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    WriteJobOwner owner;
    PngWriteJob* job = owner.job.get();
    job->device = &out;
    job->width = png_uint_32(Width());
    job->height = png_uint_32(Height());
    // Tells PngWrite whether each pixel carries a padding byte to drop.
    job->sourceBits = BitCount();
    if (BitCount() <= 8) {
        job->bitDepth = BitCount();
        if (isGreyRamp(Palette(), BitCount())) {
            job->colourType = PNG_COLOR_TYPE_GRAY;
        } else {
            job->colourType = PNG_COLOR_TYPE_PALETTE;
            // Every index a row can hold gets an entry, so no reader meets
            // an index outside the palette.
            job->paletteSize = 1 << BitCount();
            for (int i = 0; i < job->paletteSize; ++i) {
                const QRgb c = Palette().value(i);
                job->palette[i] = png_color { png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c)) };
            }
        }
    } else {
        job->bitDepth = 8;
        job->colourType = PNG_COLOR_TYPE_RGB;
    }
    job->xPixelsPerMetre = pixelsPerMetre(XResolution);
    // A missing vertical resolution falls back to the horizontal one.
    job->yPixelsPerMetre = pixelsPerMetre(YResolution > 0 ? YResolution : XResolution);

    std::vector<png_bytep> rows(static_cast<size_t>(Height()));
    for (int y = 0; y < Height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(ConstScanLine(y)); // libpng copies rows before changing them
    if (!PngWrite(job, rows.data())) {
        if (job->writeFailed)
            return Fail(QStringLiteral("Cannot write the PNG picture: %1").arg(out.errorString()));
        return Fail(QStringLiteral("Cannot write the PNG picture: %1").arg(QLatin1String(job->message)));
    }
    return true;
}
