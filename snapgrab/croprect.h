#pragma once
// The rectangle a rubber-band drag marks on a picture.
#include <QPoint>
#include <QRect>
#include <QSize>

// The pixels between the drag's start and end, whichever way the drag went:
// from the smaller to the larger corner, the larger one excluded, and only
// what lies on a picture of the given size. Empty when nothing is marked.
QRect CropRectangle(const QPoint& start, const QPoint& end, const QSize& picture);
