/*
 * Tests the picture transforms on TDibGraphic: quarter and free rotation, flips, negative, resize,
 * brightness, contrast, grey conversion, the 3 x 3 kernels and colour balance. Helpers build
 * repeatable inputs: PatternPicture is a seeded pseudo-random fill at any depth and FlatPicture is
 * one colour. Pictures are compared by pixel bytes (SamePicture), by rendered colour (ColourAt) or
 * by byte totals (ChannelSum). Most tests call the free functions directly.
 * everyTransformReportsAndKeepsCopies goes through the TImageTransform objects built by
 * MakeTransform to check progress reports, copy isolation and refusal of an empty picture.
 */
#include "colourbalance.h"
#include "imagetransforms.h"
#include "testenv.h"

#include <QThread>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A picture of the given depth filled with a fixed pseudo-random pattern;
// palette pictures get a palette of distinct colours.
TDibGraphic PatternPicture(int width, int height, int bits, quint32 seed = 1)
{
    TDibGraphic pic(width, height, bits);
    // Palette depths get a full 2^bits-entry palette computed from each index, so a changed index
    // shows up as a changed colour.
    if (bits <= 8) {
        QVector<QRgb> palette(1 << bits);
        for (int i = 0; i < palette.size(); ++i)
            palette[i] = qRgb((i * 37) & 255, (i * 91 + 20) & 255, (255 - i * 13) & 255);
        pic.SetPalette(palette);
    }
    quint32 state = seed;
    for (int y = 0; y < height; ++y) {
        uchar* row = pic.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Each pixel advances a 32-bit linear congruential state, which wraps modulo 2^32, so
            // one seed always gives the same picture. Dropping the low 8 bits avoids the low bits,
            // which repeat quickly in such generators.
            state = state * 1664525u + 1013904223u;
            const quint32 r = state >> 8;
            switch (bits) {
            case 1:
                // At 1 bpp the leftmost pixel is the top bit: x = 10 sets mask 0x20 in byte 1. The
                // fill ORs into the row, so it relies on the row bytes starting at zero.
                if (r & 1)
                    row[x >> 3] |= uchar(0x80 >> (x & 7));
                break;
            case 4:
                // At 4 bpp an even x fills the high nibble and an odd x the low nibble of byte x
                // >> 1.
                row[x >> 1] |= uchar((x & 1) ? (r & 15) : ((r & 15) << 4));
                break;
            case 8:
                row[x] = uchar(r);
                break;
            default:
                // At 24 and 32 bpp each byte takes r shifted by 5 more bits, so at 32 bpp the
                // fourth (X) byte varies too.
                for (int b = 0; b < bits / 8; ++b)
                    row[x * (bits / 8) + b] = uchar(r >> (b * 5));
            }
        }
    }
    return pic;
}

TDibGraphic FlatPicture(int width, int height, int bits, QRgb colour)
{
    // Only for 24 and 32 bpp: pixels are written as blue, green, red, and at 32 bpp the X byte is
    // set to 255.
    TDibGraphic pic(width, height, bits);
    for (int y = 0; y < height; ++y) {
        uchar* row = pic.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            uchar* p = row + x * (bits / 8);
            p[0] = uchar(qBlue(colour));
            p[1] = uchar(qGreen(colour));
            p[2] = uchar(qRed(colour));
            if (bits == 32)
                p[3] = 255;
        }
    }
    return pic;
}

// Colour of one pixel, any depth (the X byte is not part of it).
QRgb ColourAt(const TDibGraphic& pic, int x, int y)
{
    // Forces the top byte to opaque, so whatever ToQImage makes of the X byte cannot affect a
    // comparison.
    return pic.ToQImage().pixel(x, y) | 0xFF000000u;
}

// Same size, depth, palette and pixel bytes (row padding ignored).
bool SamePicture(const TDibGraphic& a, const TDibGraphic& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != b.BitCount())
        return false;
    if (a.BitCount() <= 8 && a.Palette() != b.Palette())
        return false;
    // A row's pixels may end partway into a byte. At 1 bpp, width 101 gives 12 full bytes and 5
    // bits; the mask 0xFF00 >> 5 keeps 0xF8, the top 5 bits of byte 12, so the unused low bits are
    // ignored.
    const int fullBytes = a.Width() * a.BitCount() / 8;
    const int restBits = a.Width() * a.BitCount() % 8;
    for (int y = 0; y < a.Height(); ++y) {
        const uchar* ra = a.ConstScanLine(y);
        const uchar* rb = b.ConstScanLine(y);
        if (memcmp(ra, rb, fullBytes) != 0)
            return false;
        const uchar mask = uchar(0xFF00 >> restBits);
        if (restBits && (ra[fullBytes] & mask) != (rb[fullBytes] & mask))
            return false;
    }
    return true;
}

// Sums only the pixel bytes of each row (3 per pixel at 24 bpp), never the padding after them.
int ChannelSum(const TDibGraphic& pic)
{
    int sum = 0;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width() * pic.BitCount() / 8; ++x)
            sum += pic.ConstScanLine(y)[x];
    return sum;
}

using Operation = std::function<bool(TDibGraphic&)>;

