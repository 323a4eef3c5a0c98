/*
 * Builds the test pictures (a palette pattern, round-trip sources and gradients), reads any pixel
 * back as an opaque colour through ColourAt, and compares pictures either by their first mismatch
 * or by largest and mean error. Every comparison goes through ColourAt, so pictures of different
 * depths can be compared. Byte helpers move a TGraphicFile to and from an in-memory QBuffer or a
 * file. RunTool captures a program's standard output, and ParsePnm turns that output into a 32 bpp
 * picture to check against the originals.
 */
#include "picturekit.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdlib>

namespace picturekit {

// Palette entries are spread by odd multipliers so that neighbouring indices differ in every
// channel; entry 2, for example, is (74, 232, 229). Pixels are ORed into the rows, so each byte
// must start at zero.
TDibGraphic Pattern(int width, int height, int bits, bool grey)
{
    TDibGraphic picture(width, height, bits);
    // 1 bpp and grey pictures get no palette here and keep the one the picture was created with.
    if (bits <= 8 && !grey && bits > 1) {
        QVector<QRgb> palette(1 << bits);
        for (int i = 0; i < palette.size(); ++i)
            palette[i] = qRgb((i * 37) & 255, (i * 91 + 50) & 255, (255 - i * 13) & 255);
        picture.SetPalette(palette);
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // v changes along both axes. At (1, 1) it is 7 + 13 + 1 = 21: 8 bpp stores 21 as it
            // is, and 4 bpp stores 21 & 15 = 5 in the low nibble because x is odd.
            const int v = x * 7 + y * 13 + (x * y) % 5;
            switch (bits) {
            case 1:
                // Sets every third diagonal and always the last column, so a reader that drops the
                // final partial byte of a row is caught.
                if ((x + y) % 3 == 0 || x == width - 1)
                    row[x >> 3] |= uchar(0x80 >> (x & 7));
                break;
            case 4:
                row[x >> 1] |= uchar((v & 15) << ((x & 1) ? 0 : 4));
                break;
            case 8:
                row[x] = uchar(v);
                break;
            // 24 and 32 bpp pixels are stored as B, G, R (and X set to 255), the order ColourAt
            // reads them in.
            default: {
                uchar* px = row + x * (bits / 8);
                px[0] = uchar(v);
                px[1] = uchar(x * 3);
                px[2] = uchar(255 - y * 2);
                if (bits == 32)
                    px[3] = 255;
            }
            }
        }
    }
    return picture;
}

TDibGraphic RoundTripSource(int bits, bool grey)
{
    if (bits >= 24)
        return Pattern(101, 67, bits);
    // Grey is passed on only above 1 bpp. For 1 bpp it instead selects the red and dark-blue
    // palette below, so a reader cannot assume black and white.
    TDibGraphic picture = Pattern(33, 9, bits, grey && bits > 1);
    if (bits == 1 && grey)
        picture.SetPalette({ qRgb(200, 0, 0), qRgb(0, 0, 90) });
    return picture;
}

TDibGraphic Gradient(int width, int height, int bits)
{
    TDibGraphic picture(width, height, bits);
    // Gives 1 byte per pixel for 8 bpp and 3 or 4 above; depths below 8 are not handled here.
    const int step = bits / 8;
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            uchar* px = row + x * step;
            if (bits == 8) {
                // The divisor is at least 1, so a one-pixel-wide picture gives 0 instead of
                // dividing by zero. At width 96, x = 48 gives 12240 / 95 = 128.
                px[0] = uchar(x * 255 / std::max(1, width - 1));
                continue;
            }
            px[0] = uchar(x * 255 / std::max(1, width - 1));
            px[1] = uchar(y * 255 / std::max(1, height - 1));
            // Red drifts slowly across the diagonal: x = 95, y = 0 gives 128 + 23 = 151, and x =
            // 0, y = 63 gives 128 - 15 = 113, because the division rounds toward zero.
            px[2] = uchar(128 + (x - y) / 4);
            if (bits == 32)
                px[3] = 255;
        }
    }
    return picture;
}

QRgb ColourAt(const TDibGraphic& picture, int x, int y)
{
    const uchar* row = picture.ConstScanLine(y);
    if (picture.BitCount() >= 24) {
        const uchar* px = row + x * (picture.BitCount() / 8);
        return qRgb(px[2], px[1], px[0]);
    }
    const int index = TDibGraphic::IndexAt(row, x, picture.BitCount());
    // QVector::value returns 0 for an index outside the palette, so such a pixel reads as opaque
    // black. The alpha is forced to 255 in every case, so results compare equal to qRgb colours.
    return picture.Palette().value(index) | 0xFF000000u;
}

