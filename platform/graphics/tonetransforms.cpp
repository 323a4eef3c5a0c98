// Brightness, contrast, negative (one table per transform, applied to every
// channel) and the grey conversion.
#include "transformsupport.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace transformsupport;

namespace {

using ChannelTable = std::array<uchar, 256>;

// Palette pictures change their colour table only; 8 bpp grey pictures
// change their pixels, so they stay grey; 32 bpp keeps its X byte.
void ApplyToChannels(TDibGraphic& picture, const ChannelTable& table, const TProgressEvent& progress)
{
    const int bitCount = picture.BitCount();
    // Palette pictures that are not grey change only their colour table; grey pictures change
    // their pixel bytes.
    if (bitCount <= 8 && !picture.IsGrey()) {
        QVector<QRgb> palette = picture.Palette();
        for (QRgb& colour : palette)
            colour = qRgb(table[qRed(colour)], table[qGreen(colour)], table[qBlue(colour)]);
        picture.SetPalette(palette);
        ForEachBand(0, 0, progress, [](int, int) {});
        return;
    }
    uchar* bits = picture.Bits();
    const int stride = picture.Stride();
    const int width = picture.Width();
    ForEachBand(picture.Height(), stride, progress, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar* row = bits + qsizetype(y) * stride;
            // At 32 bpp only bytes 0..2 of each pixel pass through the table.
            if (bitCount == 32) {
                for (int x = 0; x < width; ++x, row += 4) {
                    row[0] = table[row[0]];
                    row[1] = table[row[1]];
                    row[2] = table[row[2]];
                }
            } else {
                // At 24 bpp this covers three bytes per pixel, at 8 bpp one.
                const int bytes = width * (bitCount / 8);
                for (int i = 0; i < bytes; ++i)
                    row[i] = table[row[i]];
            }
        }
    });
}

ChannelTable BrightnessTable(int percent)
{
    // A shift of `percent` of full scale, rounded; beyond +-100 it saturates.
    const long shift = std::lround(std::clamp(percent, -100, 100) * 2.55);
    ChannelTable table;
    // Example: percent 10 gives lround(25.5) = 26, so 240 becomes 266 and clamps to 255; percent
    // -100 shifts by -255.
    for (int v = 0; v < 256; ++v)
        table[v] = ClampToByte(int(v + shift));
    return table;
}

ChannelTable ContrastTable(bool increase)
{
    // Distance from mid-grey scaled by 5/4 up or 4/5 down, so a step down
    // undoes a step up wherever the step up did not saturate.
    const double factor = increase ? 1.25 : 0.8;
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = ClampToByte(int(std::floor(127.5 + (v - 127.5) * factor + 0.5)));
    return table;
}

ChannelTable NegativeTable()
{
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = uchar(255 - v);
    return table;
}

void ConvertToGrey(TDibGraphic& picture, const TProgressEvent& progress)
{
    TDibGraphic grey;
    // Allocated without clearing, so the padding of each row is cleared below.
    grey.NewImageForOverwrite(picture.Width(), picture.Height(), 8);
    grey.XResolution = picture.XResolution;
    grey.YResolution = picture.YResolution;
    const TDibGraphic& source = picture;
    const int bitCount = source.BitCount();
    const int width = source.Width();
    // The grey of each palette entry, for at most 256 entries, used for indexed pictures; unused
    // slots stay 0.
    uchar paletteGrey[256] = {};
    for (int i = 0; i < source.Palette().size() && i < 256; ++i) {
        const QRgb c = source.Palette()[i];
        paletteGrey[i] = uchar(Luminance(qRed(c), qGreen(c), qBlue(c)));
    }
    uchar* dst = grey.Bits();
    ForEachBand(source.Height(), source.Stride(), progress, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar* in = source.ConstScanLine(y);
            uchar* out = dst + qsizetype(y) * grey.Stride();
            if (bitCount >= 24) {
                const int step = bitCount / 8;
                for (int x = 0; x < width; ++x, in += step)
                    out[x] = uchar(Luminance(in[2], in[1], in[0]));
            } else {
                for (int x = 0; x < width; ++x)
                    out[x] = paletteGrey[TDibGraphic::IndexAt(in, x, bitCount)];
            }
            ClearRowPadding(out, width, grey.Stride());
        }
    });
    // The source is replaced only after every row has been converted.
    picture = grey;
}

} // namespace

bool ChangePictureBrightness(TDibGraphic& picture, int percent, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    ApplyToChannels(picture, BrightnessTable(percent), progress);
    return true;
}

bool ChangePictureContrast(TDibGraphic& picture, bool increase, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    ApplyToChannels(picture, ContrastTable(increase), progress);
    return true;
}

bool MakePictureNegative(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    ApplyToChannels(picture, NegativeTable(), progress);
    return true;
}

bool ConvertPictureToGrey(TDibGraphic& picture, const TProgressEvent& progress, QString* errorText)
{
    if (!HasPicture(picture, errorText))
        return false;
    // Pictures that are already grey are left as they are.
    if (picture.IsGrey())
        ForEachBand(0, 0, progress, [](int, int) {});
    else
        ConvertToGrey(picture, progress);
    return true;
}
