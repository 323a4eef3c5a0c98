#include "displaychoice.h"

bool ScreenNeedsShowMode(int screenWidth, int screenHeight)
{
    return screenWidth > ShowScreenWidth || screenHeight > ShowScreenHeight;
}

int ChooseDisplayMode(const TDisplayModeList& modes, int width, int height)
{
    // Walked from the last mode to the first; only a deeper mode, or a
    // faster one of the same depth, replaces the one found, so of equal
    // modes the later-listed one stays. The X server lists a size's modes by
    // falling refresh rate: the last is the slowest, possibly interlaced.
    int best = -1;
    int bestDepth = 0;
    int bestRate = -1;
    for (int i = int(modes.size()) - 1; i >= 0; --i) {
        const TDisplayMode& mode = modes[i];
        if (mode.Width != width || mode.Height != height || mode.Interlaced || mode.BitsPerPixel <= 0)
            continue;
        if (mode.BitsPerPixel > bestDepth || (mode.BitsPerPixel == bestDepth && mode.RefreshMilliHertz > bestRate)) {
            bestDepth = mode.BitsPerPixel;
            bestRate = mode.RefreshMilliHertz;
            best = i;
        }
    }
    return best;
}
