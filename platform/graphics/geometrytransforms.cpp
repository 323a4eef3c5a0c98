// Flips and quarter turns: pixels move, none changes, and the depth stays.
#include "transformsupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace transformsupport;

// Angles that are no multiple of 90 degrees go here, where pixels are resampled instead of moved.
bool RotatePictureFreely(TDibGraphic& picture, double degrees, QRgb background, const TProgressEvent& progress,
    QString* errorText); // freerotation.cpp

namespace {

// Three bytes B,G,R, so std::reverse moves whole 24 bpp pixels.
struct Pixel24 {
    uchar b, g, r;
};

template <typename Pixel> void ReverseRows(uchar* bits, int stride, int width, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(bits + qsizetype(y) * stride);
        // Only the first width pixels are reversed; the row padding stays where it is.
        std::reverse(row, row + width);
    }
}

void ReverseIndexedRows(uchar* bits, int stride, int width, int bitCount, int firstRow, int endRow)
{
    // Pixels share bytes, so each row is read from a copy while it is written in place; reading
    // the row itself would see pixels already moved. With width 10 at 1 bpp, pixel 0 takes the
    // index of pixel 9.
    std::vector<uchar> copy(stride);
    for (int y = firstRow; y < endRow; ++y) {
        uchar* row = bits + qsizetype(y) * stride;
        std::memcpy(copy.data(), row, stride);
        for (int x = 0; x < width; ++x)
            SetIndexAt(row, x, bitCount, TDibGraphic::IndexAt(copy.data(), width - 1 - x, bitCount));
    }
}

void FlipHorizontally(TDibGraphic& picture, const TProgressEvent& progress)
{
    uchar* bits = picture.Bits();
    const int stride = picture.Stride();
    const int width = picture.Width();
    const int bitCount = picture.BitCount();
    ForEachBand(picture.Height(), stride, progress, [&](int first, int end) {
        // 8 bpp reverses whole bytes; 1 and 4 bpp take the indexed path.
        switch (bitCount) {
        case 32:
            ReverseRows<quint32>(bits, stride, width, first, end);
            break;
        case 24:
            ReverseRows<Pixel24>(bits, stride, width, first, end);
            break;
        case 8:
            ReverseRows<uchar>(bits, stride, width, first, end);
            break;
        default:
            ReverseIndexedRows(bits, stride, width, bitCount, first, end);
        }
    });
}

void FlipVertically(TDibGraphic& picture, const TProgressEvent& progress)
{
    uchar* bits = picture.Bits();
    const int stride = picture.Stride();
    const int height = picture.Height();
    // Work runs over row pairs, height / 2 of them, each costing two strides. Row y swaps with
    // height-1-y: height 5 swaps 0↔4 and 1↔3 and leaves row 2.
    ForEachBand(height / 2, 2 * qint64(stride), progress, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar* top = bits + qsizetype(y) * stride;
            std::swap_ranges(top, top + stride, bits + qsizetype(height - 1 - y) * stride);
        }
    });
}

// Destination pixel (x, y) of a quarter turn comes from source pixel
// (width-1-y, x) counter-clockwise, or (y, height-1-x) clockwise. Tiles keep
// the source block of each step in the cache.
template <typename Pixel>
void TurnBand(const uchar* src, int srcStride, int srcWidth, int srcHeight, uchar* dst, int dstStride, bool ccw,
    int firstRow, int endRow)
{
    constexpr int Tile = 64;
    for (int y0 = firstRow; y0 < endRow; y0 += Tile) {
        const int y1 = std::min(endRow, y0 + Tile);
        // The destination is srcHeight pixels wide, so x runs up to it; each tile reads a block of
        // at most 64×64 source pixels.
        for (int x0 = 0; x0 < srcHeight; x0 += Tile) {
            const int x1 = std::min(srcHeight, x0 + Tile);
            for (int y = y0; y < y1; ++y) {
                Pixel* out = reinterpret_cast<Pixel*>(dst + qsizetype(y) * dstStride);
                if (ccw) {
                    // Counter-clockwise, every pixel of destination row y comes from source column
                    // srcWidth-1-y: with a 4×3 source, destination row 0 reads column 3 from top
                    // to bottom.
                    const int sx = srcWidth - 1 - y;
                    for (int x = x0; x < x1; ++x)
                        out[x] = reinterpret_cast<const Pixel*>(src + qsizetype(x) * srcStride)[sx];
                } else {
                    // Clockwise, destination row y reads source column y from the bottom row
                    // upward.
                    for (int x = x0; x < x1; ++x)
                        out[x] = reinterpret_cast<const Pixel*>(src + qsizetype(srcHeight - 1 - x) * srcStride)[y];
                }
            }
        }
    }
}

