// The 3x3 kernels: emboss, sharpen, smooth. Pixels beyond the edge repeat the
// edge pixel, so a flat picture stays flat to its borders.
//
// The picture is changed in place. Rows are cut into chunks that bands of
// threads take; each chunk keeps a copy of the original rows it reads but
// does not own (the row above and the row below), made before any thread
// writes, and rolls copies of its own rows as it overwrites them.
#include "transformsupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace transformsupport;

namespace {

// a b c / d e f / g h i are the neighbourhood of e, by rows.
struct EmbossKernel {
    static uchar Apply(int a, int b, int, int d, int, int f, int, int h, int i)
    {
        return ClampToByte(-a - b - d + f + h + i + 128);
    }
};
struct SharpenKernel {
    static uchar Apply(int, int b, int, int d, int e, int f, int, int h, int)
    {
        return ClampToByte(5 * e - b - d - f - h);
    }
};
struct SmoothKernel {
    static uchar Apply(int a, int b, int c, int d, int e, int f, int g, int h, int i)
    {
        return uchar((a + 2 * b + c + 2 * d + 4 * e + 2 * f + g + 2 * h + i + 8) >> 4);
    }
};

template <typename Kernel, int Channels>
void KernelRow(const uchar* __restrict up, const uchar* __restrict mid, const uchar* __restrict down,
    uchar* __restrict out, int width)
{
    constexpr int C = Channels;
    const int interiorEnd = (width - 1) * C;
    for (int i = C; i < interiorEnd; ++i)
        out[i] = Kernel::Apply(
            up[i - C], up[i], up[i + C], mid[i - C], mid[i], mid[i + C], down[i - C], down[i], down[i + C]);
    for (int x : { 0, width - 1 }) {
        const int l = std::max(x - 1, 0) * C, m = x * C, r = std::min(x + 1, width - 1) * C;
        for (int c = 0; c < C; ++c)
            out[m + c] = Kernel::Apply(up[l + c], up[m + c], up[r + c], mid[l + c], mid[m + c], mid[r + c], down[l + c],
                down[m + c], down[r + c]);
    }
    if constexpr (C == 4)
        for (int x = 0; x < width; ++x)
            out[x * 4 + 3] = mid[x * 4 + 3]; // X is padding: left as it was
}

template <typename Kernel, int Channels> void ApplyKernel(TDibGraphic& picture, const TProgressEvent& progress)
{
    uchar* bits = picture.Bits();
    const int stride = picture.Stride();
    const int width = picture.Width();
    const int height = picture.Height();
    constexpr int Chunks = 256;
    const int chunkRows = std::max(1, (height + Chunks - 1) / Chunks);
    const int chunks = (height + chunkRows - 1) / chunkRows;
    auto row = [&](int y) { return bits + qsizetype(y) * stride; };

    // Original neighbour rows of each chunk, copied before anything changes.
    std::vector<uchar> above(qsizetype(chunks) * stride), below(qsizetype(chunks) * stride);
    for (int k = 0; k < chunks; ++k) {
        const int first = k * chunkRows, end = std::min(height, first + chunkRows);
        std::memcpy(above.data() + qsizetype(k) * stride, row(std::max(first - 1, 0)), stride);
        std::memcpy(below.data() + qsizetype(k) * stride, row(std::min(end, height - 1)), stride);
    }

    ForEachBand(chunks, qint64(chunkRows) * stride, progress, [&](int firstChunk, int endChunk) {
        std::vector<uchar> previous(stride), current(stride);
        for (int k = firstChunk; k < endChunk; ++k) {
            const int first = k * chunkRows, end = std::min(height, first + chunkRows);
            for (int y = first; y < end; ++y) {
                std::memcpy(current.data(), row(y), stride);
                const uchar* up = y == 0 ? current.data()
                    : y == first         ? above.data() + qsizetype(k) * stride
                                         : previous.data();
                const uchar* down = y == height - 1 ? current.data()
                    : y + 1 == end                  ? below.data() + qsizetype(k) * stride
                                                    : row(y + 1);
                KernelRow<Kernel, Channels>(up, current.data(), down, row(y), width);
                std::swap(previous, current);
            }
        }
    });
}

template <typename Kernel>
bool ApplyKernelPicture(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    WithChannels(MakeTrueColourOrGrey(picture), [&](auto c) { ApplyKernel<Kernel, c>(picture, progress); });
    return true;
}

} // namespace

bool EmbossPicture(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    return ApplyKernelPicture<EmbossKernel>(picture, progress, errorText);
}

bool SharpenPicture(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    return ApplyKernelPicture<SharpenKernel>(picture, progress, errorText);
}

bool SmoothPicture(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    return ApplyKernelPicture<SmoothKernel>(picture, progress, errorText);
}
