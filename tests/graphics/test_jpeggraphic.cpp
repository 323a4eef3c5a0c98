/*
 * Tests the JPEG reader, writer and lossless file transforms. Reference files come either from
 * libjpeg directly (makeWithLibjpeg) or from TJpegGraphic through encode, and are read back
 * through decode or decodeFile. turnedClockwise and topLeft build in-memory pictures to compare
 * transformed files against. The file tests share one temporary folder, m_dir, and each test
 * writes its own file names inside it.
 */
#include "jpeggraphic.h"
#include "jpegtransform.h"
#include "picturekit.h"
#include "testenv.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>

using namespace picturekit;

namespace {

// Each value changes one libjpeg setting in makeWithLibjpeg; AdobeCmyk, AdobeYcck and PlainCmyk
// all write four components.
enum class Variant { Baseline, Progressive, Grey, AdobeCmyk, AdobeYcck, PlainCmyk, DotsPerCm };

// Writes a JPEG with libjpeg itself: left half red, right half blue (grey
// files: dark left, light right), 64 x 32.
QByteArray makeWithLibjpeg(Variant variant)
{
    const int width = 64, height = 32;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // jpeg_mem_dest allocates the output buffer itself and sets size only once compression
    // finishes, so output and size are read after jpeg_finish_compress.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = width;
    info.image_height = height;
    const bool cmyk = variant == Variant::AdobeCmyk || variant == Variant::AdobeYcck || variant == Variant::PlainCmyk;
    const bool grey = variant == Variant::Grey;
    // Components per pixel set the byte step in the row loop below: 4 for CMYK, 1 for grey, 3 for
    // RGB.
    info.input_components = cmyk ? 4 : grey ? 1 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults picks the stored colour space from in_color_space, so both must be set
    // first; the quality and colour-space overrides must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (variant == Variant::AdobeYcck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    // Without the Adobe marker the inks are written uninverted (see inverted below).
    if (variant == Variant::PlainCmyk)
        info.write_Adobe_marker = FALSE;
    if (variant == Variant::Progressive)
        jpeg_simple_progression(&info);
    // Unit 2 is dots per centimetre, so 100 per cm reads back as 254 dpi; only X is checked, Y
    // differs to show the two are kept apart.
    info.density_unit = variant == Variant::DotsPerCm ? 2 : 1;
    info.X_density = variant == Variant::DotsPerCm ? 100 : 300;
    info.Y_density = variant == Variant::DotsPerCm ? 50 : 300;
    jpeg_start_compress(&info, TRUE);
    // Sized for four components, the most any variant writes.
    std::vector<uchar> row(size_t(width) * 4);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            // For example x = 10 in an RGB file starts at byte 30.
            uchar* px = row.data() + x * info.input_components;
            if (grey) {
                px[0] = left ? 40 : 200;
            } else if (cmyk) {
                // Ink amounts: red = M+Y, blue = C+M; Adobe files store them inverted.
                const uchar ink[4] = { uchar(left ? 0 : 255), 255, uchar(left ? 255 : 0), 0 };
                // Adobe files store 255 minus the ink, e.g. full magenta 255 is written as 0.
                const bool inverted = variant != Variant::PlainCmyk;
                for (int i = 0; i < 4; ++i)
                    px[i] = inverted ? uchar(255 - ink[i]) : ink[i];
            } else {
                px[0] = left ? 255 : 0;
                px[1] = 0;
                px[2] = left ? 0 : 255;
            }
        }
        JSAMPROW rows[1] = { row.data() };
        // Each call writes one row and advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied before std::free releases the libjpeg-allocated buffer.
    QByteArray bytes(reinterpret_cast<const char*>(output), qsizetype(size));
    std::free(output);
    return bytes;
}

