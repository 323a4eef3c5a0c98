/*
 * Decodes and encodes JPEG pictures for TJpegGraphic through the C functions in jpegframes,
 * turning their 0 results into ErrorText messages. decode reads the header and checks the size,
 * then chooses a reduction, allocates the target, and fills it. The picture is replaced only once
 * every step has succeeded. SaveToStream fills a JpegEncodeJob, flattening palettes into B,G,R
 * triples, and writes the finished memory block to the stream in one call.
 */
#include "jpeggraphic.h"

#include "jpegframes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QString jpegError(const JpegDecodeJob& job)
{
    // dataMissing separates a file that was cut short from one libjpeg rejected outright. Both
    // messages include libjpeg's formatted text.
    if (job.error.dataMissing)
        return QStringLiteral("The JPEG file is truncated or damaged (%1)").arg(QLatin1String(job.error.message));
    return QStringLiteral("Not a readable JPEG file: %1").arg(QLatin1String(job.error.message));
}

// Closes the decompressor however the decode ends.
struct DecodeJobOwner {
    // The job is held on the heap because it contains a 64 KiB input buffer. The destructor calls
    // JpegEndDecode on every return path of ReadSize and decode.
    std::unique_ptr<JpegDecodeJob> job = std::make_unique<JpegDecodeJob>();
    DecodeJobOwner() { job->created = 0; }
    ~DecodeJobOwner() { JpegEndDecode(job.get()); }
};

double densityToDpi(int unit, int density)
{
    // Unit 1 is dots per inch and unit 2 is dots per centimetre, so 72 per cm becomes 182.88 dpi.
    switch (unit) {
    case 1:
        return density;
    case 2:
        return density * 2.54;
    default:
        return 0; // aspect ratio only
    }
}

} // namespace

int TJpegGraphic::ScaleDenominatorFor(QSize trueSize, int maxWidth, int maxHeight)
{
    // With no bound or an empty size, the picture is decoded at full size.
    if (maxWidth <= 0 || maxHeight <= 0 || trueSize.isEmpty())
        return 1;
    // The fitted picture is trueSize * min(maxWidth / w, maxHeight / h); a
    // reduction d still covers it while d * that factor <= 1.
    for (int d : { 8, 4, 2 })
        if (qint64(d) * maxWidth <= trueSize.width() || qint64(d) * maxHeight <= trueSize.height())
            return d;
    return 1;
}

QSize TJpegGraphic::ReadSize(QIODevice& in)
{
    ClearError();
    DecodeJobOwner owner;
    if (!JpegReadHeader(owner.job.get(), &in)) {
        Fail(jpegError(*owner.job));
        return {};
    }
    return QSize(int(owner.job->info.image_width), int(owner.job->info.image_height));
}

bool TJpegGraphic::LoadFromStream(QIODevice& in)
{
    // Zero bounds make ScaleDenominatorFor return 1, so the picture is decoded at full size.
    return decode(in, 0, 0);
}

bool TJpegGraphic::LoadScaled(QIODevice& in, int maxWidth, int maxHeight)
{
    return decode(in, maxWidth, maxHeight);
}

bool TJpegGraphic::decode(QIODevice& in, int maxWidth, int maxHeight)
{
    ClearError();
    DecodeJobOwner owner;
    JpegDecodeJob* job = owner.job.get();
    if (!JpegReadHeader(job, &in))
        return Fail(jpegError(*job));
    const QSize trueSize(int(job->info.image_width), int(job->info.image_height));
    // The size is checked from the header alone, before anything is allocated.
    if (!SizeAllowed(trueSize.width(), trueSize.height()))
        return Fail(
            QStringLiteral("The JPEG picture is too large (%1 x %2)").arg(trueSize.width()).arg(trueSize.height()));
    const int denominator = ScaleDenominatorFor(trueSize, maxWidth, maxHeight);
    if (!JpegPrepareOutput(job, denominator))
        return Fail(jpegError(*job));

    const bool grey = job->info.out_color_space == JCS_GRAYSCALE;
    TDibGraphic decoded;
    // Every pixel is decoded, so only the row padding needs clearing.
    if (!decoded.NewImageForOverwrite(int(job->info.output_width), int(job->info.output_height), grey ? 8 : 24))
        return Fail(QStringLiteral("Not enough memory for the JPEG picture"));
    const int rowBytes = decoded.Width() * decoded.BitCount() / 8;
    // The loop is skipped when the rows carry no padding beyond the pixel bytes.
    for (int y = 0; y < decoded.Height() && rowBytes < decoded.Stride(); ++y)
        std::memset(decoded.ScanLine(y) + rowBytes, 0, size_t(decoded.Stride() - rowBytes));
    std::vector<uchar> cmykRow;
    if (job->info.out_color_space == JCS_CMYK)
        cmykRow.resize(size_t(decoded.Width()) * 4);
    if (!JpegReadPixels(job, decoded.Bits(), decoded.Stride(), cmykRow.data()))
        return Fail(jpegError(*job));

    if (job->info.saw_JFIF_marker) {
        // The resolution shrinks with the reduction: 300 dpi at 1/4 gives 75.
        decoded.XResolution = densityToDpi(job->info.density_unit, job->info.X_density) / denominator;
        decoded.YResolution = densityToDpi(job->info.density_unit, job->info.Y_density) / denominator;
    }
    // Only here is the picture replaced, so every earlier failure leaves it as it was.
    TakeDecoded(decoded);
    return true;
}

bool TJpegGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    auto job = std::make_unique<JpegEncodeJob>();
    job->created = 0;
    job->output = nullptr;
    job->outputSize = 0;
    job->firstRow = ConstBits();
    job->stride = Stride();
    job->width = Width();
    job->height = Height();
    job->bitCount = BitCount();
    job->greyOutput = 0;
    job->quality = qBound(1, Quality, 100);
    // Clamped to 0..65535 because JPEG density is 16-bit. A missing YResolution takes the X value.
    job->xDensity = qBound(0, int(std::lround(XResolution)), 65535);
    job->yDensity = qBound(0, int(std::lround(YResolution > 0 ? YResolution : XResolution)), 65535);
    std::vector<uchar> rowBuffer;
    if (BitCount() <= 8) {
        bool allGrey = true;
        const QVector<QRgb>& pal = Palette();
        // All 256 entries are filled, so any index stays in range. Entries past the palette are
        // black and do not affect the grey test.
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < pal.size() ? pal[i] : qRgb(0, 0, 0);
            job->palette[i][0] = uchar(qBlue(c));
            job->palette[i][1] = uchar(qGreen(c));
            job->palette[i][2] = uchar(qRed(c));
            if (i < pal.size() && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)))
                allGrey = false;
        }
        job->greyOutput = allGrey;
        rowBuffer.resize(size_t(Width()) * 3);
    }
    job->rowBuffer = rowBuffer.data();

    const bool encoded = JpegEncode(job.get());
    JpegEndEncode(job.get());
    // Written in one call, and the lengths are compared to catch a short write. The block is freed
    // before either result is checked, because JpegEncode may leave one even after failing.
    const qint64 written = encoded ? out.write(reinterpret_cast<const char*>(job->output), qint64(job->outputSize)) : 0;
    std::free(job->output);
    if (!encoded)
        return Fail(QStringLiteral("Cannot write the JPEG picture: %1").arg(QLatin1String(job->error.message)));
    if (written != qint64(job->outputSize))
        return Fail(QStringLiteral("Cannot write the JPEG picture: %1").arg(out.errorString()));
    return true;
}
