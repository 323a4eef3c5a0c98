#include "warpengine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVELL_WARP_AVX2 1
#endif

namespace {
// One row of any depth as 32-bit values.
void RowTo32(const TDibGraphic& picture, int y, quint32* out)
{
    const uchar* row = picture.ConstScanLine(y);
    const int width = picture.Width();
    switch (picture.BitCount()) {
    case 32:
        std::memcpy(out, row, size_t(width) * 4);
        break;
    case 24:
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = quint32(row[0]) | quint32(row[1]) << 8 | quint32(row[2]) << 16 | 0xFF000000u;
        break;
    default: {
        const QVector<QRgb>& palette = picture.Palette();
        for (int x = 0; x < width; ++x) {
            const int index = TDibGraphic::IndexAt(row, x, picture.BitCount());
            out[x] = index < palette.size() ? (palette[index] | 0xFF000000u) : 0xFF000000u;
        }
    }
    }
}
} // namespace

TWarpEngine::LoadResult TWarpEngine::Load(const TDibGraphic& picture)
{
    if (picture.IsEmpty())
        return LoadResult::Empty;
    if (!Fits(picture.Width(), picture.Height()))
        return LoadResult::TooLarge;
    const qint64 pixels = qint64(picture.Width()) * picture.Height();
    TDibGraphic source;
    TDibGraphic warp;
    try {
        if (!source.NewImageForOverwrite(picture.Width(), picture.Height(), 32)
            || !warp.NewImageForOverwrite(picture.Width(), picture.Height(), 32))
            return LoadResult::TooLarge;
    } catch (const std::bad_alloc&) {
        return LoadResult::TooLarge;
    }
    const int width = picture.Width();
    auto* sourcePixels = reinterpret_cast<quint32*>(source.Bits());
    for (int y = 0; y < picture.Height(); ++y)
        RowTo32(picture, y, sourcePixels + qsizetype(y) * width);
    std::memcpy(warp.Bits(), source.ConstBits(), size_t(pixels) * 4);
    m_source = std::move(source);
    m_warp = std::move(warp);
    m_width = width;
    m_height = picture.Height();
    return LoadResult::Loaded;
}

