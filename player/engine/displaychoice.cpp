#include "displaychoice.h"

bool ScreenNeedsShowMode(int screenWidth, int screenHeight)
{
    return screenWidth > ShowScreenWidth || screenHeight > ShowScreenHeight;
}

int ChooseDisplayMode(const TDisplayModeList& modes, int width, int height)
{
    // Walked from the last mode to the first; only a deeper mode replaces
    // the one found, so of equal depths the later-listed one stays.
    int best = -1;
    int bestDepth = 0;
    for (int i = int(modes.size()) - 1; i >= 0; --i) {
        const TDisplayMode& mode = modes[i];
        if (mode.Width != width || mode.Height != height)
            continue;
        if (mode.BitsPerPixel > bestDepth) {
            bestDepth = mode.BitsPerPixel;
            best = i;
        }
    }
    return best;
}
