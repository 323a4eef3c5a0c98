// Resize to an exact size, one axis at a time: area averaging on an axis
// that shrinks (each output pixel is the mean of the source span it covers,
// partly covered pixels counting by their share) and bilinear on an axis that
// grows. Weights are 14-bit fixed point and sum to exactly 1 per output
// pixel, so a flat picture stays flat.
#include "transformsupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace transformsupport;

namespace {

constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
// Bits kept after the vertical pass (value x 256 fits 16 bits), so the
// horizontal sum (16 + 14 bits) stays within an int.
constexpr int VerticalDropBits = WeightBits - 8;
constexpr int HorizontalDropBits = WeightBits + 8;

// For every output position: the first source position and the weights of
// the source positions from there on.
struct AxisWeights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset;
    std::vector<int> weights;
};

void AddTaps(AxisWeights& axis, int first, const std::vector<double>& shares)
{
    axis.first.push_back(first);
    axis.count.push_back(int(shares.size()));
    axis.offset.push_back(int(axis.weights.size()));
    int sum = 0, largest = 0;
    for (size_t t = 0; t < shares.size(); ++t) {
        const int w = int(std::lround(shares[t] * WeightOne));
        axis.weights.push_back(w);
        sum += w;
        if (w > axis.weights[axis.offset.back() + largest])
            largest = int(t);
    }
    axis.weights[axis.offset.back() + largest] += WeightOne - sum; // rounding left over
}

AxisWeights BuildAxis(int sourceSize, int targetSize)
{
    AxisWeights axis;
    const double scale = double(sourceSize) / targetSize;
    std::vector<double> shares;
    for (int o = 0; o < targetSize; ++o) {
        shares.clear();
        if (targetSize < sourceSize) {
            const double start = o * scale, end = std::min<double>((o + 1) * scale, sourceSize);
            const int first = int(start);
            for (int j = first; j < end; ++j)
                shares.push_back((std::min<double>(end, j + 1) - std::max<double>(start, j)) / scale);
            AddTaps(axis, first, shares);
        } else {
            const double position = std::clamp((o + 0.5) * scale - 0.5, 0.0, double(sourceSize - 1));
            const int first = std::min(int(position), sourceSize - 1);
            const double fraction = position - first;
            if (first + 1 < sourceSize && fraction > 0)
                shares = { 1 - fraction, fraction };
            else
                shares = { 1.0 };
            AddTaps(axis, first, shares);
        }
    }
    return axis;
}

template <int C>
void ResizeBand(const TDibGraphic& source, uchar* dst, int dstStride, int dstWidth, const AxisWeights& across,
    const AxisWeights& down, int firstRow, int endRow)
{
    const int rowBytes = source.Width() * C;
    std::vector<int> column(rowBytes);
    for (int y = firstRow; y < endRow; ++y) {
        // Vertical: the weighted source rows summed into one row.
        std::fill(column.begin(), column.end(), 0);
        const int* wy = down.weights.data() + down.offset[y];
        for (int t = 0; t < down.count[y]; ++t) {
            const uchar* in = source.ConstScanLine(down.first[y] + t);
            const int w = wy[t];
            int* acc = column.data();
            for (int i = 0; i < rowBytes; ++i)
                acc[i] += in[i] * w;
        }
        for (int& v : column)
            v = (v + (1 << (VerticalDropBits - 1))) >> VerticalDropBits;
        // Horizontal: the weighted columns of that row.
        uchar* out = dst + qsizetype(y) * dstStride;
        for (int x = 0; x < dstWidth; ++x, out += C) {
            const int* wx = across.weights.data() + across.offset[x];
            const int* in = column.data() + across.first[x] * C;
            int sum[C] = {};
            for (int t = 0; t < across.count[x]; ++t, in += C)
                for (int c = 0; c < C; ++c)
                    sum[c] += in[c] * wx[t];
            for (int c = 0; c < C; ++c)
                out[c] = ClampToByte((sum[c] + (1 << (HorizontalDropBits - 1))) >> HorizontalDropBits);
        }
        ClearRowPadding(dst + qsizetype(y) * dstStride, dstWidth * C, dstStride);
    }
}

} // namespace

bool ResizePicture(TDibGraphic& picture, int width, int height, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    if (!TDibGraphic::SizeAllowed(width, height))
        return Fail(errorText, QStringLiteral("Cannot resize to %1 x %2 pixels").arg(width).arg(height));
    if (width == picture.Width() && height == picture.Height()) {
        ForEachBand(0, 0, progress, [](int, int) {});
        return true;
    }
    TDibGraphic source = picture;
    const int channels = MakeTrueColourOrGrey(source);
    TDibGraphic resized;
    resized.NewImageForOverwrite(width, height, source.BitCount());
    resized.SetPalette(source.Palette());
    resized.XResolution = source.XResolution;
    resized.YResolution = source.YResolution;
    const AxisWeights across = BuildAxis(source.Width(), width);
    const AxisWeights down = BuildAxis(source.Height(), height);
    uchar* dst = resized.Bits();
    const int dstStride = resized.Stride();
    // A band's work is its output rows plus the source rows they read.
    const qint64 workPerRow = qint64(source.Stride()) * source.Height() / height + dstStride;
    ForEachBand(height, workPerRow, progress, [&](int first, int end) {
        WithChannels(channels, [&](auto c) { ResizeBand<c>(source, dst, dstStride, width, across, down, first, end); });
    });
    picture = resized;
    return true;
}
