#include "tonepreview.h"

#include "imagetransforms.h"

#include <algorithm>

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

TDibGraphic MapChannels(
    const TDibGraphic& picture32, const ToneTable& red, const ToneTable& green, const ToneTable& blue)
{
    TDibGraphic result = picture32;
    const int width = result.Width();
    for (int y = 0; y < result.Height(); ++y) {
        uchar* pixel = result.ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            pixel[0] = blue[pixel[0]];
            pixel[1] = green[pixel[1]];
            pixel[2] = red[pixel[2]];
        }
    }
    return result;
}
