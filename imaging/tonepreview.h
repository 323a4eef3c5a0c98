#pragma once
// The pixel work of the tone dialogs' previews: one table per channel.
#include "dibgraphic.h"

#include <array>

using ToneTable = std::array<uchar, 256>;

// value + shift, limited to 0..255.
ToneTable ShiftTable(int shift);
// `steps` contrast steps of the shared transform, up for steps above 0 and
// down below 0 (0: no change).
ToneTable ContrastStepsTable(int steps);
// A copy of a 32 bpp picture with each channel passed through its table;
// the X byte is kept.
TDibGraphic MapChannels(
    const TDibGraphic& picture32, const ToneTable& red, const ToneTable& green, const ToneTable& blue);
