/*
 * Orders a drag's two corners into a rectangle and clips it to the picture's bounds.
 */
#include "croprect.h"

#include <algorithm>

QRect CropRectangle(const QPoint& start, const QPoint& end, const QSize& picture)
{
    const QPoint topLeft(std::min(start.x(), end.x()), std::min(start.y(), end.y()));
    const QPoint bottomRight(std::max(start.x(), end.x()), std::max(start.y(), end.y()));
    // Start (30,40) and end (10,20) give corners (10,20) and (30,40), so width 20 and column 30
    // falls outside.
    const QRect marked(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    return marked.intersected(QRect(QPoint(0, 0), picture));
}