qint64 TWarpEngine::Radius(const QPoint& start, const QPoint& end)
{
    const qint64 dx = qint64(start.x()) - end.x();
    const qint64 dy = qint64(start.y()) - end.y();
    // In doubles: the squares of far-apart points pass 64 bits. Exact for
    // any distance a screen can give.
    return 2 * qint64(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

WarpRect TWarpEngine::ClipToPicture(WarpRect rect) const
{
    if (rect.left < 0)
        rect.left = 0;
    if (rect.top < 0)
        rect.top = 0;
    if (rect.right >= m_width)
        rect.right = m_width - 1;
    if (rect.bottom >= m_height)
        rect.bottom = m_height - 1;
    return rect;
}

namespace {
// Rows a column walks before its points are stored back: the source indices
// of a tile of rows are found first, then the tile's rows are filled.
constexpr int TileRows = 16;
// Columns walked together.
constexpr int StripColumns = 64;
// Every so many columns of a tile row, its source pixel is asked for ahead
// (a cache line holds 16 pixels; a stretched square's row spans more).
constexpr int PrefetchColumns = 4;

// Walks `rows` rows of `count` columns. Each column's point is held inside
// the picture (the held value replaces it) when `Hold`, turned into the
// index of its source pixel (tile row r, column i at index[r * count + i]),
// and moved on by the column's step. Without `Hold` the caller knows that
// every point lies inside the picture, where holding changes nothing. Two
// columns at a time in SSE2, with the same operations in the same order as
// the plain form. Columns before `i` are left alone.
template <bool Hold>
void SampleTile(double* x, double* y, const double* stepX, const double* stepY, qint32* index, int count, int rows,
    int width, int height, int i = 0)
{
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    const __m128d widthLimit = _mm_set1_pd(width);
    const __m128d heightLimit = _mm_set1_pd(height);
    const __m128d lastColumn = _mm_set1_pd(width - 1);
    const __m128d lastRow = _mm_set1_pd(height - 1);
    for (; i + 2 <= count; i += 2) {
        __m128d px = _mm_loadu_pd(x + i);
        __m128d py = _mm_loadu_pd(y + i);
        const __m128d sx = _mm_loadu_pd(stepX + i);
        const __m128d sy = _mm_loadu_pd(stepY + i);
        for (int r = 0; r < rows; ++r) {
            if constexpr (Hold) {
                px = _mm_andnot_pd(_mm_cmplt_pd(px, zero), px);
                py = _mm_andnot_pd(_mm_cmplt_pd(py, zero), py);
                const __m128d beyondX = _mm_cmpge_pd(px, widthLimit);
                const __m128d beyondY = _mm_cmpge_pd(py, heightLimit);
                px = _mm_or_pd(_mm_and_pd(beyondX, lastColumn), _mm_andnot_pd(beyondX, px));
                py = _mm_or_pd(_mm_and_pd(beyondY, lastRow), _mm_andnot_pd(beyondY, py));
            }
            // Truncated coordinates, then row * width + column, exact in doubles.
            const __m128d column = _mm_cvtepi32_pd(_mm_cvttpd_epi32(px));
            const __m128d row = _mm_cvtepi32_pd(_mm_cvttpd_epi32(py));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(index + qsizetype(r) * count + i),
                _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(row, widthLimit), column)));
            px = _mm_add_pd(px, sx);
            py = _mm_add_pd(py, sy);
        }
        _mm_storeu_pd(x + i, px);
        _mm_storeu_pd(y + i, py);
    }
#endif
    for (; i < count; ++i) {
        double px = x[i];
        double py = y[i];
        for (int r = 0; r < rows; ++r) {
            if constexpr (Hold) {
                px = px < 0 ? 0 : (px >= width ? width - 1 : px);
                py = py < 0 ? 0 : (py >= height ? height - 1 : py);
            }
            index[qsizetype(r) * count + i] = qint32(py) * width + qint32(px);
            px += stepX[i];
            py += stepY[i];
        }
        x[i] = px;
        y[i] = py;
    }
}

#if defined(MORVELL_WARP_AVX2)
// The same walk four columns at a time, on processors with AVX2. The index
// row * width + column is made in 32-bit integers: the same value as in
// doubles, as a picture holds at most MaxPixels pixels.
template <bool Hold>
__attribute__((target("avx2"))) void SampleTileAvx2(double* x, double* y, const double* stepX, const double* stepY,
    qint32* index, int count, int rows, int width, int height, int i = 0)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d widthLimit = _mm256_set1_pd(width);
    const __m256d heightLimit = _mm256_set1_pd(height);
    const __m256d lastColumn = _mm256_set1_pd(width - 1);
    const __m256d lastRow = _mm256_set1_pd(height - 1);
    const __m128i rowLength = _mm_set1_epi32(width);
    for (; i + 4 <= count; i += 4) {
        __m256d px = _mm256_loadu_pd(x + i);
        __m256d py = _mm256_loadu_pd(y + i);
        const __m256d sx = _mm256_loadu_pd(stepX + i);
        const __m256d sy = _mm256_loadu_pd(stepY + i);
        for (int r = 0; r < rows; ++r) {
            if constexpr (Hold) {
                px = _mm256_andnot_pd(_mm256_cmp_pd(px, zero, _CMP_LT_OQ), px);
                py = _mm256_andnot_pd(_mm256_cmp_pd(py, zero, _CMP_LT_OQ), py);
                const __m256d beyondX = _mm256_cmp_pd(px, widthLimit, _CMP_GE_OQ);
                const __m256d beyondY = _mm256_cmp_pd(py, heightLimit, _CMP_GE_OQ);
                px = _mm256_blendv_pd(px, lastColumn, beyondX);
                py = _mm256_blendv_pd(py, lastRow, beyondY);
            }
            const __m128i column = _mm256_cvttpd_epi32(px);
            const __m128i row = _mm256_cvttpd_epi32(py);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(index + qsizetype(r) * count + i),
                _mm_add_epi32(_mm_mullo_epi32(row, rowLength), column));
            px = _mm256_add_pd(px, sx);
            py = _mm256_add_pd(py, sy);
        }
        _mm256_storeu_pd(x + i, px);
        _mm256_storeu_pd(y + i, py);
    }
    SampleTile<Hold>(x, y, stepX, stepY, index, count, rows, width, height, i);
}