// A palette picture whose colours change smoothly across it.
TDibGraphic paletteGradient(int width, int height, int bits, bool grey)
{
    TDibGraphic picture = Pattern(width, height, bits, grey);
    // n is the palette size, e.g. 16 for 4 bits.
    const int n = 1 << bits;
    // Grey and 1-bit pictures keep the palette Pattern gave them; only colour palettes get the
    // red-to-green ramp, e.g. n = 16, i = 15 gives qRgb(255, 0, 128).
    if (!grey && bits > 1) {
        QVector<QRgb> palette(n);
        for (int i = 0; i < n; ++i)
            palette[i] = qRgb(i * 255 / (n - 1), 255 - i * 255 / (n - 1), 128);
        picture.SetPalette(palette);
    }
    if (bits == 1)
        return picture; // black and white stays sharp
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.ScanLine(y);
        // Clearing the whole stride matters because 4-bit pixels are ORed into their byte below.
        std::memset(row, 0, size_t(picture.Stride()));
        for (int x = 0; x < width; ++x) {
            // Spreads x over all indices: with width 101 and n = 16, x = 0 gives 0, x = 50 gives
            // 7, x = 100 gives 15.
            const int index = x * (n - 1) / (width - 1);
            if (bits == 8)
                row[x] = uchar(index);
            else
                row[x >> 1] |= uchar(index << ((x & 1) ? 0 : 4));
        }
    }
    return picture;
}

QByteArray encode(const TDibGraphic& picture, int quality)
{
    TJpegGraphic jpeg;
    jpeg.AssignPicture(picture);
    jpeg.Quality = quality;
    return SaveToBytes(jpeg);
}

TDibGraphic decode(const QByteArray& bytes)
{
    TJpegGraphic jpeg;
    // On failure only a warning is printed; the caller still gets whatever picture the graphic
    // holds.
    if (!LoadFromBytes(jpeg, bytes))
        qWarning() << jpeg.ErrorText();
    return jpeg.Picture();
}

TDibGraphic decodeFile(const QString& path)
{
    TJpegGraphic jpeg;
    jpeg.LoadFromFile(path);
    return jpeg.Picture();
}

// Turns a picture a quarter clockwise in memory.
TDibGraphic turnedClockwise(const TDibGraphic& p)
{
    // Width and height swap: a 96 x 64 source gives a 64 x 96 result.
    TDibGraphic out(p.Height(), p.Width(), 24);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            // Output pixel (x, y) takes source column y from the bottom up, e.g. output x = 0
            // reads source row Height - 1.
            const QRgb c = ColourAt(p, y, p.Height() - 1 - x);
            uchar* px = out.ScanLine(y) + x * 3;
            // Bytes are stored blue, green, red.
            px[0] = uchar(qBlue(c));
            px[1] = uchar(qGreen(c));
            px[2] = uchar(qRed(c));
        }
    return out;
}

TDibGraphic topLeft(const TDibGraphic& p, int width, int height)
{
    TDibGraphic out(width, height, 24);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.ScanLine(y), p.ConstScanLine(y), size_t(width) * 3);
    return out;
}

} // namespace

class TestJpegGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Initialised from m_dir, which is declared first and so already exists.
    const QString m_folder = m_dir.path();

