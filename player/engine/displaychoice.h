#pragma once
// Which display mode the player asks for: the show is made for 1024 x 768,
// so a larger screen is switched to that size while the show plays.
#include "displaymode.h"

inline constexpr int ShowScreenWidth = 1024;
inline constexpr int ShowScreenHeight = 768;

// True when a screen of this size is switched for the show (and so restored
// at the end); a screen of 1024 x 768 or smaller is left alone.
bool ScreenNeedsShowMode(int screenWidth, int screenHeight);

// The index of the mode of exactly width x height with the deepest colour,
// never an interlaced one; of equal depths the highest refresh rate, and of
// equal rates the one listed later; -1 when the list has none.
int ChooseDisplayMode(const TDisplayModeList& modes, int width, int height);