// The same walk eight columns at a time, on processors with AVX-512.
template <bool Hold>
__attribute__((target("avx512f,avx2"))) void SampleTileAvx512(double* x, double* y, const double* stepX,
    const double* stepY, qint32* index, int count, int rows, int width, int height)
{
    const __m512d zero = _mm512_setzero_pd();
    const __m512d widthLimit = _mm512_set1_pd(width);
    const __m512d heightLimit = _mm512_set1_pd(height);
    const __m512d lastColumn = _mm512_set1_pd(width - 1);
    const __m512d lastRow = _mm512_set1_pd(height - 1);
    const __m256i rowLength = _mm256_set1_epi32(width);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m512d px = _mm512_loadu_pd(x + i);
        __m512d py = _mm512_loadu_pd(y + i);
        const __m512d sx = _mm512_loadu_pd(stepX + i);
        const __m512d sy = _mm512_loadu_pd(stepY + i);
        for (int r = 0; r < rows; ++r) {
            if constexpr (Hold) {
                px = _mm512_maskz_mov_pd(~_mm512_cmp_pd_mask(px, zero, _CMP_LT_OQ), px);
                py = _mm512_maskz_mov_pd(~_mm512_cmp_pd_mask(py, zero, _CMP_LT_OQ), py);
                px = _mm512_mask_mov_pd(px, _mm512_cmp_pd_mask(px, widthLimit, _CMP_GE_OQ), lastColumn);
                py = _mm512_mask_mov_pd(py, _mm512_cmp_pd_mask(py, heightLimit, _CMP_GE_OQ), lastRow);
            }
            const __m256i column = _mm512_maskz_cvttpd_epi32(0xFF, px);
            const __m256i row = _mm512_maskz_cvttpd_epi32(0xFF, py);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + qsizetype(r) * count + i),
                _mm256_add_epi32(_mm256_mullo_epi32(row, rowLength), column));
            px = _mm512_add_pd(px, sx);
            py = _mm512_add_pd(py, sy);
        }
        _mm512_storeu_pd(x + i, px);
        _mm512_storeu_pd(y + i, py);
    }
    SampleTileAvx2<Hold>(x, y, stepX, stepY, index, count, rows, width, height, i);
}

// One tile row of the copy: a gather fetches eight or sixteen pixels, which
// are stored together, in place of a load and a store each.
__attribute__((target("avx2"))) void CopyRowAvx2(quint32* out, const quint32* source, const qint32* sources, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sources + i));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), at, 4));
    }
    for (; i < count; ++i)
        out[i] = source[sources[i]];
}
__attribute__((target("avx512f,avx2"))) void CopyRowAvx512(
    quint32* out, const quint32* source, const qint32* sources, int count)
{
    int i = 0;
    for (; i + 16 <= count; i += 16)
        _mm512_storeu_si512(out + i, _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, _mm512_loadu_si512(sources + i), source, 4));
    CopyRowAvx2(out + i, source, sources + i, count - i);
}
#endif

TWarpEngine::Vectors g_widestAllowed = TWarpEngine::Vectors::Avx512;

// The widest vectors both the processor and the setting allow.
TWarpEngine::Vectors WidestVectors()
{
#if defined(MORVELL_WARP_AVX2)
    static const TWarpEngine::Vectors widest = __builtin_cpu_supports("avx512f") ? TWarpEngine::Vectors::Avx512
        : __builtin_cpu_supports("avx2")                                          ? TWarpEngine::Vectors::Avx2
                                                                                  : TWarpEngine::Vectors::Sse2;
    return std::min(widest, g_widestAllowed);
#else
    return TWarpEngine::Vectors::Sse2;
#endif
}