void TurnIndexedBand(const TDibGraphic& source, uchar* dst, int dstStride, bool ccw, int firstRow, int endRow)
{
    const int bitCount = source.BitCount();
    const int srcWidth = source.Width();
    const int srcHeight = source.Height();
    // Packed pixels are read and written one index at a time, without tiles.
    for (int y = firstRow; y < endRow; ++y) {
        uchar* out = dst + qsizetype(y) * dstStride;
        for (int x = 0; x < srcHeight; ++x) {
            const int index = ccw ? TDibGraphic::IndexAt(source.ConstScanLine(x), srcWidth - 1 - y, bitCount)
                                  : TDibGraphic::IndexAt(source.ConstScanLine(srcHeight - 1 - x), y, bitCount);
            SetIndexAt(out, x, bitCount, index);
        }
    }
}

bool TurnQuarter(TDibGraphic& picture, bool ccw, const TProgressEvent& progress, QString* errorText)
{
    TDibGraphic turned;
    const bool packed = picture.BitCount() < 8; // pixels share bytes: start from zeros
    // Width and height swap; the picture is left untouched when the turned size is refused.
    if (!(packed ? turned.NewImage(picture.Height(), picture.Width(), picture.BitCount())
                 : turned.NewImageForOverwrite(picture.Height(), picture.Width(), picture.BitCount())))
        return Fail(errorText, QStringLiteral("The turned picture would be too large"));
    turned.SetPalette(picture.Palette());
    // Resolutions swap along with the axes.
    turned.XResolution = picture.YResolution;
    turned.YResolution = picture.XResolution;
    // A const reference, so reading the source never detaches its buffer.
    const TDibGraphic& source = picture;
    const uchar* src = source.ConstBits();
    uchar* dst = turned.Bits();
    const int srcStride = source.Stride();
    const int dstStride = turned.Stride();
    const int srcWidth = source.Width();
    const int srcHeight = source.Height();
    ForEachBand(turned.Height(), dstStride, progress, [&](int first, int end) {
        switch (source.BitCount()) {
        case 32:
            TurnBand<quint32>(src, srcStride, srcWidth, srcHeight, dst, dstStride, ccw, first, end);
            break;
        case 24:
            TurnBand<Pixel24>(src, srcStride, srcWidth, srcHeight, dst, dstStride, ccw, first, end);
            break;
        case 8:
            TurnBand<uchar>(src, srcStride, srcWidth, srcHeight, dst, dstStride, ccw, first, end);
            break;
        default:
            TurnIndexedBand(source, dst, dstStride, ccw, first, end);
        }
        // NewImageForOverwrite left the padding unset: with srcHeight 3 at 24 bpp a row holds 9
        // pixel bytes of a 12-byte stride, and the last 3 are cleared.
        if (!packed)
            for (int y = first; y < end; ++y)
                ClearRowPadding(dst + qsizetype(y) * dstStride, srcHeight * source.BitCount() / 8, dstStride);
    });
    picture = turned;
    return true;
}

} // namespace

bool FlipPictureHorizontally(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    FlipHorizontally(picture, progress);
    return true;
}

bool FlipPictureVertically(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    FlipVertically(picture, progress);
    return true;
}

bool RotatePicture(
    TDibGraphic& picture, double degrees, QRgb background, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    if (!std::isfinite(degrees))
        return Fail(errorText, QStringLiteral("The angle is not a number"));
    // The angle is folded into [0, 360): -90 becomes 270 (clockwise) and 450 becomes 90
    // (counter-clockwise). The comparisons below are exact, so 90.0001 goes to free rotation.
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0)
        turn += 360.0;
    if (turn == 0) {
        // No turn: ForEachBand still runs, with zero rows and no work.
        ForEachBand(0, 0, progress, [](int, int) {});
        return true;
    }
    if (turn == 90 || turn == 270)
        return TurnQuarter(picture, turn == 90, progress, errorText);
    if (turn == 180) {
        // Half a turn is both flips, with the progress split between the two passes.
        FlipVertically(picture, SubProgress(progress, 0, 50));
        FlipHorizontally(picture, SubProgress(progress, 50, 100));
        return true;
    }
    return RotatePictureFreely(picture, turn, background, progress, errorText);
}
