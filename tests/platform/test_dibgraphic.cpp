#include "dibgraphic.h"
#include "testenv.h"

#include <cstring>

class TestDibGraphic : public QObject {
    Q_OBJECT
private slots:
    void strideIsFourByteAligned_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("stride");
        QTest::newRow("33 px 1 bpp") << 33 << 1 << 8;
        QTest::newRow("3 px 4 bpp") << 3 << 4 << 4;
        QTest::newRow("5 px 8 bpp") << 5 << 8 << 8;
        QTest::newRow("101 px 24 bpp") << 101 << 24 << 304;
        QTest::newRow("7 px 32 bpp") << 7 << 32 << 28;
    }
    void strideIsFourByteAligned()
    {
        QFETCH(int, width);
        QFETCH(int, bits);
        QFETCH(int, stride);
        TDibGraphic pic(width, 3, bits);
        QCOMPARE(pic.Stride(), stride);
        QCOMPARE(pic.ByteCount(), qsizetype(stride) * 3);
    }

    void refusesHostileSizes()
    {
        TDibGraphic pic(4, 4, 24);
        QVERIFY(!pic.NewImage(30001, 10, 24));
        QVERIFY(!pic.NewImage(20000, 20000, 24));
        QVERIFY(!pic.NewImage(0, 10, 24));
        QVERIFY(!pic.NewImage(10, 10, 16));
        QCOMPARE(pic.Width(), 4); // unchanged by a refused size
    }

    void copiesShareUntilWritten()
    {
        TDibGraphic a(64, 64, 24);
        a.ScanLine(0)[0] = 7;
        TDibGraphic b = a;
        QVERIFY(b.SharesPixelsWith(a));
        b.ScanLine(0)[0] = 9;
        QVERIFY(!b.SharesPixelsWith(a));
        QCOMPARE(a.ConstScanLine(0)[0], uchar(7));
        QCOMPARE(b.ConstScanLine(0)[0], uchar(9));
        // A big picture's copy (made in large pages) holds every byte too.
        TDibGraphic big(2000, 1500, 24);
        for (int y = 0; y < big.Height(); ++y)
            for (int i = 0; i < big.Stride(); ++i)
                big.ScanLine(y)[i] = uchar(y * 31 + i);
        TDibGraphic written = big;
        written.Bits()[0] ^= 0xFF;
        QVERIFY(!written.SharesPixelsWith(big));
        QCOMPARE(written.Bits()[0], uchar(big.ConstBits()[0] ^ 0xFF));
        QVERIFY(std::memcmp(written.ConstBits() + 1, big.ConstBits() + 1, size_t(big.ByteCount() - 1)) == 0);
    }

    void qimageViewSharesPixels()
    {
        TDibGraphic pic(5, 2, 24);
        uchar* row = pic.ScanLine(1);
        row[3] = 10; // blue of pixel 1
        row[4] = 20;
        row[5] = 30;
        const QImage img = pic.ToQImage();
        QCOMPARE(img.format(), QImage::Format_BGR888);
        QCOMPARE(img.constBits(), pic.ConstBits());
        QCOMPARE(img.pixel(1, 1), qRgb(30, 20, 10));
        pic.Clear(); // the image keeps its own reference
        QCOMPARE(img.pixel(1, 1), qRgb(30, 20, 10));
    }

    void convertsEveryDepthTo32()
    {
        TDibGraphic mono(9, 1, 1);
        mono.SetPalette({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
        mono.ScanLine(0)[1] = 0x80; // pixel 8 white
        const TDibGraphic wide = mono.ConvertedTo32();
        const quint32* px = reinterpret_cast<const quint32*>(wide.ConstScanLine(0));
        QCOMPARE(px[0], 0xFF000000u);
        QCOMPARE(px[8], 0xFFFFFFFFu);

        TDibGraphic nib(3, 1, 4);
        QVector<QRgb> pal(16, qRgb(0, 0, 0));
        pal[5] = qRgb(1, 2, 3);
        nib.SetPalette(pal);
        nib.ScanLine(0)[0] = 0x05;
        nib.ScanLine(0)[1] = 0x50;
        const TDibGraphic n32 = nib.ConvertedTo32();
        const quint32* np = reinterpret_cast<const quint32*>(n32.ConstScanLine(0));
        QCOMPARE(np[1], 0xFF010203u);
        QCOMPARE(np[2], 0xFF010203u);
        QCOMPARE(np[0], 0xFF000000u);
    }

    void roundTripThroughQImage()
    {
        QImage src(13, 7, QImage::Format_ARGB32);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                src.setPixel(x, y, qRgba(x * 10, y * 20, 99, 128));
        const TDibGraphic pic = TDibGraphic::FromQImage(src);
        QCOMPARE(pic.BitCount(), 32);
        const QImage back = pic.ToQImage();
        QCOMPARE(back.pixel(12, 6), qRgb(120, 120, 99)); // alpha dropped, X is padding
    }
};

MORVELL_TEST_MAIN(TestDibGraphic)
#include "test_dibgraphic.moc"