QString ColourDifference(const TDibGraphic& a, const TDibGraphic& b)
{
    // Checked first because ColourMismatch reads b at every coordinate of a.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return QStringLiteral("size %1x%2 against %3x%4").arg(a.Width()).arg(a.Height()).arg(b.Width()).arg(b.Height());
    return ColourMismatch(
        a, [&](int x, int y) { return ColourAt(b, x, y); }, 0);
}

QString ColourMismatch(const TDibGraphic& picture, const std::function<QRgb(int x, int y)>& expected, int tolerance)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const QRgb got = ColourAt(picture, x, y), want = expected(x, y);
            // Only the worst channel counts and alpha is ignored. Pixels are scanned row by row
            // from the top, so the report names the first offender in that order.
            const int off = std::max({ std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                std::abs(qBlue(got) - qBlue(want)) });
            if (off > tolerance)
                return QStringLiteral("(%1,%2) is %3, want %4")
                    .arg(x)
                    .arg(y)
                    .arg(got & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(want & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
    return {};
}

Error CompareColours(const TDibGraphic& a, const TDibGraphic& b)
{
    Error error;
    // Pictures of different sizes, or no picture at all, match nowhere: both
    // figures are past any tolerance, so a check of either one fails.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.IsEmpty()) {
        error.largest = 256;
        error.mean = 256;
        return error;
    }
    qint64 sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const QRgb p = ColourAt(a, x, y), q = ColourAt(b, x, y);
            for (int d : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q) }) {
                error.largest = std::max(error.largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    // The mean is taken over every channel of every pixel: a 2 x 1 picture with one channel off by
    // 6 gives largest 6 and mean 6 / 6 = 1.
    error.mean = double(sum) / (3.0 * a.Width() * a.Height());
    return error;
}

QByteArray SaveToBytes(const TGraphicFile& graphic)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed save gives an empty array, which a later load treats as an empty file.
    if (!graphic.SaveToStream(buffer))
        return {};
    return buffer.data();
}

bool LoadFromBytes(TGraphicFile& graphic, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return graphic.LoadFromStream(buffer);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds. A timeout, a crash or a nonzero exit code all give empty output,
    // and standard error is discarded.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

TDibGraphic ParsePnm(const QByteArray& bytes)
{
    // Header: magic, width, height and (except P4) maxval, separated by
    // blanks, then one blank before the samples.
    int pos = 0;
    // Skips blanks and '#' comments up to the end of their line, then takes the following run of
    // non-blank bytes. At the end of the input it returns an empty token, which converts to 0.
    auto token = [&]() {
        while (pos < bytes.size() && (QChar(bytes[pos]).isSpace() || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        const int start = pos;
        while (pos < bytes.size() && !QChar(bytes[pos]).isSpace())
            ++pos;
        return bytes.mid(start, pos - start);
    };
    const QByteArray magic = token();
    const int width = token().toInt(), height = token().toInt();
    // P4 has no maxval token; 1 is used so that the range check below passes.
    const int maxval = magic == "P4" ? 1 : token().toInt();
    // Skips the single blank that ends the header; a second blank would be read as sample data.
    ++pos;
    TDibGraphic picture;
    // A missing or non-numeric maxval parses as 0 and is refused here, which returns an empty
    // picture.
    if (maxval < 1 || maxval > 255)
        return picture;
    if (!picture.NewImage(width, height, 32))
        return picture;
    // Any magic other than P4 and P5 is read as three samples a pixel. A 33-pixel P4 row takes (33
    // + 7) / 8 = 5 bytes.
    const int rowBytes = magic == "P4" ? (width + 7) / 8 : magic == "P5" ? width : width * 3;
    // Computed in 64 bits so that a large claimed size cannot overflow. Too few bytes gives an
    // empty picture rather than a partial one.
    if (bytes.size() < pos + qint64(rowBytes) * height)
        return TDibGraphic();
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const uchar*>(bytes.constData() + pos + qint64(y) * rowBytes);
        uchar* dst = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, dst += 4) {
            int r, g, b;
            if (magic == "P4") {
                r = g = b = ((src[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255; // 1 is black
            } else if (magic == "P5") {
                // Scales samples to 0..255: with maxval 15, a sample of 7 becomes 7 * 255 / 15 =
                // 119.
                r = g = b = src[x] * 255 / maxval;
            } else {
                r = src[x * 3] * 255 / maxval;
                g = src[x * 3 + 1] * 255 / maxval;
                b = src[x * 3 + 2] * 255 / maxval;
            }
            // Written as B, G, R, X to match the layout ColourAt reads.
            dst[0] = uchar(b);
            dst[1] = uchar(g);
            dst[2] = uchar(r);
            dst[3] = 255;
        }
    }
    return picture;
}

} // namespace picturekit