// Builds a configured transform for each name in AllTransforms. Angle 33 forces a free rotation,
// resize goes to 333 x 77 and brightness to -3 percent. Any other name, "negative" included, gives
// the negative transform.
std::unique_ptr<TImageTransform> MakeTransform(const QString& name)
{
    if (name == "rotate 90" || name == "rotate 33") {
        auto t = std::make_unique<TRotateTransform>();
        t->Angle = name == "rotate 90" ? 90 : 33;
        return t;
    }
    if (name == "flip horizontal")
        return std::make_unique<TFlipHorizontalTransform>();
    if (name == "flip vertical")
        return std::make_unique<TFlipVerticalTransform>();
    if (name == "resize") {
        auto t = std::make_unique<TResizeTransform>();
        t->Width = 333;
        t->Height = 77;
        return t;
    }
    if (name == "brightness") {
        auto t = std::make_unique<TBrightnessTransform>();
        t->SetPercent(-3);
        return t;
    }
    if (name == "contrast")
        return std::make_unique<TContrastTransform>();
    if (name == "grey")
        return std::make_unique<TConvertToGrayTransform>();
    if (name == "emboss")
        return std::make_unique<TEmbossTransform>();
    if (name == "sharpen")
        return std::make_unique<TSharpenTransform>();
    if (name == "smooth")
        return std::make_unique<TSmoothTransform>();
    return std::make_unique<TNegativeTransform>();
}

// Drives everyTransformReportsAndKeepsCopies. A name added here but not handled in MakeTransform
// would silently be tested as the negative.
const char* const AllTransforms[] = { "rotate 90", "rotate 33", "flip horizontal", "flip vertical", "resize",
    "brightness", "contrast", "grey", "emboss", "sharpen", "smooth", "negative" };

// Keeps the compiler from dropping a buffer that is only written.
void KeepWritten(QByteArray& bytes)
{
    // The empty asm takes the pointer and clobbers memory, so the compiler must assume the bytes
    // are read and cannot drop the fill as a dead store.
    asm volatile("" : : "r"(bytes.data()) : "memory");
}

} // namespace

