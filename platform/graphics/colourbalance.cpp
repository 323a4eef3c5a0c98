/*
 * Builds one 256-entry curve per channel and rewrites each pixel of a 32 bpp picture from its
 * luminance. ForEachBand splits the rows into bands, and each band writes only its own rows while
 * reading the shared tables.
 */
#include "colourbalance.h"

#include "transformsupport.h"

#include <cmath>

using namespace transformsupport;

std::array<uchar, 256> ColourBalanceTable(float gamma)
{
    std::array<uchar, 256> table {};
    for (int i = 1; i < 256; ++i) {
        // With gamma 2, i = 128 gives ceil(255 * 0.25196...) = ceil(64.25) = 65. A negative gamma
        // pushes values above 255, which are held at 255.
        const long double value = std::ceil(255.0L * std::pow(static_cast<long double>(i) / 255.0L, gamma));
        // Written so that NaN lands on 0.
        table[i] = value >= 255 ? 255 : value > 0 ? uchar(value) : 0;
    }
    const int divisor = static_cast<signed char>(table[1]);
    const int dividend = static_cast<signed char>(table[2]);
    table[0] = divisor == 0 ? 0 : uchar((dividend / divisor) & 0xFF);
    return table;
}

void ColourBalance(TDibGraphic& picture32, float redGamma, float greenGamma, float blueGamma)
{
    if (picture32.IsEmpty())
        return;
    if (picture32.BitCount() != 32)
        picture32.ConvertTo32();
    // A gamma of 0 passes the luminance through: the identity table.
    auto tableFor = [](float gamma) {
        std::array<uchar, 256> table;
        if (gamma != 0)
            return ColourBalanceTable(gamma);
        for (int i = 0; i < 256; ++i)
            table[i] = uchar(i);
        return table;
    };
    const std::array<uchar, 256> red = tableFor(redGamma), green = tableFor(greenGamma), blue = tableFor(blueGamma);
    uchar* bits = picture32.Bits();
    const int stride = picture32.Stride();
    const int width = picture32.Width();
    ForEachBand(picture32.Height(), stride, {}, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar* p = bits + qsizetype(y) * stride;
            for (int x = 0; x < width; ++x, p += 4) {
                // Pixels are stored blue, green, red, X, so the three stores take the same
                // luminance through different curves.
                const int luminance = Luminance(p[2], p[1], p[0]);
                p[0] = blue[luminance];
                p[1] = green[luminance];
                p[2] = red[luminance];
            }
        }
    });
}
