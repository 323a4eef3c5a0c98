#include "stitchengine.h"

#include <algorithm>
#include <cstring>

namespace {
// Pixels [from, from + count) of row y as 32-bit values (B, G, R, X).
void CopySpanTo32(const TDibGraphic& picture, int y, int from, int count, uchar* out)
{
    const uchar* row = picture.ConstScanLine(y);
    switch (picture.BitCount()) {
    case 32:
        std::memcpy(out, row + qsizetype(from) * 4, size_t(count) * 4);
        break;
    case 24: {
        // Four bytes read per pixel (the fourth belongs to the next pixel
        // and is overwritten), except for the last pixel of the row.
        const uchar* in = row + qsizetype(from) * 3;
        auto* pixels = reinterpret_cast<quint32*>(out);
        int x = 0;
        for (; x + 1 < count; ++x) {
            quint32 value;
            std::memcpy(&value, in + qsizetype(x) * 3, 4);
            pixels[x] = value | 0xFF000000u;
        }
        for (; x < count; ++x)
            pixels[x] = quint32(in[x * 3]) | quint32(in[x * 3 + 1]) << 8 | quint32(in[x * 3 + 2]) << 16 | 0xFF000000u;
        break;
    }
    default: {
        const QVector<QRgb>& palette = picture.Palette();
        auto* pixels = reinterpret_cast<quint32*>(out);
        for (int x = 0; x < count; ++x) {
            const int index = TDibGraphic::IndexAt(row, from + x, picture.BitCount());
            pixels[x] = (index < palette.size() ? palette[index] : 0) | 0xFF000000u;
        }
    }
    }
}
void Prefetch(const uchar* bytes, qsizetype count)
{
    for (qsizetype offset = 0; offset < count; offset += 64)
        __builtin_prefetch(bytes + offset);
}
} // namespace

bool ViewsOverlap(const QRect& left, const QRect& right)
{
    return left.x() + left.width() >= right.x();
}

StitchPlan PlanStitch(const StitchViews& views, StitchRefusal& refusal)
{
    StitchPlan plan;
    refusal = StitchRefusal::None;
    const QRect& left = views.left.shown;
    const QRect& right = views.right.shown;
    if (!ViewsOverlap(left, right)) {
        refusal = StitchRefusal::Apart;
        return plan;
    }
    const qint64 dx = qint64(right.x()) - left.x();
    if (dx < 0) {
        refusal = StitchRefusal::RightBeforeLeft;
        return plan;
    }
    if (left.isEmpty() || right.isEmpty() || views.left.picture.isEmpty() || views.right.picture.isEmpty()) {
        refusal = StitchRefusal::NoCommonRows;
        return plan;
    }
    // View pixels to picture pixels at the scale the view draws at, to the
    // nearest pixel.
    const auto toPicture = [](qint64 viewPixels, qint64 pictureSize, qint64 shownSize) {
        return (2 * viewPixels * pictureSize + shownSize) / (2 * shownSize);
    };
    const qint64 seam = toPicture(dx, views.left.picture.width(), left.width());
    // The picture that stands higher is read from the row level with the
    // other's top.
    const qint64 dy = qint64(right.y()) - left.y();
    const qint64 leftStart = dy > 0 ? toPicture(dy, views.left.picture.height(), left.height()) : 0;
    const qint64 rightStart = dy < 0 ? toPicture(-dy, views.right.picture.height(), right.height()) : 0;
    const qint64 height
        = std::min(views.left.picture.height() - leftStart, views.right.picture.height() - rightStart);
    const qint64 rightWidth = views.right.picture.width();
    if (height <= 0) {
        refusal = StitchRefusal::NoCommonRows;
        return plan;
    }
    if (!TDibGraphic::SizeAllowed(seam + rightWidth, height)) {
        refusal = StitchRefusal::TooLarge;
        return plan;
    }
    plan.leftStartRow = int(leftStart);
    plan.rightStartRow = int(rightStart);
    plan.seam = int(seam);
    plan.rightWidth = int(rightWidth);
    plan.width = int(seam + rightWidth);
    plan.height = int(height);
    return plan;
}

TDibGraphic StitchPictures(const TDibGraphic& left, const TDibGraphic& right, const StitchPlan& plan)
{
    TDibGraphic panorama;
    if (plan.width <= 0 || plan.height <= 0 || !panorama.NewImageForOverwrite(plan.width, plan.height, 32))
        return panorama;
    const int leftColumns = qBound(0, left.Width(), plan.seam);
    const int rightColumns = qBound(0, right.Width(), plan.rightWidth);
    const size_t rowBytes = size_t(plan.width) * 4;
    for (int y = 0; y < plan.height; ++y) {
        uchar* out = panorama.ScanLine(y);
        const int leftRow = y + plan.leftStartRow;
        const int rightRow = y + plan.rightStartRow;
        // From the first row that a picture lacks, the rest stays blank.
        if (leftRow >= left.Height() || rightRow >= right.Height()) {
            for (int blank = y; blank < plan.height; ++blank)
                std::memset(panorama.ScanLine(blank), 0, rowBytes);
            break;
        }
        // The rows of the sources lie far apart: ask for the next ones
        // while this one is copied.
        if (leftRow + 1 < left.Height() && rightRow + 1 < right.Height()) {
            Prefetch(left.ConstScanLine(leftRow + 1), (qsizetype(leftColumns) * left.BitCount() + 7) / 8);
            Prefetch(right.ConstScanLine(rightRow + 1), (qsizetype(rightColumns) * right.BitCount() + 7) / 8);
        }
        CopySpanTo32(left, leftRow, 0, leftColumns, out);
        std::memset(out + qsizetype(leftColumns) * 4, 0, size_t(plan.seam - leftColumns) * 4);
        uchar* rightPart = out + qsizetype(plan.seam) * 4;
        CopySpanTo32(right, rightRow, 0, rightColumns, rightPart);
        std::memset(rightPart + qsizetype(rightColumns) * 4, 0, size_t(plan.rightWidth - rightColumns) * 4);
    }
    return panorama;
}
