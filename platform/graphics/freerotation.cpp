// Rotation by an angle that is no multiple of 90 degrees: each pixel of the
// bounding box samples the source bilinearly; what falls outside the source
// takes the background colour, so the edges blend into it.
#include "transformsupport.h"

#include <cmath>
#include <numbers>

using namespace transformsupport;

namespace {

// Sizes within this of a whole number are taken as that number, so 90.0
// and 89.9999999 give the same box.
constexpr double SizeTolerance = 1e-6;

template <int Channels>
void RotateBand(const TDibGraphic& source, const TDibGraphic& rotated, uchar* dst, double cosA, double sinA,
    const uchar* fill, int firstRow, int endRow)
{
    const int width = source.Width();
    const int height = source.Height();
    const int srcStride = source.Stride();
    const uchar* src = source.ConstBits();
    const int outWidth = rotated.Width();
    const double centreX = width / 2.0, centreY = height / 2.0;
    const double outCentreX = outWidth / 2.0, outCentreY = rotated.Height() / 2.0;
    auto pixelAt = [&](int x, int y) -> const uchar* {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return fill;
        return src + qsizetype(y) * srcStride + x * Channels;
    };
    for (int y = firstRow; y < endRow; ++y) {
        uchar* out = dst + qsizetype(y) * rotated.Stride();
        // Source position of this row's first pixel centre, less half a pixel
        // so that floor() gives the top-left of the four neighbours.
        const double dx = 0.5 - outCentreX;
        const double dy = y + 0.5 - outCentreY;
        double u = centreX + dx * cosA - dy * sinA - 0.5;
        double v = centreY + dx * sinA + dy * cosA - 0.5;
        for (int x = 0; x < outWidth; ++x, u += cosA, v += sinA, out += Channels) {
            if (u < -1 || v < -1 || u >= width || v >= height) {
                for (int c = 0; c < Channels; ++c)
                    out[c] = fill[c];
                continue;
            }
            const int x0 = int(std::floor(u));
            const int y0 = int(std::floor(v));
            const int wx = int((u - x0) * 256);
            const int wy = int((v - y0) * 256);
            const uchar* p00 = pixelAt(x0, y0);
            const uchar* p10 = pixelAt(x0 + 1, y0);
            const uchar* p01 = pixelAt(x0, y0 + 1);
            const uchar* p11 = pixelAt(x0 + 1, y0 + 1);
            for (int c = 0; c < Channels; ++c) {
                const int top = p00[c] * (256 - wx) + p10[c] * wx;
                const int bottom = p01[c] * (256 - wx) + p11[c] * wx;
                out[c] = uchar((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
        }
        ClearRowPadding(dst + qsizetype(y) * rotated.Stride(), outWidth * Channels, rotated.Stride());
    }
}

} // namespace

bool RotatePictureFreely(
    TDibGraphic& picture, double degrees, QRgb background, const TProgressEvent& progress, QString* errorText)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosA = std::cos(radians);
    const double sinA = std::sin(radians);
    const double boxWidth = std::abs(picture.Width() * cosA) + std::abs(picture.Height() * sinA);
    const double boxHeight = std::abs(picture.Width() * sinA) + std::abs(picture.Height() * cosA);
    const qint64 outWidth = std::max<qint64>(1, qint64(std::ceil(boxWidth - SizeTolerance)));
    const qint64 outHeight = std::max<qint64>(1, qint64(std::ceil(boxHeight - SizeTolerance)));
    if (!TDibGraphic::SizeAllowed(outWidth, outHeight))
        return Fail(errorText, QStringLiteral("The rotated picture would be too large"));

    TDibGraphic source = picture;
    const int channels = MakeTrueColourOrGrey(source);
    TDibGraphic rotated;
    rotated.NewImageForOverwrite(int(outWidth), int(outHeight), source.BitCount());
    rotated.SetPalette(source.Palette());
    rotated.XResolution = source.XResolution;
    rotated.YResolution = source.YResolution;

    const uchar fill[4] = { uchar(qBlue(background)), uchar(qGreen(background)), uchar(qRed(background)), 255 };
    const uchar greyFill[1] = { uchar(Luminance(qRed(background), qGreen(background), qBlue(background))) };
    uchar* dst = rotated.Bits();
    ForEachBand(rotated.Height(), rotated.Stride(), progress, [&](int first, int end) {
        WithChannels(channels,
            [&](auto c) { RotateBand<c>(source, rotated, dst, cosA, sinA, c == 1 ? greyFill : fill, first, end); });
    });
    picture = rotated;
    return true;
}
