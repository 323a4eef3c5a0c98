/*
 * Tests the picture scaler by comparing its output with itself along different routes and with
 * hand-worked values. Most cases build their source with patterned(), a seeded fill of every byte,
 * so a pixel read from the wrong place almost always shows up as a difference. The routes compared
 * are a native depth against its 32 bpp copy, a part against the whole result cropped there, and
 * one-row jobs against the full job. Flat colour, checkerboard, thirds and two-pixel cases check
 * that shrinking averages exactly and enlarging blends neighbours. Empty inputs and parts outside
 * the result must give null images.
 */
#include "picturescaler.h"
#include "testenv.h"
#include "testpictures.h"

namespace {
// A picture of the given depth whose pixels all differ (as far as the depth allows).
TDibGraphic patterned(int width, int height, int bits)
{
    TDibGraphic pic(width, height, bits);
    // Depths of 8 and below index a palette, so it gets one entry per possible index: 2, 16 or
    // 256. Because 37 is odd, the red channel alone differs for each of the 256 indices.
    if (bits <= 8) {
        QVector<QRgb> palette;
        for (int i = 0; i < (1 << bits); ++i)
            palette << qRgb((i * 37) & 255, (i * 91 + 20) & 255, (i * 53 + 200) & 255);
        pic.SetPalette(palette);
    }
    // The fixed seed makes the picture identical on every run. The linear congruential step writes
    // every byte up to Stride(), so any byte the scaler might read, padding included, is set.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* row = pic.ScanLine(y);
        for (int i = 0; i < pic.Stride(); ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = uchar(seed >> 16);
        }
    }
    return pic;
}

} // namespace

class TestPictureScaler : public QObject {
    Q_OBJECT
private slots:
    void sameSizeKeepsEveryPixelOfEveryDepth_data()
    {
        QTest::addColumn<int>("bits");
        // 1, 4 and 8 bpp go through a palette, while 24 and 32 bpp are direct colour; each row
        // names its depth.
        for (int bits : { 1, 4, 8, 24, 32 })
            QTest::newRow(qPrintable(QStringLiteral("%1 bpp").arg(bits))) << bits;
    }
    void sameSizeKeepsEveryPixelOfEveryDepth()
    {
        QFETCH(int, bits);
        // The width 13 is odd, so rows end partway into a byte at 1 bpp (13 bits) and 4 bpp (6.5
        // bytes), and 24 bpp rows are 39 bytes, not a multiple of four.
        const TDibGraphic pic = patterned(13, 5, bits);
        // The target equals the source size, so the result must be the source converted to 32 bpp,
        // pixel for pixel.
        const QImage out = TPictureScaler(pic, 13, 5).ScaleAll();
        const QImage expected = pic.ConvertedTo32().ToQImage();
        QCOMPARE(out.size(), QSize(13, 5));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                QCOMPARE(out.pixel(x, y), expected.pixel(x, y));
    }

