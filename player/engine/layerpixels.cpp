#include "layerpixels.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace {
// Rows of the target, found without detaching the image once per row.
class TargetRows {
public:
    explicit TargetRows(QImage& target)
        : m_bits(target.bits())
        , m_stride(target.bytesPerLine())
    { }
    quint32* Row(int y) const { return reinterpret_cast<quint32*>(m_bits + y * m_stride); }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

// Calls op(targetRow, layerRow, columns) for every visible row of `place`,
// where columns is null when the layer's width equals the place's width
// (layerRow then starts at the first visible column) and otherwise maps each
// visible column to its layer column.
template <typename RowOp>
void ForEachVisibleRow(QImage& target, const QImage& layer, const QRect& place, std::vector<int>& columnTable, RowOp op)
{
    const QRect visible = place.intersected(target.rect());
    if (visible.isEmpty() || layer.isNull())
        return;
    const int layerWidth = layer.width();
    const int layerHeight = layer.height();
    const qint64 placeWidth = place.width();
    const qint64 placeHeight = place.height();
    const int skipped = visible.left() - place.left();
    const int* columns = nullptr;
    if (layerWidth != placeWidth) {
        columnTable.resize(size_t(visible.width()));
        for (int i = 0; i < visible.width(); ++i)
            columnTable[size_t(i)] = int((skipped + qint64(i)) * layerWidth / placeWidth);
        columns = columnTable.data();
    }
    const uchar* layerBits = layer.constBits();
    const qsizetype layerStride = layer.bytesPerLine();
    const TargetRows rows(target);
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const int layerY = int((y - qint64(place.top())) * layerHeight / placeHeight);
        const quint32* layerRow = reinterpret_cast<const quint32*>(layerBits + layerY * layerStride);
        quint32* targetRow = rows.Row(y) + visible.left();
        if (columns)
            op(targetRow, layerRow, columns, visible.width());
        else
            op(targetRow, layerRow + skipped, nullptr, visible.width());
    }
}

// Mixes two RGB32 pixels, red and blue in one multiply, green in another.
inline quint32 Mix(quint32 over, quint32 under, quint32 weight /* 0..256 */)
{
    const quint32 rest = 256 - weight;
    const quint32 redBlue = (((over & 0xFF00FFu) * weight + (under & 0xFF00FFu) * rest) >> 8) & 0xFF00FFu;
    const quint32 green = (((over & 0x00FF00u) * weight + (under & 0x00FF00u) * rest) >> 8) & 0x00FF00u;
    return 0xFF000000u | redBlue | green;
}

// out[i] = Mix(over[i], under[i], weight), four pixels a step in 16-bit
// lanes: a channel times a weight of at most 256 stays below 65,536, so the
// lanes give exactly the scalar mix. `out` may be `under`.
void MixRow(quint32* out, const quint32* over, const quint32* under, int count, quint32 weight)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i overWeight = _mm_set1_epi16(short(weight));
    const __m128i underWeight = _mm_set1_epi16(short(256 - weight));
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(o, zero), overWeight),
                                               _mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), underWeight)),
            8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(o, zero), overWeight),
                                                _mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), underWeight)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
    for (; i < count; ++i)
        out[i] = Mix(over[i], under[i], weight);
}

quint32 WeightOf(int alpha) // 0..255 onto 0..256
{
    return quint32(alpha + (alpha >> 7));
}
} // namespace

void FillPixels(QImage& target, const QRect& area, QRgb colour)
{
    const QRect visible = area.intersected(target.rect());
    if (visible.isEmpty())
        return;
    const quint32 pixel = 0xFF000000u | colour;
    const TargetRows rows(target);
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        quint32* row = rows.Row(y) + visible.left();
        std::fill_n(row, visible.width(), pixel);
    }
}

void DrawLayer(QImage& target, const QImage& layer, const QRect& place, std::vector<int>& columnTable)
{
    ForEachVisibleRow(
        target, layer, place, columnTable, [](quint32* out, const quint32* in, const int* columns, int count) {
            if (!columns) {
                std::memcpy(out, in, size_t(count) * sizeof(quint32));
                return;
            }
            for (int i = 0; i < count; ++i)
                out[i] = in[columns[i]];
        });
}

void BlendLayer(QImage& target, const QImage& layer, const QRect& place, int alpha, std::vector<int>& columnTable)
{
    if (alpha <= 0)
        return;
    if (alpha >= 255) {
        DrawLayer(target, layer, place, columnTable);
        return;
    }
    const quint32 weight = WeightOf(alpha);
    ForEachVisibleRow(
        target, layer, place, columnTable, [weight](quint32* out, const quint32* in, const int* columns, int count) {
            if (!columns) {
                MixRow(out, in, out, count, weight);
                return;
            }
            for (int i = 0; i < count; ++i)
                out[i] = Mix(in[columns[i]], out[i], weight);
        });
}

void FillAround(QImage& target, const QRect& hole, QRgb colour)
{
    const QRect inside = hole.intersected(target.rect());
    if (inside.isEmpty()) {
        FillPixels(target, target.rect(), colour);
        return;
    }
    const int width = target.width();
    FillPixels(target, QRect(0, 0, width, inside.top()), colour);
    FillPixels(target, QRect(0, inside.bottom() + 1, width, target.height() - inside.bottom() - 1), colour);
    FillPixels(target, QRect(0, inside.top(), inside.left(), inside.height()), colour);
    FillPixels(target, QRect(inside.right() + 1, inside.top(), width - inside.right() - 1, inside.height()), colour);
}

bool BlendLayers(QImage& target, const QImage& under, const QImage& over, const QRect& place, int alpha)
{
    if (under.size() != place.size() || over.size() != place.size() || alpha <= 0 || alpha >= 255)
        return false;
    const QRect visible = place.intersected(target.rect());
    if (visible.isEmpty())
        return true;
    const quint32 weight = WeightOf(alpha);
    const int skippedX = visible.left() - place.left();
    const TargetRows rows(target);
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const int layerY = y - place.top();
        const auto* overRow = reinterpret_cast<const quint32*>(over.constScanLine(layerY)) + skippedX;
        const auto* underRow = reinterpret_cast<const quint32*>(under.constScanLine(layerY)) + skippedX;
        MixRow(rows.Row(y) + visible.left(), overRow, underRow, visible.width(), weight);
    }
    return true;
}
