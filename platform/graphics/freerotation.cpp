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

// Where the turned picture's pixels come from: the source, its size, the
// background and the sampling steps.
struct Sampler {
    const uchar* src;
    int stride, width, height;
    const uchar* fill;
    qint64 stepU, stepV; // one output pixel to the right, in source 16.16

    const uchar* PixelAt(qint64 x, qint64 y, int channels) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return fill;
        return src + qsizetype(y) * stride + x * channels;
    }
};

// Fills `count` output pixels starting at source position (u, v): 16.16
// fixed point, whole part the top-left neighbour, top 8 bits of the
// fraction its weight.
template <int Channels> void SampleSpan(const Sampler& s, qint64 u, qint64 v, uchar* out, int count)
{
    for (int i = 0; i < count; ++i, u += s.stepU, v += s.stepV, out += Channels) {
        const qint64 x0 = u >> 16, y0 = v >> 16;
        const int wx = int((u >> 8) & 255), wy = int((v >> 8) & 255);
        const uchar *p00, *p10, *p01, *p11;
        if (quint64(x0) < quint64(s.width - 1) && quint64(y0) < quint64(s.height - 1)) {
            p00 = s.src + qsizetype(y0) * s.stride + x0 * Channels;
            p10 = p00 + Channels;
            p01 = p00 + s.stride;
            p11 = p01 + Channels;
        } else if (x0 < -1 || y0 < -1 || x0 >= s.width || y0 >= s.height) {
            for (int c = 0; c < Channels; ++c)
                out[c] = s.fill[c];
            continue;
        } else { // on the border: some neighbours are background
            p00 = s.PixelAt(x0, y0, Channels);
            p10 = s.PixelAt(x0 + 1, y0, Channels);
            p01 = s.PixelAt(x0, y0 + 1, Channels);
            p11 = s.PixelAt(x0 + 1, y0 + 1, Channels);
        }
        for (int c = 0; c < Channels; ++c) {
            const int top = p00[c] * (256 - wx) + p10[c] * wx;
            const int bottom = p01[c] * (256 - wx) + p11[c] * wx;
            out[c] = uchar((top * (256 - wy) + bottom * wy + 32768) >> 16);
        }
    }
}

template <int Channels>
void RotateBand(const TDibGraphic& source, const TDibGraphic& rotated, uchar* dst, double cosA, double sinA,
    const uchar* fill, int firstRow, int endRow)
{
    const Sampler sampler { source.ConstBits(), source.Stride(), source.Width(), source.Height(), fill,
        std::llround(cosA * 65536), std::llround(sinA * 65536) };
    const double centreX = source.Width() / 2.0, centreY = source.Height() / 2.0;
    const int outWidth = rotated.Width();
    const double outCentreX = outWidth / 2.0, outCentreY = rotated.Height() / 2.0;
    // Tiles of the output read compact areas of the source; whole output
    // rows would read it along a slant, a new page for every pixel.
    constexpr int TileRows = 32, TileColumns = 64;
    for (int tileY = firstRow; tileY < endRow; tileY += TileRows)
        for (int tileX = 0; tileX < outWidth; tileX += TileColumns)
            for (int y = tileY; y < std::min(endRow, tileY + TileRows); ++y) {
                // Source position of the pixel centre, less half a pixel.
                const double dx = tileX + 0.5 - outCentreX;
                const double dy = y + 0.5 - outCentreY;
                const qint64 u = std::llround((centreX + dx * cosA - dy * sinA - 0.5) * 65536);
                const qint64 v = std::llround((centreY + dx * sinA + dy * cosA - 0.5) * 65536);
                SampleSpan<Channels>(sampler, u, v, dst + qsizetype(y) * rotated.Stride() + tileX * Channels,
                    std::min(TileColumns, outWidth - tileX));
            }
    for (int y = firstRow; y < endRow; ++y)
        ClearRowPadding(dst + qsizetype(y) * rotated.Stride(), outWidth * Channels, rotated.Stride());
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
