#pragma once
// One mode of a display as the system lists it.
#include <QVector>

struct TDisplayMode {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    int RefreshMilliHertz = 0; // 0 where the system does not say
    bool Interlaced = false;
    friend bool operator==(const TDisplayMode&, const TDisplayMode&) = default;
};

using TDisplayModeList = QVector<TDisplayMode>;
