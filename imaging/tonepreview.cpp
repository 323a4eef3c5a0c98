/*
 * Builds level tables, one per channel, and applies them to pictures. ShiftTable and
 * ContrastStepsTable make the tables, and IsIdentity lets a caller skip the mapping. MapChannels
 * runs three tables over a 32 bpp picture band by band, and FitWithin reduces a picture to a size
 * limit before any mapping.
 */
#include "tonepreview.h"

#include "imagetransforms.h"
#include "picturescaler.h"
#include "transformsupport.h"

#include <algorithm>
#include <cmath>

bool ToneTables::IsIdentity() const
{
    for (int i = 0; i < 256; ++i) {
        // A single level that moves in any channel makes the set non-identity.
        if (red[i] != i || green[i] != i || blue[i] != i)
            return false;
    }
    return true;
}

ToneTable ShiftTable(int shift)
{
    ToneTable table;
    for (int i = 0; i < 256; ++i)
        table[i] = uchar(std::clamp(i + shift, 0, 255));
    return table;
}

ToneTable ContrastStepsTable(int steps)
{
    // The transform itself, run on a ramp of every level: the steps then
    // round exactly as repeated runs on the picture would.
    TDibGraphic ramp(256, 1, 24);
    uchar* row = ramp.ScanLine(0);
    for (int i = 0; i < 256; ++i)
        row[i * 3] = row[i * 3 + 1] = row[i * 3 + 2] = uchar(i);
    for (int step = 0; step < std::abs(steps); ++step)
        ChangePictureContrast(ramp, steps > 0);
    ToneTable table;
    const uchar* mapped = ramp.ConstScanLine(0);
    for (int i = 0; i < 256; ++i)
        table[i] = mapped[i * 3];
    return table;
}

TDibGraphic MapChannels(const TDibGraphic& picture32, const ToneTables& tables)
{
    TDibGraphic result;
    if (picture32.IsEmpty() || !result.NewImageForOverwrite(picture32.Width(), picture32.Height(), 32))
        return result;
    result.XResolution = picture32.XResolution;
    result.YResolution = picture32.YResolution;
    const int width = picture32.Width();
    const uchar* red = tables.red.data();
    const uchar* green = tables.green.data();
    const uchar* blue = tables.blue.data();
    uchar* const target = result.Bits();
    const int stride = result.Stride();
    // Rows are handed out in bands, and each band writes only its own rows of result.
    transformsupport::ForEachBand(picture32.Height(), stride, {}, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const uchar* from = picture32.ConstScanLine(y);
            uchar* to = target + qsizetype(y) * stride;
            for (int x = 0; x < width; ++x, from += 4, to += 4) {
                // The bytes run blue, green, red, X, so each table is read at its own byte, and
                // the fourth byte is copied.
                to[0] = blue[from[0]];
                to[1] = green[from[1]];
                to[2] = red[from[2]];
                to[3] = from[3];
            }
        }
    });
    return result;
}

TDibGraphic FitWithin(const TDibGraphic& picture, const QSize& limit)
{
    const int width = picture.Width();
    const int height = picture.Height();
    if (picture.IsEmpty() || limit.isEmpty() || (width <= limit.width() && height <= limit.height()))
        return picture;
    // The smaller ratio keeps the proportions: 4000×3000 within 1920×1200 gives min(0.48, 0.4) =
    // 0.4, so 1600×1200.
    const double scale = std::min(double(limit.width()) / width, double(limit.height()) / height);
    // Each side is at least 1 pixel, so a very thin picture never scales to a zero side.
    const int fittedWidth = std::max(1, int(std::lround(width * scale)));
    const int fittedHeight = std::max(1, int(std::lround(height * scale)));
    TDibGraphic fitted = TDibGraphic::FromQImage(TPictureScaler(picture, fittedWidth, fittedHeight).ScaleAll());
    fitted.XResolution = picture.XResolution;
    fitted.YResolution = picture.YResolution;
    return fitted;
}
