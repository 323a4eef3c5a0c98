#include "fitting.h"

#include <algorithm>
#include <climits>

namespace {
// Rectangles stay well inside int, so the frame arithmetic never overflows
// whatever percentage a show file asks for.
constexpr qint64 MaxFittedExtent = INT_MAX / 4;
} // namespace

QRect FitPicture(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight, int maxEnlarge)
{
    qint64 height = pictureHeight;
    qint64 width = pictureWidth;
    if (height >= 1) {
        // Whole percents, truncated, as the show has always fitted them.
        const qint64 percent = std::min<qint64>(qint64(frameHeight) * 100 / height, maxEnlarge);
        height = height * percent / 100;
        width = width * percent / 100;
    }
    if (width < 1 || height < 1)
        return {};
    width = std::min(width, MaxFittedExtent);
    height = std::min(height, MaxFittedExtent);
    const qint64 left = (qint64(frameWidth) - width) / 2;
    const qint64 top = (qint64(frameHeight) - height) / 2;
    return QRect(int(left), int(top), int(width), int(height));
}
