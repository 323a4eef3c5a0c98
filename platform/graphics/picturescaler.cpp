#include "picturescaler.h"

#include "transformsupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Weights are fixed point with 14 fraction bits. A horizontal result keeps 8
// fraction bits in 16 bits (255 << 8 at most), so a vertical sum stays below
// 2^30 and fits 32 bits.
constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
constexpr int RowShift = WeightBits - 8;
constexpr int OutShift = WeightBits + 8;

// The source pixels that make each target pixel of a run along one axis.
struct AxisTaps {
    std::vector<int> first; // per target index: first source index
    std::vector<int> count; // per target index: number of source pixels
    std::vector<int> offset; // per target index: start of its weights
    std::vector<int> weights; // fixed point; each target's weights sum to WeightOne
    int lowest = 0; // source range the run reads, inclusive
    int highest = 0;
    int widest = 1; // largest count
};

void addTarget(AxisTaps& taps, int first, const std::vector<double>& weights)
{
    // Rounding the running total keeps every weight at or above 0 and makes
    // them sum to exactly WeightOne, so a flat colour stays exactly itself.
    double total = 0;
    for (double w : weights)
        total += w;
    taps.first.push_back(first);
    taps.count.push_back(int(weights.size()));
    taps.offset.push_back(int(taps.weights.size()));
    double running = 0;
    int previous = 0;
    for (double w : weights) {
        running += w;
        const int upTo = int(std::lround(running / total * WeightOne));
        taps.weights.push_back(upTo - previous);
        previous = upTo;
    }
    taps.widest = std::max(taps.widest, int(weights.size()));
}

// Taps for target indices [from, to) of an axis scaled from `source` to `target` pixels.
AxisTaps makeTaps(int source, int target, int from, int to)
{
    AxisTaps taps;
    const double scale = double(source) / target;
    std::vector<double> weights;
    for (int t = from; t < to; ++t) {
        weights.clear();
        int first = 0;
        if (source > target) {
            // Each source pixel counts by how much of it the target pixel covers.
            const double a = t * scale;
            const double b = std::min(double(source), (t + 1) * scale);
            first = int(a);
            const int end = std::min(source, int(std::ceil(b)));
            for (int s = first; s < end; ++s)
                weights.push_back(std::max(0.0, std::min(b, s + 1.0) - std::max(a, double(s))));
        } else {
            const double c = (t + 0.5) * scale - 0.5;
            if (c <= 0 || source == 1) {
                weights.push_back(1);
            } else if (c >= source - 1) {
                first = source - 1;
                weights.push_back(1);
            } else {
                first = int(c);
                weights.push_back(1 - (c - first));
                weights.push_back(c - first);
            }
        }
        addTarget(taps, first, weights);
    }
    taps.lowest = taps.first.front();
    taps.highest = taps.first.back() + taps.count.back() - 1;
    return taps;
}

// Source row y, columns [lo, hi], as 32-bit B,G,R,X values. Only palette
// pictures come here: 24 and 32 bpp rows are filtered where they lie.
const quint32* fetchRow(const TDibGraphic& picture, int y, int lo, int hi, const quint32* lut, quint32* buffer)
{
    const uchar* row = picture.ConstScanLine(y);
    switch (picture.BitCount()) {
    case 8:
        for (int x = lo; x <= hi; ++x)
            buffer[x - lo] = lut[row[x]];
        break;
    case 4:
        for (int x = lo; x <= hi; ++x)
            buffer[x - lo] = lut[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
        break;
    default:
        for (int x = lo; x <= hi; ++x)
            buffer[x - lo] = lut[(row[x >> 3] >> (7 - (x & 7))) & 1];
    }
    return buffer;
}

// One source row filtered horizontally: three 8.8 fixed-point channels per
// target column. `pixels` is the row's pixel `lo`, B,G,R first in each of its
// PixelBytes; a 24 bpp row is read as it lies, with no widening copy.
template <int PixelBytes> void filterRow(const uchar* pixels, int lo, const AxisTaps& tx, quint16* out)
{
    const int columns = int(tx.first.size());
    const int* first = tx.first.data();
    const int* count = tx.count.data();
    const int* offset = tx.offset.data();
    for (int i = 0; i < columns; ++i) {
        const uchar* p = pixels + qsizetype(first[i] - lo) * PixelBytes;
        const int* w = tx.weights.data() + offset[i];
        quint32 b = 0, g = 0, r = 0;
        for (int k = 0, n = count[i]; k < n; ++k, p += PixelBytes) {
            const quint32 weight = quint32(w[k]);
            b += weight * p[0];
            g += weight * p[1];
            r += weight * p[2];
        }
        out[0] = quint16((b + (1 << (RowShift - 1))) >> RowShift);
        out[1] = quint16((g + (1 << (RowShift - 1))) >> RowShift);
        out[2] = quint16((r + (1 << (RowShift - 1))) >> RowShift);
        out += 3;
    }
}
} // namespace

