#pragma once
// Pictures and comparisons shared by the picture-format tests.
#include "dibgraphic.h"
#include "graphicfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace picturekit {

// A picture of the given depth whose every pixel differs from its
// neighbours in a known way. 1 bpp gets black and white, 4 and 8 bpp get a
// colour palette unless `grey` is set (then the grey ramp).
TDibGraphic Pattern(int width, int height, int bits, bool grey = false);
// The picture a lossless round trip starts from: 101 x 67 for 24/32 bpp,
// 33 x 9 (not a whole byte wide) below; `grey` asks for the grey ramp, or
// for 1 bpp a two-colour palette that is not black and white.
TDibGraphic RoundTripSource(int bits, bool grey);
// Smooth colour gradients: what JPEG keeps well.
TDibGraphic Gradient(int width, int height, int bits = 24);

// The colour of pixel (x, y) of any depth.
QRgb ColourAt(const TDibGraphic& picture, int x, int y);

// Empty when both pictures show the same colours at every pixel, else the
// first difference.
QString ColourDifference(const TDibGraphic& a, const TDibGraphic& b);
// Empty when every pixel is within `tolerance` (per channel) of
// expected(x, y), else the first pixel that is not.
QString ColourMismatch(const TDibGraphic& picture, const std::function<QRgb(int x, int y)>& expected, int tolerance);
// The largest per-channel difference and the mean absolute difference; both
// 256 (past any tolerance) when the sizes differ or the pictures are empty.
struct Error {
    int largest = 0;
    double mean = 0;
};
Error CompareColours(const TDibGraphic& a, const TDibGraphic& b);

QByteArray SaveToBytes(const TGraphicFile& graphic);
bool LoadFromBytes(TGraphicFile& graphic, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

// Runs a program by path and returns its standard output (empty on failure).
QByteArray RunTool(const QString& program, const QStringList& arguments);
// Parses netpbm output (P4, P5 or P6, maxval up to 255) into a 32 bpp picture.
TDibGraphic ParsePnm(const QByteArray& bytes);

} // namespace picturekit