private slots:

    void roundTripsEveryDepth_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("readBits");
        // readBits is the depth read back: colour palettes widen to 24, grey and 1-bit pictures
        // become 8-bit grey.
        QTest::newRow("24 bpp 101 x 67") << 24 << false << 24;
        QTest::newRow("32 bpp is written without X") << 32 << false << 24;
        QTest::newRow("grey 8 bpp stays grey") << 8 << true << 8;
        QTest::newRow("grey 4 bpp becomes grey 8") << 4 << true << 8;
        QTest::newRow("black and white becomes grey 8") << 1 << false << 8;
        QTest::newRow("colour palette 8 bpp becomes colour") << 8 << false << 24;
        QTest::newRow("colour palette 4 bpp becomes colour") << 4 << false << 24;
    }
    void roundTripsEveryDepth()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, readBits);
        // 101 x 67 fills no whole 8 or 16 pixel blocks, testing partial blocks and row padding.
        TDibGraphic source = bits >= 24 ? Gradient(101, 67, bits) : paletteGradient(101, 67, bits, grey);
        source.XResolution = 300;
        source.YResolution = 150;
        const TDibGraphic back = decode(encode(source, 100));
        QCOMPARE(back.BitCount(), readBits);
        // Row padding is cleared (writers of other formats save it as is).
        const int rowBytes = back.Width() * readBits / 8;
        for (int y = 0; y < back.Height(); ++y)
            for (int i = rowBytes; i < back.Stride(); ++i)
                QCOMPARE(back.ConstScanLine(y)[i], uchar(0));
        if (readBits == 8)
            QVERIFY(back.IsGrey());
        QCOMPARE(back.XResolution, 300.0);
        QCOMPARE(back.YResolution, 150.0);
        // Quality 100 on smooth content; black and white edges ring more.
        const Error error = CompareColours(source, back);
        // Allowed mean error: 1.5 for true colour, 6 for black and white, 3 for other palettes.
        QVERIFY2(error.mean < (bits >= 24 ? 1.5 : bits == 1 ? 6.0 : 3.0), qPrintable(QString::number(error.mean)));
    }

    // The comparison the round trips rest on: a picture of the wrong size or
    // no picture at all never passes for a close match.
    void comparisonOfMismatchedPicturesFails_data()
    {
        QTest::addColumn<QSize>("other");
        QTest::newRow("taller") << QSize(40, 60);
        QTest::newRow("narrower") << QSize(20, 30);
        QTest::newRow("empty") << QSize(0, 0);
    }
    void comparisonOfMismatchedPicturesFails()
    {
        QFETCH(QSize, other);
        const TDibGraphic source = Gradient(40, 30);
        // QSize(0, 0) is empty, so that row compares against a default picture.
        const TDibGraphic wrong = other.isEmpty() ? TDibGraphic() : Gradient(other.width(), other.height());
        const Error error = CompareColours(source, wrong);
        // A mean of 256 or more is beyond any channel difference, so a mismatch cannot be mistaken
        // for a poor match.
        QVERIFY(error.mean >= 256);
        QVERIFY(error.largest >= 256);
        QCOMPARE(CompareColours(source, source).mean, 0.0);
    }

    void qualityTradesSizeForFidelity()
    {
        const TDibGraphic source = Gradient(200, 120);
        const QByteArray low = encode(source, 20), high = encode(source, 95);
        QVERIFY(low.size() < high.size());
        // Lower quality must give both a smaller file and a larger mean error.
        QVERIFY(CompareColours(source, decode(low)).mean > CompareColours(source, decode(high)).mean);
    }

    void readsVariantsMadeByLibjpeg_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        QTest::addColumn<double>("dpi");
        const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
        QTest::newRow("baseline") << int(Variant::Baseline) << 24 << red << blue << 300.0;
        QTest::newRow("progressive") << int(Variant::Progressive) << 24 << red << blue << 300.0;
        QTest::newRow("grey") << int(Variant::Grey) << 8 << qRgb(40, 40, 40) << qRgb(200, 200, 200) << 300.0;
        // CMYK files carry no JFIF marker, so no density.
        QTest::newRow("Adobe CMYK (inverted)") << int(Variant::AdobeCmyk) << 24 << red << blue << 0.0;
        QTest::newRow("Adobe YCCK (inverted)") << int(Variant::AdobeYcck) << 24 << red << blue << 0.0;
        QTest::newRow("plain CMYK") << int(Variant::PlainCmyk) << 24 << red << blue << 0.0;
        // 100 dots per cm times 2.54 is 254 dpi.
        QTest::newRow("density in dots per cm") << int(Variant::DotsPerCm) << 24 << red << blue << 254.0;
    }
    void readsVariantsMadeByLibjpeg()
    {
        QFETCH(int, variant);
        QFETCH(int, bits);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        QFETCH(double, dpi);
        const TDibGraphic picture = decode(makeWithLibjpeg(Variant(variant)));
        QCOMPARE(picture.Width(), 64);
        QCOMPARE(picture.Height(), 32);
        QCOMPARE(picture.BitCount(), bits);
        QCOMPARE(picture.XResolution, dpi);
        // x = 8 and x = 56 on row 16 lie well inside each half, away from the colour edge at x =
        // 32; each channel may differ by up to 8.
        for (const auto& [x, want] : { std::pair { 8, left }, std::pair { 56, right } }) {
            const QRgb got = ColourAt(picture, x, 16);
            const int off = std::max({ std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                std::abs(qBlue(got) - qBlue(want)) });
            QVERIFY2(off <= 8, qPrintable(QStringLiteral("x %1: %2").arg(x).arg(got, 6, 16)));
        }
    }

    void scaledDecodingPicksTheLargestReductionThatCovers_data()
    {
        QTest::addColumn<QSize>("trueSize");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<int>("reduction");
        // Reduction 8 of 800 x 600 is exactly 100 x 75.
        QTest::newRow("eighth fits a small box") << QSize(800, 600) << QSize(100, 100) << QSize(100, 75) << 8;
        QTest::newRow("quarter for a 200 box") << QSize(800, 600) << QSize(200, 200) << QSize(200, 150) << 4;
        QTest::newRow("half for a 400 box") << QSize(800, 600) << QSize(400, 400) << QSize(400, 300) << 2;
        // 800 / 2 = 400 is narrower than the 500 box, so no reduction is used.
        QTest::newRow("full size when no reduction covers")
            << QSize(800, 600) << QSize(500, 500) << QSize(800, 600) << 1;
        QTest::newRow("tall box follows the width") << QSize(800, 600) << QSize(100, 1000) << QSize(100, 75) << 8;
        // 801 / 8 = 100.125 rounds up to 101, 601 / 8 to 76.
        QTest::newRow("odd sizes round up") << QSize(801, 601) << QSize(100, 100) << QSize(101, 76) << 8;
        QTest::newRow("no box means full size") << QSize(801, 601) << QSize(0, 0) << QSize(801, 601) << 1;
    }
    void scaledDecodingPicksTheLargestReductionThatCovers()
    {
        QFETCH(QSize, trueSize);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        QFETCH(int, reduction);
        // The static chooser and LoadScaled must agree on the reduction.
        QCOMPARE(TJpegGraphic::ScaleDenominatorFor(trueSize, box.width(), box.height()), reduction);
        TDibGraphic source = Gradient(trueSize.width(), trueSize.height());
        source.XResolution = source.YResolution = 240;
        QBuffer buffer;
        buffer.setData(encode(source, 90));
        buffer.open(QIODevice::ReadOnly);
        TJpegGraphic jpeg;
        QVERIFY2(jpeg.LoadScaled(buffer, box.width(), box.height()), qPrintable(jpeg.ErrorText()));
        QCOMPARE(QSize(jpeg.Width(), jpeg.Height()), decoded);
        // Resolution drops with the size, e.g. 240 / 8 = 30, so the printed size stays the same.
        QCOMPARE(jpeg.XResolution, 240.0 / reduction); // the same paper size
        // The reduced picture still looks like the full one.
        const QRgb corner = ColourAt(jpeg.Picture(), jpeg.Width() - 1, jpeg.Height() - 1);
        // The bottom-right pixel keeps blue and green above 200 at every reduction.
        QVERIFY(qBlue(corner) > 200 && qGreen(corner) > 200);
    }

    void readSizeLooksAtTheHeaderOnly()
    {
        const QByteArray bytes = encode(Gradient(321, 123), 80);
        TJpegGraphic jpeg;
        jpeg.AssignPicture(Pattern(5, 5, 24));
        QBuffer header;
        // Keeps the bytes up to 14 past the start-of-scan marker, so no image data follows the
        // header.
        header.setData(bytes.left(bytes.indexOf("\xFF\xDA") + 14)); // up to the first scan's data
        header.open(QIODevice::ReadOnly);
        QCOMPARE(jpeg.ReadSize(header), QSize(321, 123));
        QCOMPARE(jpeg.Width(), 5); // the picture is left alone
        QBuffer garbage;
        garbage.setData(QByteArray("not a jpeg at all"));
        garbage.open(QIODevice::ReadOnly);
        // Unreadable input gives an invalid QSize and sets ErrorText.
        QVERIFY(!jpeg.ReadSize(garbage).isValid());
        QVERIFY(!jpeg.ErrorText().isEmpty());
    }

    void fourQuarterTurnsGiveTheOriginalPixels()
    {
        const QString path = m_folder + "/turn.jpg";
        // 96 x 64 fills whole 16 x 16 blocks, so turns lose no edge pixels.
        WriteFile(path, encode(Gradient(96, 64), 85)); // whole 16 x 16 blocks
        const TDibGraphic original = decodeFile(path);
        QVERIFY(TransformJpegFile(path, path, TJpegTransform::Rotate90));
        const TDibGraphic once = decodeFile(path);
        QCOMPARE(QSize(once.Width(), once.Height()), QSize(64, 96));
        // Compared with a turn done in memory, no channel may differ by more than 3.
        QVERIFY(CompareColours(once, turnedClockwise(original)).largest <= 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(TransformJpegFile(path, path, TJpegTransform::Rotate90));
        // An empty string from ColourDifference means identical pixels; four quarter turns must
        // restore the decoded original exactly.
        QCOMPARE(ColourDifference(decodeFile(path), original), QString());
    }

    void eachTransformIsUndoneByItsInverse_data()
    {
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("backward");
        QTest::newRow("90 then 270") << int(TJpegTransform::Rotate90) << int(TJpegTransform::Rotate270);
        QTest::newRow("180 twice") << int(TJpegTransform::Rotate180) << int(TJpegTransform::Rotate180);
        QTest::newRow("horizontal flip twice")
            << int(TJpegTransform::FlipHorizontal) << int(TJpegTransform::FlipHorizontal);
        QTest::newRow("vertical flip twice") << int(TJpegTransform::FlipVertical) << int(TJpegTransform::FlipVertical);
    }
    void eachTransformIsUndoneByItsInverse()
    {
        QFETCH(int, forward);
        QFETCH(int, backward);
        const QString source = m_folder + "/source.jpg", turned = m_folder + "/turned.jpg";
        WriteFile(source, encode(Gradient(96, 64), 85));
        QVERIFY(TransformJpegFile(source, turned, TJpegTransform(forward)));
        // A non-empty difference shows the forward transform changed the pixels before the inverse
        // is tried.
        QVERIFY(ColourDifference(decodeFile(turned), decodeFile(source)) != QString()); // it did move
        QVERIFY(TransformJpegFile(turned, turned, TJpegTransform(backward)));
        QCOMPARE(ColourDifference(decodeFile(turned), decodeFile(source)), QString());
    }

    void partialBlocksAreTrimmedOrRefused()
    {
        // 101 x 67 in 16 x 16 blocks: the partial bottom row of blocks
        // cannot become the left edge.
        const QString path = m_folder + "/odd.jpg", out = m_folder + "/odd-turned.jpg";
        WriteFile(path, encode(Gradient(101, 67), 85));
        const TDibGraphic original = decodeFile(path);

        QString error;
        // Perfect refuses the partial blocks, reports an error and does not create the output
        // file.
        QVERIFY(!TransformJpegFile(path, out, TJpegTransform::Rotate90, TJpegEdges::Perfect, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(out));

        QVERIFY(TransformJpegFile(path, out, TJpegTransform::Rotate90, TJpegEdges::Trim));
        const TDibGraphic once = decodeFile(out);
        // The 67-row height, trimmed to 64, becomes the width; a later turn likewise trims 101 to
        // 96.
        QCOMPARE(QSize(once.Width(), once.Height()), QSize(64, 101)); // 67 rows trimmed to 64
        for (int i = 0; i < 3; ++i)
            QVERIFY(TransformJpegFile(out, out, TJpegTransform::Rotate90));
        const TDibGraphic round = decodeFile(out);
        QCOMPARE(QSize(round.Width(), round.Height()), QSize(96, 64));
        // Away from the cut edges the blocks are the original ones.
        QCOMPARE(ColourDifference(topLeft(round, 80, 48), topLeft(original, 80, 48)), QString());
    }

    void damagedSourceLeavesTheTargetAlone()
    {
        const QString path = m_folder + "/damaged.jpg", target = m_folder + "/target.jpg";
        const QByteArray good = encode(Gradient(96, 64), 85);
        // Half of a valid file, cut inside the scan data.
        WriteFile(path, good.left(good.size() / 2));
        WriteFile(target, "old contents");
        QString error;
        QVERIFY(!TransformJpegFile(path, target, TJpegTransform::Rotate180, TJpegEdges::Trim, &error));
        QVERIFY(!error.isEmpty());
        // The failed transform must leave the existing target unchanged.
        QCOMPARE(ReadFile(target), QByteArray("old contents"));
        QVERIFY(
            !TransformJpegFile(m_folder + "/missing.jpg", target, TJpegTransform::Rotate180, TJpegEdges::Trim, &error));
        // The error text names the missing source file.
        QVERIFY(error.contains("missing.jpg"));
    }
};

MORVELL_TEST_MAIN(TestJpegGraphic)
#include "test_jpeggraphic.moc"
