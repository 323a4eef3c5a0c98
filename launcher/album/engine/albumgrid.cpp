/*
 * Works out which picture index each cell of a page shows, where the previous page starts, and
 * where cells and their fitted thumbnails stand in the window. Page indices wrap round the end of
 * the list, so a start that is negative or past the end begins again at 0. The layout gives every
 * cell one size and lists top-left corners row by row below the tool bar. ThumbnailPlace fits a
 * picture into ThumbnailBox's box and centres it in the cell.
 */
#include "albumgrid.h"

#include <algorithm>

TAlbumPage FillAlbumPage(int pageStart, int cellsPerPage, int pictureCount)
{
    TAlbumPage page;
    // With no pictures or no cells the page stays empty and NextStart is pageStart unchanged.
    if (pictureCount <= 0 || cellsPerPage <= 0) {
        page.NextStart = pageStart;
        return page;
    }
    int start = pageStart;
    for (int i = 0; i < cellsPerPage; ++i) {
        // The index wraps to 0 at the end; e.g. 5 pictures, 4 cells, start 3 gives 3, 4, 0, 1 and
        // NextStart 2.
        if (start >= pictureCount || start < 0)
            start = 0;
        page.Pictures.append(start);
        ++start;
    }
    page.NextStart = start;
    return page;
}

std::optional<int> PreviousPageStart(int pageStart, int cellsPerPage, int pictureCount)
{
    if (pictureCount <= 0)
        return std::nullopt;
    // pageStart points past the page on screen, so going two pages back reaches the page before
    // it; the sum is taken in 64 bits.
    const long long back = (long long)pageStart - 2LL * cellsPerPage;
    // C++ % keeps the dividend's sign, so adding the count and taking % again yields 0..count-1;
    // e.g. start 2, 4 cells, 5 pictures: back -6, -6 % 5 = -1, (-1 + 5) % 5 = 4.
    return int(((back % pictureCount) + pictureCount) % pictureCount);
}

std::optional<int> StartFileIndex(int pageStart, int pictureCount)
{
    if (pictureCount <= 0)
        return std::nullopt;
    return (pageStart >= pictureCount || pageStart < 0) ? 0 : pageStart;
}

TAlbumGridLayout LayoutAlbumGrid(QSize clientSize, int toolBarHeight, int panelHeight, int rows, int columns)
{
    rows = std::max(1, rows);
    columns = std::max(1, columns);
    TAlbumGridLayout layout;
    // Each column gets an equal share after 2 pixels per column and 4 more; e.g. width 800, 4
    // columns: (800 - 8 - 4) / 4 = 197.
    const int width = std::max(1, (clientSize.width() - columns * 2 - 4) / columns);
    const int height
        = std::max(1, (clientSize.height() - toolBarHeight - panelHeight - rows * 2 - 24) / rows);
    layout.Cell = QSize(width, height);
    int left = 2;
    int top = toolBarHeight + 2;
    for (int i = 0; i < rows * columns; ++i) {
        layout.Positions.append(QPoint(left, top));
        // After the last column of a row, the next cell starts one row down at the left edge.
        if ((i + 1) % columns == 0) {
            top += height + 2;
            left = 2;
        } else {
            const int next = left + width + 2;
            // The next cell goes back to the left edge when it would not fit in the window's
            // width.
            left = clientSize.width() < next + width ? 2 : next;
        }
    }
    return layout;
}

QSize ThumbnailBox(QSize cell, int margin)
{
    return QSize(std::max(1, cell.width() - 2 * margin), std::max(1, cell.height() - 2 * margin));
}

QRect ThumbnailPlace(QSize cell, QSize pictureSize, int margin)
{
    const QSize box = ThumbnailBox(cell, margin);
    QSize shown = box;
    // A picture with no size fills the whole box.
    if (pictureSize.width() > 0 && pictureSize.height() > 0) {
        // The smaller scale fits both sides and keeps the aspect; e.g. box 170x120, picture
        // 400x200: zoom min(0.425, 0.6) = 0.425, shown 170x85.
        const double zoom = std::min(double(box.width()) / pictureSize.width(),
            double(box.height()) / pictureSize.height());
        shown = QSize(std::max(1, int(pictureSize.width() * zoom)), std::max(1, int(pictureSize.height() * zoom)));
    }
    return QRect(QPoint((cell.width() - shown.width()) / 2, (cell.height() - shown.height()) / 2), shown);
}