TPictureScaler::TPictureScaler(const TDibGraphic& source, int targetWidth, int targetHeight)
    : m_source(source)
    , m_targetWidth(std::max(0, targetWidth))
    , m_targetHeight(std::max(0, targetHeight))
{ }

QImage TPictureScaler::Scale(const QRect& wanted) const
{
    const QRect rect = wanted.intersected(QRect(0, 0, m_targetWidth, m_targetHeight));
    if (rect.isEmpty() || m_source.IsEmpty())
        return {};
    const AxisTaps tx = makeTaps(m_source.Width(), m_targetWidth, rect.left(), rect.right() + 1);
    const AxisTaps ty = makeTaps(m_source.Height(), m_targetHeight, rect.top(), rect.bottom() + 1);
    const int width = rect.width();
    const int channels = width * 3;

    quint32 lut[256];
    const QVector<QRgb>& palette = m_source.Palette();
    for (int i = 0; i < 256; ++i)
        lut[i] = i < palette.size() ? (palette[i] & 0xFFFFFFu) : 0u;

    QImage out(width, rect.height(), QImage::Format_RGB32);
    uchar* const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    // Target rows are made in bands, on several threads for large jobs;
    // every band filters the source rows it needs itself, so the result is
    // the same however the rows are shared out.
    const qint64 sourceBytesPerTargetRow = qint64(tx.highest - tx.lowest + 1) * 4 * ty.widest;
    transformsupport::ForEachBand(rect.height(), sourceBytesPerTargetRow, {}, [&](int firstRow, int endRow) {
        std::vector<quint32> fetched(m_source.BitCount() <= 8 ? size_t(tx.highest - tx.lowest + 1) : 0);
        // Horizontally filtered source rows, kept in a ring as long as a
        // later target row may still need them (the taps only move downwards).
        const int ringSize = ty.widest;
        std::vector<quint16> ring(size_t(ringSize) * channels);
        std::vector<int> ringRow(size_t(ringSize), -1);
        auto filtered = [&](int y) -> const quint16* {
            quint16* slot = ring.data() + size_t(y % ringSize) * channels;
            if (ringRow[y % ringSize] != y) {
                const int bits = m_source.BitCount();
                if (bits == 24 || bits == 32) {
                    const uchar* row = m_source.ConstScanLine(y) + qsizetype(tx.lowest) * (bits / 8);
                    if (bits == 24)
                        filterRow<3>(row, tx.lowest, tx, slot);
                    else
                        filterRow<4>(row, tx.lowest, tx, slot);
                } else {
                    const quint32* pixels = fetchRow(m_source, y, tx.lowest, tx.highest, lut, fetched.data());
                    filterRow<4>(reinterpret_cast<const uchar*>(pixels), tx.lowest, tx, slot);
                }
                ringRow[y % ringSize] = y;
            }
            return slot;
        };

        std::vector<quint32> sum(static_cast<size_t>(channels));
        for (int j = firstRow; j < endRow; ++j) {
            const int* w = ty.weights.data() + ty.offset[j];
            const quint16* firstRow = filtered(ty.first[j]);
            for (int c = 0; c < channels; ++c) // the first tap sets the sums: no clearing pass
                sum[c] = quint32(w[0]) * firstRow[c];
            for (int k = 1; k < ty.count[j]; ++k) {
                const quint16* row = filtered(ty.first[j] + k);
                const quint32 weight = quint32(w[k]);
                for (int c = 0; c < channels; ++c)
                    sum[c] += weight * row[c];
            }
            quint32* dst = reinterpret_cast<quint32*>(outBits + qsizetype(j) * outStride);
            constexpr quint32 half = 1u << (OutShift - 1);
            for (int i = 0; i < width; ++i) {
                const quint32* s = sum.data() + i * 3;
                dst[i] = 0xFF000000u | (((s[2] + half) >> OutShift) << 16) | (((s[1] + half) >> OutShift) << 8)
                    | ((s[0] + half) >> OutShift);
            }
        }
    });
    return out;
}