class TestTransforms : public QObject {
    Q_OBJECT
private slots:
    // Laws that hold exactly for every depth, on an odd-sized picture.
    void lawsRestoreThePicture_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("law");
        // Five depths times seven laws give 35 rows.
        const QStringList laws = { "four quarter turns", "two horizontal flips", "two vertical flips", "two negatives",
            "180 is two 90s", "-90 is 270", "90 then -90" };
        for (int bits : { 1, 4, 8, 24, 32 })
            for (const QString& law : laws)
                QTest::addRow("%d bpp, %s", bits, qPrintable(law)) << bits << law;
    }
    void lawsRestoreThePicture()
    {
        QFETCH(int, bits);
        QFETCH(QString, law);
        // 101 x 67 is not square, and at 1 and 4 bpp its rows end partway into a byte, so both
        // sides and the partial-byte handling are exercised.
        const TDibGraphic original = PatternPicture(101, 67, bits);
        TDibGraphic pic = original;
        TDibGraphic expected = original;
        // For the two "is" laws both sides are transformed and compared; for the other laws pic
        // must return to the original.
        if (law == "four quarter turns") {
            for (int i = 0; i < 4; ++i)
                QVERIFY(RotatePicture(pic, 90));
        } else if (law == "two horizontal flips") {
            QVERIFY(FlipPictureHorizontally(pic) && FlipPictureHorizontally(pic));
        } else if (law == "two vertical flips") {
            QVERIFY(FlipPictureVertically(pic) && FlipPictureVertically(pic));
        } else if (law == "two negatives") {
            QVERIFY(MakePictureNegative(pic));
            // Checks that the first negative changed something; otherwise two no-ops would pass.
            QVERIFY(!SamePicture(pic, original));
            QVERIFY(MakePictureNegative(pic));
        } else if (law == "180 is two 90s") {
            QVERIFY(RotatePicture(pic, 180));
            QVERIFY(RotatePicture(expected, 90) && RotatePicture(expected, 90));
        } else if (law == "-90 is 270") {
            QVERIFY(RotatePicture(pic, -90));
            QVERIFY(RotatePicture(expected, 270));
        } else {
            QVERIFY(RotatePicture(pic, 90));
            QVERIFY(RotatePicture(pic, -90));
        }
        QCOMPARE(pic.BitCount(), bits);
        QVERIFY(SamePicture(pic, expected));
    }

    // Counter-clockwise: the top-right pixel lands top-left.
    void quarterTurnsSwapSidesAndMoveCorners_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("angle");
        for (int bits : { 1, 8, 24, 32 }) {
            QTest::addRow("%d bpp, 90", bits) << bits << 90.0;
            QTest::addRow("%d bpp, 270", bits) << bits << 270.0;
            QTest::addRow("%d bpp, 450", bits) << bits << 450.0;
        }
    }
    void quarterTurnsSwapSidesAndMoveCorners()
    {
        QFETCH(int, bits);
        QFETCH(double, angle);
        TDibGraphic pic = PatternPicture(101, 67, bits);
        // Unequal resolutions show that a quarter turn swaps them: the new X resolution is the old
        // Y, 150.
        pic.XResolution = 300;
        pic.YResolution = 150;
        const TDibGraphic original = pic;
        QVERIFY(RotatePicture(pic, angle));
        QCOMPARE(pic.Width(), 67);
        QCOMPARE(pic.Height(), 101);
        QCOMPARE(pic.BitCount(), bits);
        QCOMPARE(pic.XResolution, 150.0);
        // fmod(450, 360) is 90, so 450 is checked as a counter-clockwise turn and 270 as a
        // clockwise one.
        const bool ccw = std::fmod(angle, 360) == 90;
        // Samples y = 0, 25, 50, 75, 100 and x = 0, 33, 66, which include all four corners of the
        // 67 x 101 result.
        for (int y = 0; y < 101; y += 25)
            for (int x = 0; x < 67; x += 33) {
                // Counter-clockwise, new (x, y) comes from old (100 - y, x), so new (0, 0) is old
                // (100, 0), the top-right. Clockwise it comes from old (y, 66 - x), so new (0, 0)
                // is old (0, 66), the bottom-left.
                const int sx = ccw ? 100 - y : y;
                const int sy = ccw ? x : 66 - x;
                QCOMPARE(ColourAt(pic, x, y), ColourAt(original, sx, sy));
            }
        QCOMPARE(ColourAt(pic, 0, 0), ColourAt(original, ccw ? 100 : 0, ccw ? 0 : 66));
    }

    // Free rotation turns the same way as the quarter turn and fills the
    // uncovered corners with the background.
    void freeRotationFollowsTheQuarterTurn()
    {
        TDibGraphic pic(80, 60, 24);
        // Quadrant index is (y >= 30) * 2 + (x >= 40): red top-left, green top-right, blue
        // bottom-left, yellow bottom-right.
        const QRgb quadrant[4] = { qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0) };
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const QRgb c = quadrant[(y >= 30) * 2 + (x >= 40)];
                uchar* p = pic.ScanLine(y) + x * 3;
                p[0] = uchar(qBlue(c));
                p[1] = uchar(qGreen(c));
                p[2] = uchar(qRed(c));
            }
        TDibGraphic exact = pic, nearly = pic;
        QVERIFY(RotatePicture(exact, 90));
        QVERIFY(RotatePicture(nearly, 89.5, qRgb(1, 2, 3)));
        // The bounding box is ceil(80 |cos 89.5| + 60 |sin 89.5|) = ceil(0.70 + 60.00) = 61 wide
        // and ceil(80.00 + 0.52) = 81 high.
        QCOMPARE(nearly.Width(), 61);
        QCOMPARE(nearly.Height(), 81);
        // The points are the quadrant centres of the 60 x 80 exact turn, far enough from the edges
        // that half a degree cannot change their colour.
        for (const QPoint& p : { QPoint(15, 20), QPoint(45, 20), QPoint(15, 60), QPoint(45, 60) })
            QCOMPARE(ColourAt(nearly, p.x(), p.y()), ColourAt(exact, p.x(), p.y()));

        TDibGraphic tilted = pic;
        QVERIFY(RotatePicture(tilted, 45, qRgb(1, 2, 3)));
        // After 45 degrees, the corners of the bounding box lie outside the source and must be the
        // requested background.
        QCOMPARE(ColourAt(tilted, 0, 0), qRgb(1, 2, 3));
        QCOMPARE(ColourAt(tilted, tilted.Width() - 1, tilted.Height() - 1), qRgb(1, 2, 3));
    }

    void freeRotationBoundingSize_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QSize>("size");
        // ceil(|w cos| + |h sin|) x ceil(|w sin| + |h cos|) for 100 x 50
        QTest::newRow("45") << 24 << 45.0 << QSize(107, 107);
        QTest::newRow("-45") << 24 << -45.0 << QSize(107, 107);
        // For 30 degrees: 86.6 + 25 = 111.6 rounds up to 112, and 50 + 43.3 = 93.3 rounds up to
        // 94.
        QTest::newRow("30") << 24 << 30.0 << QSize(112, 94);
        QTest::newRow("135 on 32 bpp") << 32 << 135.0 << QSize(107, 107);
        QTest::newRow("45 on 8 bpp colour") << 8 << 45.0 << QSize(107, 107);
        QTest::newRow("45 on 1 bpp") << 1 << 45.0 << QSize(107, 107);
        QTest::newRow("720 leaves it") << 24 << 720.0 << QSize(100, 50);
    }
    void freeRotationBoundingSize()
    {
        QFETCH(int, bits);
        QFETCH(double, angle);
        QFETCH(QSize, size);
        TDibGraphic pic = PatternPicture(100, 50, bits);
        QVERIFY(RotatePicture(pic, angle));
        QCOMPARE(QSize(pic.Width(), pic.Height()), size);
        // 32 bpp stays 32 and 24 stays 24. A whole number of turns (720) keeps any depth;
        // otherwise 1 and 8 bpp come back as 24 bpp.
        QCOMPARE(pic.BitCount(), bits == 32 ? 32 : (bits == 24 || angle == 720.0) ? bits : 24);
    }

    void greyStaysGreyThroughResamplingTransforms()
    {
        TDibGraphic grey = PatternPicture(40, 30, 8);
        // The transforms in the loop resample or filter, so they must keep a grey-palette picture
        // grey rather than turn it into colour.
        grey.SetGreyPalette();
        for (const Operation& op : { Operation([](TDibGraphic& p) { return RotatePicture(p, 20); }),
                 Operation([](TDibGraphic& p) { return ResizePicture(p, 17, 45); }),
                 Operation([](TDibGraphic& p) { return SharpenPicture(p); }),
                 Operation([](TDibGraphic& p) { return ChangePictureBrightness(p, 10); }) }) {
            TDibGraphic pic = grey;
            QVERIFY(op(pic));
            QVERIFY(pic.IsGrey());
        }
    }

    void brightnessShiftsAndClamps_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        // The rows match a shift of percent x 255 / 100, rounded: 3 percent is 7.65, so 8.
        QTest::newRow("+3 adds 8") << 3 << 100 << 108;
        QTest::newRow("-3 takes 8") << -3 << 100 << 92;
        QTest::newRow("0 keeps") << 0 << 100 << 100;
        QTest::newRow("clamps at 255") << 50 << 250 << 255;
        QTest::newRow("clamps at 0") << -50 << 5 << 0;
        QTest::newRow("+100 is white") << 100 << 0 << 255;
        QTest::newRow("far beyond -100 is black") << -100000 << 255 << 0;
    }
    void brightnessShiftsAndClamps()
    {
        QFETCH(int, percent);
        QFETCH(int, value);
        QFETCH(int, expected);
        // At 24 and 32 bpp the shift applies to the pixels; the 8 bpp case below expects it on the
        // palette.
        for (int bits : { 24, 32 }) {
            TDibGraphic pic = FlatPicture(3, 2, bits, qRgb(value, value, value));
            QVERIFY(ChangePictureBrightness(pic, percent));
            QCOMPARE(ColourAt(pic, 2, 1), qRgb(expected, expected, expected));
        }
        TDibGraphic palette(2, 1, 8);
        palette.SetPalette({ qRgb(value, 0, 0), qRgb(0, value, 255) });
        // Pixel 1 uses index 1, and the test expects that index to stay 1: only palette entry
        // colours may change, not pixel bytes.
        palette.ScanLine(0)[1] = 1;
        QVERIFY(ChangePictureBrightness(palette, percent));
        QCOMPARE(palette.BitCount(), 8);
        QCOMPARE(palette.ConstScanLine(0)[1], uchar(1));
        QCOMPARE(qRed(palette.Palette()[0]), expected);
    }

    void brightnessIsMonotone()
    {
        TDibGraphic ramp(256, 1, 24);
        for (int x = 0; x < 256; ++x)
            memset(ramp.ScanLine(0) + x * 3, x, 3);
        // previous starts empty, so the first percent skips the cross-step check. Each later step
        // must be at least as bright as the one before at every x, and each row must stay
        // non-decreasing.
        TDibGraphic previous;
        for (int percent = -60; percent <= 60; percent += 20) {
            TDibGraphic pic = ramp;
            QVERIFY(ChangePictureBrightness(pic, percent));
            const uchar* row = pic.ConstScanLine(0);
            for (int x = 1; x < 256; ++x)
                QVERIFY(row[x * 3] >= row[(x - 1) * 3]);
            if (!previous.IsEmpty())
                for (int x = 0; x < 256; ++x)
                    QVERIFY(row[x * 3] >= previous.ConstScanLine(0)[x * 3]);
            previous = pic;
        }
    }

    void contrastMovesAwayFromMidGreyAndBack()
    {
        TDibGraphic ramp(256, 1, 32);
        // Filling all 4 bytes sets the X byte to v as well, so the X byte can be checked against
        // its position.
        for (int x = 0; x < 256; ++x)
            memset(ramp.ScanLine(0) + x * 4, x, 4);
        TDibGraphic up = ramp;
        QVERIFY(ChangePictureContrast(up, true));
        TDibGraphic down = ramp;
        QVERIFY(ChangePictureContrast(down, false));
        for (int v = 0; v < 256; ++v) {
            // |2v - 255| is twice the distance from mid-grey 127.5. For v = 30 it is 195; the
            // raised value 6 gives |12 - 255| = 243, which is farther.
            const int distance = std::abs(v * 2 - 255);
            const int upValue = up.ConstScanLine(0)[v * 4];
            const int downValue = down.ConstScanLine(0)[v * 4];
            QVERIFY2(std::abs(upValue * 2 - 255) >= distance, qPrintable(QString::number(v)));
            QVERIFY2(std::abs(downValue * 2 - 255) <= distance, qPrintable(QString::number(v)));
            QCOMPARE(up.ConstScanLine(0)[v * 4 + 3], uchar(v)); // X untouched
        }
        // Fixed points of the raised curve: 30 drops to 6 and 230 saturates at 255.
        QCOMPARE(int(up.ConstScanLine(0)[30 * 4]), 6);
        QCOMPARE(int(up.ConstScanLine(0)[230 * 4]), 255);
        // A step down after a step up returns unsaturated values to within 1.
        QVERIFY(ChangePictureContrast(up, false));
        for (int v = 30; v < 226; ++v)
            QVERIFY(std::abs(up.ConstScanLine(0)[v * 4] - v) <= 1);
    }

    void greyUsesLuminanceWeights_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("grey");
        // (77 R + 150 G + 29 B + 128) >> 8
        for (int bits : { 1, 8, 24, 32 }) {
            QTest::addRow("%d bpp red", bits) << bits << qRgb(255, 0, 0) << 77;
            // 150 x 255 + 128 = 38378, and 38378 >> 8 = 149.
            QTest::addRow("%d bpp green", bits) << bits << qRgb(0, 255, 0) << 149;
            QTest::addRow("%d bpp blue", bits) << bits << qRgb(0, 0, 255) << 29;
            QTest::addRow("%d bpp white", bits) << bits << qRgb(255, 255, 255) << 255;
            // 77 x 10 + 150 x 200 + 29 x 90 + 128 = 33508, and 33508 >> 8 = 130.
            QTest::addRow("%d bpp mix", bits) << bits << qRgb(10, 200, 90) << 130;
        }
    }
    void greyUsesLuminanceWeights()
    {
        QFETCH(int, bits);
        QFETCH(QRgb, colour);
        QFETCH(int, grey);
        TDibGraphic pic;
        // Every palette entry holds the colour, so any pixel index shows it. Whatever the input
        // depth, the result must be 8 bpp grey; the last pixel (8, 1) is checked.
        if (bits <= 8) {
            pic.NewImage(9, 2, bits);
            pic.SetPalette(QVector<QRgb>(1 << bits, colour));
        } else {
            pic = FlatPicture(9, 2, bits, colour);
        }
        QVERIFY(ConvertPictureToGrey(pic));
        QCOMPARE(pic.BitCount(), 8);
        QVERIFY(pic.IsGrey());
        QCOMPARE(int(pic.ConstScanLine(1)[8]), grey);
    }

    // One bright pixel in a flat 5 x 5 picture.
    void kernelsOnABrightPixel()
    {
        TDibGraphic spot = FlatPicture(5, 5, 24, qRgb(100, 100, 100));
        memset(spot.ScanLine(2) + 2 * 3, 120, 3);
        // Reads the green byte; all three channels hold the same value.
        auto value = [](const TDibGraphic& p, int x, int y) { return int(p.ConstScanLine(y)[x * 3 + 1]); };

        TDibGraphic smooth = spot;
        QVERIFY(SmoothPicture(smooth));
        QCOMPARE(value(smooth, 2, 2), 105); // (4*120 + 12*100 + 8) / 16
        // The smooth values match weights 4 centre, 2 edge, 1 corner over 16. At (2, 1) the spot
        // is an edge neighbour: (2 x 120 + 14 x 100 + 8) / 16 = 103. At (1, 1) it is a corner:
        // (120 + 1500 + 8) / 16 = 101.
        QCOMPARE(value(smooth, 2, 1), 103);
        QCOMPARE(value(smooth, 1, 1), 101);
        QCOMPARE(value(smooth, 0, 0), 100);

        TDibGraphic sharp = spot;
        QVERIFY(SharpenPicture(sharp));
        // The sharpen values match 5 times the centre minus the four edge neighbours: 600 - 400 =
        // 200 at the spot and 500 - 420 = 80 beside it. (1, 1) touches the spot only diagonally,
        // so it stays 100.
        QCOMPARE(value(sharp, 2, 2), 200);
        QCOMPARE(value(sharp, 3, 2), 80);
        QCOMPARE(value(sharp, 1, 1), 100);
        // The spot gains 100 and each of its four edge neighbours loses 20, so the total is
        // unchanged.
        QCOMPARE(ChannelSum(sharp), ChannelSum(spot));
    }

    void embossOfAFlatPictureIsFlat_data()
    {
        QTest::addColumn<int>("bits");
        QTest::newRow("24 bpp") << 24;
        QTest::newRow("32 bpp") << 32;
        QTest::newRow("8 bpp grey") << 8;
        // A negative depth marks the single-row case: a 24 bpp picture one row high.
        QTest::newRow("one row") << -24;
    }
    void embossOfAFlatPictureIsFlat()
    {
        QFETCH(int, bits);
        TDibGraphic pic;
        if (bits == 8) {
            pic.NewImage(7, 6, 8);
            // Filling ByteCount sets the row padding to 50 as well as the pixels.
            memset(pic.Bits(), 50, pic.ByteCount());
        } else {
            pic = FlatPicture(7, bits < 0 ? 1 : 6, std::abs(bits), qRgb(40, 90, 200));
        }
        QVERIFY(EmbossPicture(pic));
        // A flat input must give one colour everywhere, border pixels included.
        const QRgb first = ColourAt(pic, 0, 0);
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x)
                QCOMPARE(ColourAt(pic, x, y), first);
    }

    // Large pictures run in bands on several threads: a band must read its
    // neighbours' rows as they were, so the result may not depend on where
    // the bands fall. Flipping moves every band edge.
    void kernelsDoNotDependOnBands_data()
    {
        QTest::addColumn<QString>("kernel");
        QTest::newRow("sharpen") << "sharpen";
        QTest::newRow("smooth") << "smooth";
    }
    void kernelsDoNotDependOnBands()
    {
        QFETCH(QString, kernel);
        // Both functions must have the same type for the conditional to give a single function
        // pointer.
        const auto apply = kernel == "sharpen" ? &SharpenPicture : &SmoothPicture;
        // 1333 rows of 600 pixels is large enough to be split into bands, per the comment above.
        // Flipping before and after moves every band edge to a different image row.
        const TDibGraphic original = PatternPicture(600, 1333, 24, 7);
        TDibGraphic direct = original;
        // A call through a function pointer cannot use default arguments, so the trailing
        // arguments are written out.
        QVERIFY(apply(direct, {}, nullptr));
        TDibGraphic flipped = original;
        FlipPictureVertically(flipped);
        QVERIFY(apply(flipped, {}, nullptr));
        FlipPictureVertically(flipped);
        QVERIFY(SamePicture(direct, flipped));
    }

    void kernelsKeepTheXByte()
    {
        TDibGraphic pic = PatternPicture(9, 9, 32);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                pic.ScanLine(y)[x * 4 + 3] = uchar(x + y);
        for (auto apply : { &SharpenPicture, &SmoothPicture, &EmbossPicture }) {
            TDibGraphic p = pic;
            QVERIFY(apply(p, {}, nullptr));
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x)
                    QCOMPARE(int(p.ConstScanLine(y)[x * 4 + 3]), x + y);
        }
    }

    void resizeGivesExactSizes_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("bits");
        QTest::newRow("half") << QSize(100, 60) << QSize(50, 30) << 24;
        QTest::newRow("odd shrink") << QSize(101, 67) << QSize(37, 23) << 24;
        QTest::newRow("to 1x1") << QSize(101, 67) << QSize(1, 1) << 32;
        QTest::newRow("upscale") << QSize(10, 7) << QSize(33, 29) << 24;
        QTest::newRow("1x1 up") << QSize(1, 1) << QSize(5, 4) << 24;
        QTest::newRow("wide and flat") << QSize(40, 40) << QSize(300, 3) << 32;
        QTest::newRow("from 1 bpp") << QSize(64, 64) << QSize(20, 20) << 1;
    }
    void resizeGivesExactSizes()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(int, bits);
        TDibGraphic pic;
        const QRgb colour = qRgb(13, 140, 251);
        if (bits == 1) {
            pic.NewImage(from.width(), from.height(), 1);
            // Both palette entries hold the colour, so the source is flat whatever the pixel bits
            // are.
            pic.SetPalette({ colour, colour });
        } else {
            pic = FlatPicture(from.width(), from.height(), bits, colour);
        }
        QVERIFY(ResizePicture(pic, to.width(), to.height()));
        QCOMPARE(QSize(pic.Width(), pic.Height()), to);
        // Weights sum to one: a flat picture stays exactly flat.
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x)
                QCOMPARE(ColourAt(pic, x, y), colour);
    }

    void resizeAveragesAndInterpolates()
    {
        TDibGraphic halves = FlatPicture(10, 4, 24, qRgb(0, 0, 0));
        for (int y = 0; y < 4; ++y)
            memset(halves.ScanLine(y) + 15, 200, 15);
        TDibGraphic one = halves;
        QVERIFY(ResizePicture(one, 1, 1));
        QCOMPARE(ColourAt(one, 0, 0), qRgb(100, 100, 100));
        TDibGraphic three = halves;
        QVERIFY(ResizePicture(three, 3, 1)); // the middle pixel covers 1/3 white
        QCOMPARE(qRed(ColourAt(three, 1, 0)), 100);
        // The last of three outputs spans source pixels 6.67 to 10, all at 200.
        QCOMPARE(qRed(ColourAt(three, 2, 0)), 200);

        TDibGraphic ramp(4, 1, 24);
        for (int x = 0; x < 4; ++x)
            memset(ramp.ScanLine(0) + x * 3, x * 80, 3);
        QVERIFY(ResizePicture(ramp, 16, 3));
        for (int x = 1; x < 16; ++x)
            QVERIFY(qRed(ColourAt(ramp, x, 1)) >= qRed(ColourAt(ramp, x - 1, 1)));
        QCOMPARE(qRed(ColourAt(ramp, 0, 0)), 0);
        QCOMPARE(qRed(ColourAt(ramp, 15, 2)), 240);
    }

    // New pictures are filled row by row without zeroing first; the bytes
    // after each row's pixels must still be zero, since writers save them.
    void newPicturesHaveZeroRowPadding_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("quarter turn") << "rotate 90";
        QTest::newRow("free rotation") << "rotate 10";
        QTest::newRow("resize") << "resize";
        QTest::newRow("grey") << "grey";
    }
    void newPicturesHaveZeroRowPadding()
    {
        QFETCH(QString, operation);
        // Widths 13 to 32 and output sizes that change each round give different amounts of
        // padding per row.
        for (int round = 0; round < 20; ++round) {
            {
                QByteArray dirt(4096 + round * 64, char(0xAA)); // freed memory for the next picture
                KeepWritten(dirt);
            }
            TDibGraphic pic = PatternPicture(13 + round, 11, 24);
            if (operation == "rotate 90")
                QVERIFY(RotatePicture(pic, 90));
            else if (operation == "rotate 10")
                QVERIFY(RotatePicture(pic, 10));
            else if (operation == "resize")
                QVERIFY(ResizePicture(pic, 7 + round, 9));
            else
                QVERIFY(ConvertPictureToGrey(pic));
            // Bytes from the end of the pixels up to Stride are padding and must be zero.
            const int used = pic.Width() * pic.BitCount() / 8;
            for (int y = 0; y < pic.Height(); ++y)
                for (int i = used; i < pic.Stride(); ++i)
                    QCOMPARE(int(pic.ConstScanLine(y)[i]), 0);
        }
    }

    // Bad requests fail with a message and leave the picture alone.
    void refusalsLeaveThePicture_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("resize to zero width") << "resize 0x5";
        QTest::newRow("resize beyond the limit") << "resize 30001x5";
        QTest::newRow("rotation too large") << "rotate long";
        QTest::newRow("angle not a number") << "rotate nan";
    }
    void refusalsLeaveThePicture()
    {
        QFETCH(QString, request);
        // The long rotation starts from a 30000 x 2 picture; the other requests use 20 x 10.
        TDibGraphic pic = PatternPicture(request == "rotate long" ? 30000 : 20, request == "rotate long" ? 2 : 10, 24);
        const TDibGraphic before = pic;
        QString error;
        bool ok = true;
        if (request == "resize 0x5")
            ok = ResizePicture(pic, 0, 5, {}, &error);
        else if (request == "resize 30001x5")
            ok = ResizePicture(pic, 30001, 5, {}, &error);
        else if (request == "rotate long")
            ok = RotatePicture(pic, 45, qRgb(0, 0, 0), {}, &error);
        else
            ok = RotatePicture(pic, std::nan(""), qRgb(0, 0, 0), {}, &error);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        // Sharing pixel storage with the copy taken before is a stronger check than equal bytes:
        // it means the failed call neither wrote to pic nor replaced its pixels.
        QVERIFY(pic.SharesPixelsWith(before));
    }

    // Every transform: progress from 0 rising to 100 on the calling thread,
    // a copy taken before stays as it was, and an empty picture is refused.
    void everyTransformReportsAndKeepsCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bits");
        for (const char* name : AllTransforms) {
            // Large runs use 900 x 700 at 24 bpp; small runs use 31 x 9 at 1 bpp.
            QTest::addRow("%s, large 24 bpp", name) << QString(name) << 24;
            QTest::addRow("%s, small 1 bpp", name) << QString(name) << 1;
        }
    }
    void everyTransformReportsAndKeepsCopies()
    {
        QFETCH(QString, name);
        QFETCH(int, bits);
        const bool large = bits == 24;
        TDibGraphic pic = PatternPicture(large ? 900 : 31, large ? 700 : 9, bits);
        const TDibGraphic copy = pic;
        // Built from the same seed but independently of pic, so comparing copy with it catches any
        // write that reached the copy through pic.
        const TDibGraphic untouched = PatternPicture(pic.Width(), pic.Height(), bits);

        auto transform = MakeTransform(name);
        QList<int> reports;
        bool otherThread = false;
        // Records each report and flags any call made off the test object's thread.
        transform->OnProgress = [&](int percent) {
            reports << percent;
            otherThread |= QThread::currentThread() != thread();
        };
        QVERIFY(transform->ApplyTransform(pic));
        QVERIFY(transform->ErrorText().isEmpty());
        QVERIFY(!otherThread);
        QVERIFY(reports.size() >= 2);
        QCOMPARE(reports.first(), 0);
        QCOMPARE(reports.last(), 100);
        for (int i = 1; i < reports.size(); ++i)
            QVERIFY(reports[i] >= reports[i - 1]);
        QVERIFY(SamePicture(copy, untouched));

        TDibGraphic empty;
        // The same transform object is reused: its error text was empty after the successful call
        // and must be set after this refusal.
        QVERIFY(!transform->ApplyTransform(empty));
        QVERIFY(!transform->ErrorText().isEmpty());
        QVERIFY(empty.IsEmpty());
    }

    void colourBalanceTables_data()
    {
        QTest::addColumn<float>("gamma");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        // Each row's gamma is a single channel's gamma from the Sepia sets or a plain value, and
        // the expected entry is checked directly.
        const float red1 = Sepia1Gammas.Red, blue1 = Sepia1Gammas.Blue;
        QTest::newRow("sepia1 red 0") << red1 << 0 << 1;
        QTest::newRow("sepia1 red 1") << red1 << 1 << 4;
        QTest::newRow("sepia1 red 64") << red1 << 64 << 91;
        QTest::newRow("sepia1 red 128") << red1 << 128 << 153;
        QTest::newRow("sepia1 red 192") << red1 << 192 << 207;
        QTest::newRow("sepia1 red 254") << red1 << 254 << 255;
        QTest::newRow("sepia1 blue 0") << blue1 << 0 << 1;
        QTest::newRow("sepia1 blue 64") << blue1 << 64 << 41;
        QTest::newRow("sepia1 blue 128") << blue1 << 128 << 102;
        QTest::newRow("sepia1 blue 192") << blue1 << 192 << 175;
        QTest::newRow("sepia1 blue 254") << blue1 << 254 << 254;
        QTest::newRow("sepia2 red 128") << Sepia2Gammas.Red << 128 << 91;
        QTest::newRow("sepia2 green 128") << Sepia2Gammas.Green << 128 << 85;
        QTest::newRow("sepia2 blue 128") << Sepia2Gammas.Blue << 128 << 43;
        // Adds an entry-0 row expecting 1 for each non-zero gamma of both sepia sets; zero gammas
        // are skipped.
        for (const int g : { 1, 2 }) {
            const TColourGammas sepia = g == 1 ? Sepia1Gammas : Sepia2Gammas;
            for (float gamma : { sepia.Red, sepia.Green, sepia.Blue })
                if (gamma != 0)
                    QTest::addRow("sepia%d gamma %g entry 0", g, gamma) << gamma << 0 << 1;
        }
        QTest::newRow("negative gamma 1") << -0.5f << 1 << 255;
        QTest::newRow("negative gamma 200") << -0.5f << 200 << 255;
        // With a negative gamma, entry 0 is 1 and the other entries checked are 255.
        QTest::newRow("negative gamma 0") << -0.5f << 0 << 1;
        // Small gammas give entries of 128 and above, read as negative bytes:
        // 201 / 194 is -55 / -62 = 0; 133 / 121 is -123 / 121 = -1, kept as 255.
        QTest::newRow("both entries negative") << 0.05f << 0 << 0;
        QTest::newRow("negative quotient") << 0.135f << 0 << 255;
        // So large that entry 1 vanishes: no division, black stays black.
        QTest::newRow("huge gamma 0") << 3000.0f << 0 << 0;
        QTest::newRow("huge gamma 1") << 3000.0f << 1 << 0;
        QTest::newRow("huge gamma 255") << 3000.0f << 255 << 255;
        // A NaN gamma gives 0 at entry 0.
        QTest::newRow("not a number 0") << std::nanf("") << 0 << 0;
    }
    void colourBalanceTables()
    {
        QFETCH(float, gamma);
        QFETCH(int, index);
        QFETCH(int, value);
        QCOMPARE(int(ColourBalanceTable(gamma)[index]), value);
    }

    void colourBalancePixels_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<float>("red");
        QTest::addColumn<float>("green");
        QTest::addColumn<float>("blue");
        QTest::addColumn<QRgb>("expected");
        const TColourGammas s1 = Sepia1Gammas, s2 = Sepia2Gammas;
        QTest::newRow("mid-grey sepia1") << qRgb(128, 128, 128) << s1.Red << s1.Green << s1.Blue << qRgb(153, 128, 102);
        QTest::newRow("white sepia1") << qRgb(255, 255, 255) << s1.Red << s1.Green << s1.Blue << qRgb(255, 255, 255);
        QTest::newRow("white sepia2") << qRgb(255, 255, 255) << s2.Red << s2.Green << s2.Blue << qRgb(255, 255, 255);
        QTest::newRow("black sepia1") << qRgb(0, 0, 0) << s1.Red << s1.Green << s1.Blue << qRgb(1, 0, 1);
        QTest::newRow("black sepia2") << qRgb(0, 0, 0) << s2.Red << s2.Green << s2.Blue << qRgb(1, 1, 1);
        // 130 is the same weighted grey that the mix row of greyUsesLuminanceWeights expects for
        // this colour.
        QTest::newRow("gammas 0 give grey") << qRgb(10, 200, 90) << 0.f << 0.f << 0.f << qRgb(130, 130, 130);
        QTest::newRow("negative gamma") << qRgb(10, 200, 90) << -1.f << 0.f << 0.f << qRgb(255, 130, 130);
        // On black, the negative-gamma red channel becomes 1, matching entry 0 of a negative-gamma
        // table.
        QTest::newRow("negative gamma on black") << qRgb(0, 0, 0) << -1.f << 0.f << 0.f << qRgb(1, 0, 0);
        QTest::newRow("huge gamma on black") << qRgb(0, 0, 0) << 5000.f << 0.f << 0.f << qRgb(0, 0, 0);
    }
    void colourBalancePixels()
    {
        QFETCH(QRgb, pixel);
        QFETCH(float, red);
        QFETCH(float, green);
        QFETCH(float, blue);
        QFETCH(QRgb, expected);
        TDibGraphic pic = FlatPicture(3, 2, 32, pixel);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                pic.ScanLine(y)[x * 4 + 3] = uchar(17 * x + y);
        ColourBalance(pic, red, green, blue);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                QCOMPARE(ColourAt(pic, x, y), expected);
                QCOMPARE(int(pic.ConstScanLine(y)[x * 4 + 3]), 17 * x + y);
            }
    }

    void colourBalanceMakes32BitsFromAnyDepth()
    {
        TDibGraphic pic(4, 3, 8);
        pic.SetPalette(QVector<QRgb>(256, qRgb(128, 128, 128)));
        const TDibGraphic copy = pic;
        // The 8 bpp palette picture comes back at 32 bpp. Mid-grey gives the same (153, 128, 102)
        // as the 32 bpp sepia1 row, and the copy taken before stays 8 bpp.
        ColourBalance(pic, Sepia1Gammas);
        QCOMPARE(pic.BitCount(), 32);
        QCOMPARE(ColourAt(pic, 3, 2), qRgb(153, 128, 102));
        QCOMPARE(copy.BitCount(), 8);
    }
};

MORVELL_TEST_MAIN(TestTransforms)
#include "test_transforms.moc"
