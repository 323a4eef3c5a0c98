#pragma once
// The pixel work of the tone dialogs: one table per channel, run over a
// screen-sized copy of the picture while a slider moves, and over the whole
// picture once when the dialog keeps its result.
#include "dibgraphic.h"

#include <QSize>
#include <array>

using ToneTable = std::array<uchar, 256>;

struct ToneTables {
    ToneTable red;
    ToneTable green;
    ToneTable blue;
    // True when every table leaves every level as it is.
    bool IsIdentity() const;
};

// value + shift, limited to 0..255.
ToneTable ShiftTable(int shift);
// `steps` contrast steps of the shared transform, up for steps above 0 and
// down below 0 (0: no change).
ToneTable ContrastStepsTable(int steps);
// A new 32 bpp picture: each channel of picture32 through its table, the X
// byte kept. Large pictures are mapped on several threads.
TDibGraphic MapChannels(const TDibGraphic& picture32, const ToneTables& tables);
// The picture (any bit count) reduced to fit within `limit` with its
// proportions, by area averaging, as 32 bpp; the picture itself (sharing its
// pixels) when it fits already.
TDibGraphic FitWithin(const TDibGraphic& picture, const QSize& limit);