bool Inside(const WarpPoint& point, int width, int height)
{
    return point.x >= 0 && point.x <= width - 1 && point.y >= 0 && point.y <= height - 1;
}
} // namespace

void TWarpEngine::MapSquare(
    const WarpRect& rect, WarpPoint topLeft, WarpPoint topRight, WarpPoint bottomLeft, WarpPoint bottomRight)
{
    const qint64 w = rect.Width();
    const qint64 h = rect.Height();
    if (w <= 0 || h <= 0 || rect.left < 0 || rect.top < 0 || rect.right > m_width || rect.bottom > m_height)
        return;
    // Each column walks from its top point to its bottom point; a held point
    // replaces the walk's position. The columns are walked side by side, a
    // tile of rows at a time, so the rows of the warped copy are written in
    // order.
    const size_t columns = size_t(w);
    std::vector<double> x(columns), y(columns), stepX(columns), stepY(columns);
    const double columnScale = 1.0 / double(w);
    const double rowScale = 1.0 / double(h);
    for (size_t i = 0; i < columns; ++i) {
        const double u = double(i) * columnScale;
        const double topX = topLeft.x + (topRight.x - topLeft.x) * u;
        const double topY = topLeft.y + (topRight.y - topLeft.y) * u;
        const double bottomX = bottomLeft.x + (bottomRight.x - bottomLeft.x) * u;
        const double bottomY = bottomLeft.y + (bottomRight.y - bottomLeft.y) * u;
        x[i] = topX;
        y[i] = topY;
        stepX[i] = (bottomX - topX) * rowScale;
        stepY[i] = (bottomY - topY) * rowScale;
    }
    const quint32* source = SourcePixels();
    quint32* const warp = reinterpret_cast<quint32*>(m_warp.Bits());
    const int width = m_width;
    const int height = m_height;
    // Every point of the map is a weighted mean of the corners; with all
    // corners inside the picture no point needs holding (the sums of the
    // walk stay far from the edges' rounding), so the walk skips it.
    const bool hold = !(Inside(topLeft, width, height) && Inside(topRight, width, height)
        && Inside(bottomLeft, width, height) && Inside(bottomRight, width, height));
    // Strips of columns, walked a tile of rows at a time: a strip samples a
    // narrow band of the source, which stays in the cache from row to row.
    const int count = int(w);
    // Two tiles of indices: the next tile is walked, and its source pixels
    // asked for, before the current one is copied. The loads of a tile go
    // down a slanted line across many rows, which no prefetcher foresees.
    std::vector<qint32> index(size_t(StripColumns) * TileRows * 2);
    const TWarpEngine::Vectors vectors = WidestVectors();
    auto sample = [&](int first, int columns, int rows, qint32* tile) {
#if defined(MORVELL_WARP_AVX2)
        if (vectors == Vectors::Avx512) {
            if (hold)
                SampleTileAvx512<true>(x.data() + first, y.data() + first, stepX.data() + first,
                    stepY.data() + first, tile, columns, rows, width, height);
            else
                SampleTileAvx512<false>(x.data() + first, y.data() + first, stepX.data() + first,
                    stepY.data() + first, tile, columns, rows, width, height);
            return;
        }
        if (vectors == Vectors::Avx2) {
            if (hold)
                SampleTileAvx2<true>(x.data() + first, y.data() + first, stepX.data() + first, stepY.data() + first,
                    tile, columns, rows, width, height);
            else
                SampleTileAvx2<false>(x.data() + first, y.data() + first, stepX.data() + first,
                    stepY.data() + first, tile, columns, rows, width, height);
            return;
        }
#endif
        if (hold)
            SampleTile<true>(x.data() + first, y.data() + first, stepX.data() + first, stepY.data() + first, tile,
                columns, rows, width, height);
        else
            SampleTile<false>(x.data() + first, y.data() + first, stepX.data() + first, stepY.data() + first, tile,
                columns, rows, width, height);
    };
    // Strips end on the warped copy's cache lines (16 pixels): a line split
    // between two strips would be fetched again when the second one comes,
    // a whole strip of rows later.
    const int firstStrip = StripColumns - int(rect.left % 16);
    for (int first = 0; first < count;) {
        const int columns = std::min(first == 0 ? firstStrip : StripColumns, count - first);
        qint32* current = index.data();
        qint32* next = index.data() + size_t(StripColumns) * TileRows;
        int rows = int(std::min<qint64>(TileRows, h));
        sample(first, columns, rows, current);
        for (qint64 j = 0; j < h; j += TileRows) {
            const int nextRows = int(std::clamp<qint64>(h - j - TileRows, 0, TileRows));
            if (nextRows > 0) {
                sample(first, columns, nextRows, next);
                for (int r = 0; r < nextRows; ++r) {
                    const qint32* sources = next + qsizetype(r) * columns;
                    for (int i = 0; i < columns; i += PrefetchColumns)
                        __builtin_prefetch(source + sources[i]);
                    __builtin_prefetch(source + sources[columns - 1]);
                    quint32* out = warp + (rect.top + j + TileRows + r) * width + rect.left + first;
                    for (int i = 0; i < columns; i += 16)
                        __builtin_prefetch(out + i, 1);
                    __builtin_prefetch(out + columns - 1, 1);
                }
            }
            for (int r = 0; r < rows; ++r) {
                quint32* out = warp + (rect.top + j + r) * width + rect.left + first;
                const qint32* sources = current + qsizetype(r) * columns;
#if defined(MORVELL_WARP_AVX2)
                if (vectors == Vectors::Avx512) {
                    CopyRowAvx512(out, source, sources, columns);
                    continue;
                }
                if (vectors == Vectors::Avx2) {
                    CopyRowAvx2(out, source, sources, columns);
                    continue;
                }
#endif
                for (int i = 0; i < columns; ++i)
                    out[i] = source[sources[i]];
            }
            std::swap(current, next);
            rows = nextRows;
        }
        first += columns;
    }
}

