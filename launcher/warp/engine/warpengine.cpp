#include "warpengine.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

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
    std::unique_ptr<quint32[]> source(new (std::nothrow) quint32[size_t(pixels)]);
    std::unique_ptr<quint32[]> warp(new (std::nothrow) quint32[size_t(pixels)]);
    if (!source || !warp)
        return LoadResult::TooLarge;
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y)
        RowTo32(picture, y, source.get() + qsizetype(y) * width);
    std::memcpy(warp.get(), source.get(), size_t(pixels) * 4);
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

void TWarpEngine::MapSquare(
    const WarpRect& rect, WarpPoint topLeft, WarpPoint topRight, WarpPoint bottomLeft, WarpPoint bottomRight)
{
    const qint64 w = rect.Width();
    const qint64 h = rect.Height();
    if (w <= 0 || h <= 0 || rect.left < 0 || rect.top < 0 || rect.right > m_width || rect.bottom > m_height)
        return;
    // Each column walks from its top point to its bottom point; a clamped
    // point replaces the walk's position. The columns are kept side by side
    // so the rows of the warped copy are written in order.
    const size_t columns = size_t(w);
    std::vector<double> x(columns), y(columns), stepX(columns), stepY(columns);
    const double columnScale = 1.0 / double(w);
    const double rowScale = 1.0 / double(h);
    for (qint64 i = 0; i < w; ++i) {
        const double u = double(i) * columnScale;
        const double topX = topLeft.x + (topRight.x - topLeft.x) * u;
        const double topY = topLeft.y + (topRight.y - topLeft.y) * u;
        const double bottomX = bottomLeft.x + (bottomRight.x - bottomLeft.x) * u;
        const double bottomY = bottomLeft.y + (bottomRight.y - bottomLeft.y) * u;
        x[size_t(i)] = topX;
        y[size_t(i)] = topY;
        stepX[size_t(i)] = (bottomX - topX) * rowScale;
        stepY[size_t(i)] = (bottomY - topY) * rowScale;
    }
    const double lastColumn = m_width - 1;
    const double lastRow = m_height - 1;
    const double width = m_width;
    const double height = m_height;
    const quint32* source = m_source.get();
    double* const px = x.data();
    double* const py = y.data();
    const double* const sx = stepX.data();
    const double* const sy = stepY.data();
    for (qint64 j = 0; j < h; ++j) {
        quint32* out = m_warp.get() + (rect.top + j) * m_width + rect.left;
        for (qint64 i = 0; i < w; ++i) {
            double pointX = px[i];
            double pointY = py[i];
            pointX = pointX < 0 ? 0 : (pointX >= width ? lastColumn : pointX);
            pointY = pointY < 0 ? 0 : (pointY >= height ? lastRow : pointY);
            out[i] = source[qint64(pointY) * m_width + qint64(pointX)];
            px[i] = pointX + sx[i];
            py[i] = pointY + sy[i];
        }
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

TDibGraphic TWarpEngine::Picture() const
{
    TDibGraphic picture;
    if (m_width <= 0 || !picture.NewImageForOverwrite(m_width, m_height, 32))
        return picture;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(picture.ScanLine(y), m_warp.get() + qsizetype(y) * m_width, size_t(m_width) * 4);
    return picture;
}