    // Rows of 24 bpp and palette pictures are read as they lie, 32 bpp rows
    // as 32-bit words: every depth must give exactly what its 32 bpp copy
    // gives, for whole results and for parts that start inside the row.
    void everyDepthScalesAsIts32BppCopy_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QRect>("part");
        // This rectangle is far larger than any target, so it stands for the whole result once
        // Scale clips it, as aPartEqualsTheWholeThere relies on.
        const QRect all(0, 0, 1 << 20, 1 << 20);
        // 601/147 is about 4.09, so the count of source columns behind each target column varies
        // along the row.
        QTest::newRow("24 bpp, odd width, shrink by 4.1") << 24 << QSize(601, 37) << QSize(147, 9) << all;
        QTest::newRow("24 bpp, width 1") << 24 << QSize(1, 9) << QSize(1, 4) << all;
        QTest::newRow("24 bpp, 7 to 3 wide") << 24 << QSize(7, 5) << QSize(3, 2) << all;
        QTest::newRow("24 bpp, enlarge") << 24 << QSize(5, 3) << QSize(13, 8) << all;
        QTest::newRow("24 bpp, shrink one way, enlarge the other") << 24 << QSize(97, 4) << QSize(10, 11) << all;
        QTest::newRow("24 bpp, part inside a shrink") << 24 << QSize(333, 41) << QSize(71, 13) << QRect(29, 3, 17, 6);
        QTest::newRow("24 bpp, part inside an enlargement") << 24 << QSize(9, 7) << QSize(31, 22) << QRect(11, 9, 7, 5);
        QTest::newRow("24 bpp, part at the right edge") << 24 << QSize(250, 3) << QSize(61, 2) << QRect(55, 0, 9, 2);
        QTest::newRow("8 bpp, odd width, part") << 8 << QSize(91, 17) << QSize(23, 5) << QRect(4, 1, 11, 3);
        QTest::newRow("4 bpp, odd width") << 4 << QSize(37, 9) << QSize(11, 4) << all;
        // 33 pixels at 1 bpp fill four bytes and one bit of a fifth, and the part starts at column
        // 3.
        QTest::newRow("1 bpp, 33 wide, part") << 1 << QSize(33, 12) << QSize(9, 5) << QRect(3, 1, 5, 3);
    }
    void everyDepthScalesAsIts32BppCopy()
    {
        QFETCH(int, bits);
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(QRect, part);
        const TDibGraphic pic = patterned(source.width(), source.height(), bits);
        const QImage own = TPictureScaler(pic, target.width(), target.height()).Scale(part);
        // The same picture widened to 32 bpp is the reference; both scalers get the same target
        // and part, so any difference comes from how the narrower rows are read.
        const QImage wide = TPictureScaler(pic.ConvertedTo32(), target.width(), target.height()).Scale(part);
        // This keeps two null results from passing the comparison below as equal.
        QVERIFY(!own.isNull());
        QCOMPARE(own, wide);
    }

    // A view scales only the part it shows: that part must be exactly the
    // same pixels as the whole result there, or seams appear while panning.
    void aPartEqualsTheWholeThere_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QRect>("part");
        QTest::newRow("shrink, uneven ratio") << QSize(37, 23) << QSize(10, 7) << QRect(3, 2, 5, 4);
        QTest::newRow("enlarge") << QSize(5, 4) << QSize(17, 13) << QRect(6, 5, 11, 8);
        QTest::newRow("shrink one way, enlarge the other") << QSize(40, 5) << QSize(9, 20) << QRect(0, 7, 4, 13);
        // 700 source columns go into 3 target columns, about 233 per target pixel.
        QTest::newRow("shrink by over 100") << QSize(700, 3) << QSize(3, 2) << QRect(1, 1, 2, 1);
        // The part reaches five pixels past the 30 x 30 result, so only (25, 25, 5, 5) of it is
        // compared.
        QTest::newRow("part reaching past the edge") << QSize(20, 20) << QSize(30, 30) << QRect(25, 25, 10, 10);
    }
    void aPartEqualsTheWholeThere()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(QRect, part);
        const TDibGraphic pic = patterned(source.width(), source.height(), 24);
        const TPictureScaler scaler(pic, target.width(), target.height());
        const QImage whole = scaler.ScaleAll();
        const QRect clipped = part.intersected(whole.rect());
        QCOMPARE(scaler.Scale(part), whole.copy(clipped));
    }

    // Large jobs are shared out over threads in bands of rows, small ones
    // made on the calling thread: the whole result must equal the same rows
    // made one at a time.
    void aJobSharedOverThreadsEqualsItsRowsMadeOneByOne_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QSize>("target");
        QTest::newRow("24 bpp shrink") << 24 << QSize(301, 203);
        // 2003 columns shrink to 97 while 1501 rows grow to 2100.
        QTest::newRow("32 bpp shrink one way, enlarge the other") << 32 << QSize(97, 2100);
        QTest::newRow("8 bpp shrink") << 8 << QSize(150, 111);
    }
    void aJobSharedOverThreadsEqualsItsRowsMadeOneByOne()
    {
        QFETCH(int, bits);
        QFETCH(QSize, target);
        // The 2003 x 1501 source makes the whole job large, while each one-row Scale call below is
        // a small job; all of them must agree.
        const TDibGraphic pic = patterned(2003, 1501, bits);
        const TPictureScaler scaler(pic, target.width(), target.height());
        const QImage whole = scaler.ScaleAll();
        QCOMPARE(whole.size(), target);
        for (int y = 0; y < target.height(); ++y)
            QCOMPARE(scaler.Scale(QRect(0, y, target.width(), 1)), whole.copy(0, y, target.width(), 1));
    }

    void flatColourStaysExactAtAnyScale_data()
    {
        QTest::addColumn<QSize>("target");
        QTest::newRow("shrink 1/3") << QSize(11, 7);
        // Shrinking to one pixel averages all 33 x 21 source pixels into it.
        QTest::newRow("shrink to one pixel") << QSize(1, 1);
        QTest::newRow("enlarge 7/3") << QSize(77, 49);
    }
    void flatColourStaysExactAtAnyScale()
    {
        QFETCH(QSize, target);
        const QRgb colour = qRgb(123, 45, 67);
        const QImage out = TPictureScaler(FlatPicture(33, 21, colour), target.width(), target.height()).ScaleAll();
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                QCOMPARE(out.pixel(x, y), colour | 0xFF000000u);
    }

    // Shrinking averages every source pixel; picking pixels would keep only
    // black or only white of a one-pixel checkerboard.
    void shrinkingAveragesEverySourcePixel()
    {
        // (x + y) & 1 alternates 0 and 255 both ways, so every 2 x 2 block holds two of each and
        // averages to 127.5; a tolerance of 1 accepts 127 to 129.
        TDibGraphic board(64, 64, 8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                board.ScanLine(y)[x] = ((x + y) & 1) ? 255 : 0;
        const QImage half = TPictureScaler(board, 32, 32).ScaleAll();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                QVERIFY2(
                    qAbs(qGray(half.pixel(x, y)) - 128) <= 1, qPrintable(QString::number(qGray(half.pixel(x, y)))));

        TDibGraphic thirds(30, 1, 8); // columns 255, 0, 0 repeated
        for (int x = 0; x < 30; ++x)
            thirds.ScanLine(0)[x] = x % 3 == 0 ? 255 : 0;
        // Each output pixel covers exactly three source columns, one at 255 and two at 0, so its
        // grey is 255 / 3 = 85.
        const QImage tenth = TPictureScaler(thirds, 10, 1).ScaleAll();
        for (int x = 0; x < 10; ++x)
            QCOMPARE(qGray(tenth.pixel(x, 0)), 85);
    }

    void enlargingInterpolatesBetweenNeighbours()
    {
        TDibGraphic pair(2, 1, 8);
        pair.ScanLine(0)[0] = 0;
        pair.ScanLine(0)[1] = 255;
        const QImage out = TPictureScaler(pair, 4, 1).ScaleAll();
        // Doubling 2 pixels to 4 puts output centres at source positions -0.25, 0.25, 0.75 and
        // 1.25. Clamping the outer two and blending the inner two 3:1 and 1:3 gives 0, 63.75,
        // 191.25 and 255.
        const int expected[] = { 0, 64, 191, 255 };
        for (int x = 0; x < 4; ++x)
            QVERIFY2(qAbs(qGray(out.pixel(x, 0)) - expected[x]) <= 1, qPrintable(QString::number(x)));
    }

    void nothingToScaleGivesANullImage()
    {
        // A default picture, a zero target width, and a part lying wholly right of the 8-wide
        // result each give a null image.
        QVERIFY(TPictureScaler(TDibGraphic(), 10, 10).ScaleAll().isNull());
        QVERIFY(TPictureScaler(FlatPicture(4, 4, 0), 0, 10).ScaleAll().isNull());
        QVERIFY(TPictureScaler(FlatPicture(4, 4, 0), 8, 8).Scale(QRect(9, 0, 5, 5)).isNull());
    }
};

MORVELL_TEST_MAIN(TestPictureScaler)
#include "test_picturescaler.moc"
