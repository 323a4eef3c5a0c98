#pragma once
// Helpers shared by the picture-format tests: test pictures, pixel
// comparison, little-endian fixture building and the netpbm readers.
#include "graphicfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace formatkit {
inline const QRgb Black = qRgb(0, 0, 0);
inline const QRgb Red = qRgb(255, 0, 0);
inline const QRgb Green = qRgb(0, 255, 0);
inline const QRgb Blue = qRgb(0, 0, 255);
inline const QRgb White = qRgb(255, 255, 255);

// A picture of the given size and depth with a pattern that differs in every
// row and column, and for 1/4/8 bpp a palette that is neither grey nor in
// index order (so a reader that ignores the palette is caught).
TDibGraphic MakePicture(int width, int height, int bitCount);

// Same depth, size, palette and pixels (padding bits and the X byte ignored).
bool SamePixels(const TDibGraphic& a, const TDibGraphic& b, QString* why = nullptr);
// Same size and the same colour at every pixel, whatever the depths.
bool SameColours(const TDibGraphic& a, const TDibGraphic& b, QString* why = nullptr);
// A picture of width x height from colours given row by row, top first.
TDibGraphic FromColours(int width, int height, const QVector<QRgb>& colours);

QByteArray SaveToBytes(const TGraphicFile& graphic);
bool LoadFromBytes(TGraphicFile& graphic, const QByteArray& bytes);

// How a reader is handed a file: a buffer holding just the file, the file
// after other bytes of a longer stream (the reader starts where the stream
// stands), or a stream that cannot seek.
enum class StreamKind { WholeBuffer, AfterOtherBytes, Sequential };
bool LoadFromStreamOfKind(TGraphicFile& graphic, const QByteArray& bytes, StreamKind kind);
// A picture whose rows mix flat stretches (runs for a run-length coder)
// with changing pixels (literal stretches).
TDibGraphic MakeRunsAndLiterals(int width, int height, int bitCount);

// Runs an installed tool by path on a file and returns its standard output;
// fails the test when it cannot run or exits with an error.
QByteArray RunTool(const QString& program, const QStringList& arguments);
// A binary PPM (P6, maxval 255) as a 24 bpp picture; empty when malformed.
TDibGraphic ParsePpm(const QByteArray& ppm);

// Little-endian byte building for fixtures.
class Bytes {
public:
    Bytes& u8(int v);
    Bytes& u16(int v);
    Bytes& u32(quint32 v);
    Bytes& raw(const QByteArray& bytes);
    Bytes& zeros(int n);
    QByteArray data;
    operator QByteArray() const { return data; }
};

// Loading a fixture must give `expected`, width colours a row, top row first.
void CheckReadsAs(TGraphicFile& graphic, const QByteArray& file, int width, const QVector<QRgb>& expected);

// Loading `bytes` into a graphic that already holds a picture must fail with
// an error mentioning `fragment` and leave the old picture untouched.
void CheckRefused(TGraphicFile& graphic, const QByteArray& bytes, const QString& fragment);
} // namespace formatkit