void TWarpEngine::ApplyWarp(const QPoint& start, const QPoint& end)
{
    const qint64 r = Radius(start, end);
    if (r == 0 || m_width <= 0 || m_height <= 0)
        return;
    const qint64 ex = end.x();
    const qint64 ey = end.y();
    const WarpPoint s { double(start.x()), double(start.y()) };
    enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
    struct Square {
        WarpRect rect;
        Corner atEnd;
    };
    const Square squares[] = {
        { { ex - r, ey - r, ex, ey }, BottomRight }, // above left
        { { ex, ey - r, ex + r, ey }, BottomLeft }, // above right
        { { ex - r, ey, ex, ey + r }, TopRight }, // below left
        { { ex, ey, ex + r, ey + r }, TopLeft }, // below right
    };
    for (const Square& square : squares) {
        const WarpRect rect = ClipToPicture(square.rect);
        if (rect.Width() <= 0 || rect.Height() <= 0)
            continue;
        WarpPoint corners[4] = {
            { double(rect.left), double(rect.top) },
            { double(rect.right), double(rect.top) },
            { double(rect.left), double(rect.bottom) },
            { double(rect.right), double(rect.bottom) },
        };
        corners[square.atEnd] = s;
        MapSquare(rect, corners[TopLeft], corners[TopRight], corners[BottomLeft], corners[BottomRight]);
    }
}

void TWarpEngine::LimitVectors(Vectors widest)
{
    g_widestAllowed = widest;
}

TDibGraphic TWarpEngine::Picture() const
{
    TDibGraphic picture;
    if (m_width <= 0 || !picture.NewImageForOverwrite(m_width, m_height, 32))
        return picture;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(picture.ScanLine(y), WarpPixels() + qsizetype(y) * m_width, size_t(m_width) * 4);
    return picture;
}
