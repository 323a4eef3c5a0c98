#pragma once
// The colour balance pass: every pixel becomes its luminance passed through
// one gamma curve per channel, which tones a picture in one hue. The two
// sepia tonings are fixed sets of gammas.
#include "dibgraphic.h"

#include <array>

struct TColourGammas {
    float Red;
    float Green;
    float Blue;
};

inline constexpr TColourGammas Sepia1Gammas { 0.75f, 0.0f, 1.33f };
inline constexpr TColourGammas Sepia2Gammas { 1.5f, 1.6f, 2.6f };

// The table of one channel, indexed by luminance. Entries 1..255 are
// ceil(255 * (i/255)^gamma) limited to 0..255, in extended precision.
// Entry 0 is entry 2 divided by entry 1, both read as signed bytes, keeping
// the low 8 bits: 1 for the sepia gammas. When entry 1 is 0 (a gamma above
// about 2000, or not a number) entry 0 is 0, so black stays black.
std::array<uchar, 256> ColourBalanceTable(float gamma);

// Runs the pass over a 32 bpp picture in place (another depth is turned into
// 32 bpp first). A gamma of 0 makes that channel the luminance itself. The
// X byte is left as it is.
void ColourBalance(TDibGraphic& picture32, float redGamma, float greenGamma, float blueGamma);
inline void ColourBalance(TDibGraphic& picture32, const TColourGammas& gammas)
{
    ColourBalance(picture32, gammas.Red, gammas.Green, gammas.Blue);
}
