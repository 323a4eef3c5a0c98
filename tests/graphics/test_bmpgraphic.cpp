/*
 * Tests the BMP reader and writer of TBitmapGraphic. Saved pictures of every written depth must
 * load back with the same pixels and resolution, and must read the same in QImage and in bmptoppm.
 * Fixture files built byte by byte with Bytes cover encodings the writer never produces: RLE8,
 * RLE4, the OS/2 core header, 16 bpp, V5 masks, top-down rows and short colour tables. Damaged or
 * disallowed files must be refused with a given message while the earlier picture is kept.
 * BmpFile, InfoHeader, Palette and IndexedFile assemble the fixtures in file order.
 */
#include "bmpgraphic.h"
#include "formatkit.h"
#include "testenv.h"

#include <QImage>
#include <QTemporaryDir>

using namespace formatkit;

namespace {
// File header in front of a packed DIB; the pixels start pixelOffset bytes
// into the DIB.
QByteArray BmpFile(const QByteArray& dib, int pixelOffset)
{
    // The 14-byte file header holds "BM", the total size, two zero reserved words and the pixel
    // offset counted from the start of the file. For a 40-byte header and a four-entry palette the
    // offset is 14 + 56 = 70.
    return Bytes().raw("BM").u32(14 + dib.size()).u32(0).u32(14 + pixelOffset).raw(dib);
}

Bytes InfoHeader(int width, int height, int bits, int compression, int coloursUsed = 0, int size = 40)
{
    Bytes b;
    // Writes the 40 bytes of a BITMAPINFOHEADER. A negative height goes through as its 32-bit
    // two's complement, which marks top-down rows. 2835 pixels per metre is about 72 dpi. With
    // size 124, these same 40 bytes begin a V5 header and the caller appends the rest.
    b.u32(size).u32(quint32(width)).u32(quint32(height)).u16(1).u16(bits).u32(compression).u32(0);
    b.u32(2835).u32(2835).u32(coloursUsed).u32(0);
    return b;
}

// Entries are B, G, R, 0. Colours missing from the list are filled with Black, so Palette({}, 256)
// gives 1024 bytes of black.
Bytes Palette(const QVector<QRgb>& colours, int entries)
{
    Bytes b;
    for (int i = 0; i < entries; ++i) {
        const QRgb c = colours.value(i, Black);
        b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(0);
    }
    return b;
}

QByteArray IndexedFile(const QByteArray& header, const QByteArray& palette, const QByteArray& pixels)
{
    // The pixels follow the header and colour table directly.
    return BmpFile(header + palette + pixels, header.size() + palette.size());
}
} // namespace

class TestBmpGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Widths are chosen so that rows need padding to 4 bytes or end in a partial byte. 33 pixels
    // at 1 bpp take 5 bytes, padded to 8; 17 at 4 bpp take 9, padded to 12; 13 at 8 bpp take 13,
    // padded to 16; 101 at 24 bpp take 303, padded to 304.
    void roundTripKeepsPixelsAndResolution_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::newRow("1 bpp, 33 wide") << 33 << 5 << 1;
        QTest::newRow("4 bpp, odd width") << 17 << 9 << 4;
        QTest::newRow("8 bpp, odd width") << 13 << 7 << 8;
        QTest::newRow("24 bpp") << 101 << 67 << 24;
        QTest::newRow("32 bpp") << 31 << 3 << 32;
    }
    void roundTripKeepsPixelsAndResolution()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        TBitmapGraphic out;
        out.AssignPicture(MakePicture(width, height, bits));
        out.XResolution = 300;
        out.YResolution = 150;
        const QByteArray bytes = SaveToBytes(out);
        TBitmapGraphic in;
        QVERIFY2(LoadFromBytes(in, bytes), qPrintable(in.ErrorText()));
        QString why;
        QVERIFY2(SamePixels(in, out, &why), qPrintable(why));
        QVERIFY(qAbs(in.XResolution - 300) < 0.02); // pixels per metre are whole numbers
        QVERIFY(qAbs(in.YResolution - 150) < 0.02); // pixels per metre are whole numbers
    }

    void writesThePaddingByteOfThirtyTwoBitsAsZero()
    {
        TBitmapGraphic out;
        out.AssignPicture(MakePicture(3, 2, 32)); // X bytes are 0xFF in memory
        const QByteArray bytes = SaveToBytes(out);
        // Assumes the writer puts a 40-byte info header and no colour table or masks before 32 bpp
        // pixels. Every fourth byte from offset + 3 is then an X byte; 3 x 2 pixels give 24 pixel
        // bytes.
        const int offset = 14 + 40;
        for (int i = offset + 3; i < bytes.size(); i += 4)
            QCOMPARE(int(uchar(bytes[i])), 0);
    }

    void independentReadersSeeTheSamePixels_data()
    {
        QTest::addColumn<int>("bits");
        QTest::newRow("1 bpp") << 1;
        QTest::newRow("4 bpp") << 4;
        QTest::newRow("8 bpp") << 8;
        QTest::newRow("24 bpp") << 24;
        QTest::newRow("32 bpp") << 32;
    }
    void independentReadersSeeTheSamePixels()
    {
        QFETCH(int, bits);
        const TDibGraphic picture = MakePicture(33, 7, bits);
        TBitmapGraphic out;
        out.AssignPicture(picture);
        const QString path = m_dir.filePath(QStringLiteral("independent-%1.bmp").arg(bits));
        QVERIFY2(out.SaveToFile(path), qPrintable(out.ErrorText()));

        QString why;
        const QImage byQt(path);
        QVERIFY(!byQt.isNull());
        // The QImage is converted to RGB32 so that FromQImage always receives one layout, whatever
        // depth Qt loaded.
        QVERIFY2(SameColours(TDibGraphic::FromQImage(byQt.convertToFormat(QImage::Format_RGB32)), picture, &why),
            qPrintable(QStringLiteral("Qt: ") + why));

        // bmptoppm is run from a fixed path and its PPM output is parsed with ParsePpm, which
        // gives a second reader besides Qt.
        const TDibGraphic byNetpbm = ParsePpm(RunTool(QStringLiteral("/usr/bin/bmptoppm"), { path }));
        QVERIFY2(SameColours(byNetpbm, picture, &why), qPrintable(QStringLiteral("bmptoppm: ") + why));
    }

    void readsVariantsWeDoNotWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<QRgb>>("expected"); // top row first

        const QVector<QRgb> four = { Black, Red, Green, Blue };
        // Bottom row: a run and a single pixel; middle: three literal pixels
        // (padded) and a run; top: a delta skips two pixels, then end of bitmap.
        const QByteArray rle8 = Bytes().raw(QByteArray::fromHex("0301"
                                                                "0102"
                                                                "0000"
                                                                "0003 020301 00"
                                                                "0103"
                                                                "0000"
                                                                "00020200"
                                                                "0201"
                                                                "0001"));
        // Compression 1 is RLE8 with four colours used. Bottom row: Red Red Red Green from the two
        // runs. Middle row: Green Blue Red Blue. In the top row, the two pixels the delta skips
        // come out as index 0 (Black), followed by a run of two Red.
        QTest::newRow("RLE8 with runs, literals and a delta")
            << IndexedFile(InfoHeader(4, 3, 8, 1, 4), Palette(four, 4), rle8) << 4
            << QVector<QRgb> { Black, Black, Red, Red, Green, Blue, Red, Blue, Red, Red, Red, Green };

        const QByteArray rle4 = QByteArray::fromHex("0412"
                                                    "0000"
                                                    "0004 3123"
                                                    "0001");
        // Compression 2 is RLE4. The run 04 12 alternates nibbles 1 and 2 (Red Green Red Green) on
        // the bottom row. The four literal nibbles 3 1 2 3 fill the top row as Blue Red Green
        // Blue; they already end on a word boundary, so no pad byte follows.
        QTest::newRow("RLE4 run and literal nibbles") << IndexedFile(InfoHeader(4, 2, 4, 2), Palette(four, 16),
            rle4) << 4 << QVector<QRgb> { Blue, Red, Green, Blue, Red, Green, Red, Green };

        // A 12-byte core header has a 16-bit width and height and 3-byte palette entries. Rows are
        // 4 bytes: a0 is bits 1 0 1 (Blue Red Blue, the bottom row) and 60 is 0 1 1 (Red Blue
        // Blue, the top row).
        const QByteArray core = Bytes()
                                    .u32(12)
                                    .u16(3)
                                    .u16(2)
                                    .u16(1)
                                    .u16(1)
                                    .raw(QByteArray::fromHex("0000ff"
                                                             "ff0000")) // red, blue as B,G,R
                                    .raw(QByteArray::fromHex("a0000000"
                                                             "60000000"));
        // The pixels start after the 12-byte header and two 3-byte palette entries.
        QTest::newRow("OS/2 core header, 1 bpp")
            << BmpFile(core, 12 + 6) << 3 << QVector<QRgb> { Red, Blue, Blue, Blue, Red, Blue };

        // Compression 3 puts three 32-bit masks after the 40-byte header, hence the offset of 52.
        // Each 2-pixel row fills exactly 4 bytes.
        const QByteArray bitfields565 = InfoHeader(2, 2, 16, 3)
                                            .u32(0xF800)
                                            .u32(0x07E0)
                                            .u32(0x001F)
                                            .u16(0x001F)
                                            .u16(0xFFFF) // bottom row
                                            .u16(0xF800)
                                            .u16(0x07E0);
        QTest::newRow("16 bpp bit fields 5-6-5")
            << BmpFile(bitfields565, 52) << 2 << QVector<QRgb> { Red, Green, Blue, White };

        // With compression 0, 16 bpp means 5 bits each for red, green and blue, so 0x7C00 is red
        // and 0x03E0 is green.
        const QByteArray rgb555 = InfoHeader(2, 1, 16, 0).u16(0x7C00).u16(0x03E0);
        QTest::newRow("16 bpp 5-5-5") << BmpFile(rgb555, 40) << 2 << QVector<QRgb> { Red, Green };

        // The four masks end at byte 56 and zeros fill the header out to 124. Pixels are
        // little-endian words: ff000000 is 0x000000FF, red under these masks, and 0000ff00 is
        // 0x00FF0000, blue.
        Bytes v5 = InfoHeader(2, 1, 32, 3, 0, 124);
        v5.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000).u32(0xFF000000).zeros(124 - 56);
        v5.raw(QByteArray::fromHex("ff000000"
                                   "0000ff00"));
        QTest::newRow("32 bpp V5 header with R,G,B,X masks") << BmpFile(v5, 124) << 2 << QVector<QRgb> { Red, Blue };

        // Height -2 stores the top row first. Each row is 6 bytes of B, G, R followed by 2 bytes
        // of padding.
        const QByteArray topDown = InfoHeader(2, -2, 24, 0)
                                       .raw(QByteArray::fromHex("0000ff"
                                                                "00ff00"
                                                                "0000"))
                                       .raw(QByteArray::fromHex("ff0000"
                                                                "ffffff"
                                                                "0000"));
        QTest::newRow("top-down 24 bpp") << BmpFile(topDown, 40) << 2 << QVector<QRgb> { Red, Green, Blue, White };
        // Rows go straight into the picture; the last one may lack its padding.
        QTest::newRow("top-down 24 bpp, last padding missing")
            << BmpFile(topDown, 40).chopped(2) << 2 << QVector<QRgb> { Red, Green, Blue, White };
        // 300 zero bytes sit between the header and the pixels, so the reader has to go to the
        // stated offset instead of reading straight after the header.
        QTest::newRow("top-down 24 bpp, pixels at a far offset")
            << BmpFile(InfoHeader(2, -2, 24, 0).zeros(300).raw(topDown.mid(40)), 340) << 2
            << QVector<QRgb> { Red, Green, Blue, White };

        // Two colours used and only two stored, though 8 bpp allows 256.
        const QByteArray shortTable
            = IndexedFile(InfoHeader(2, 1, 8, 0, 2), Palette({ Green, Blue }, 2), QByteArray::fromHex("01000000"));
        // In this two-entry table index 1 is Blue and index 0 is Green. The single row is 01 00
        // plus two padding bytes, starting 14 + 40 + 8 bytes into the file.
        QTest::newRow("8 bpp with a short colour table") << shortTable << 2 << QVector<QRgb> { Blue, Green };
    }
    void readsVariantsWeDoNotWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(QVector<QRgb>, expected);
        TBitmapGraphic in;
        CheckReadsAs(in, file, width, expected);
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        TBitmapGraphic writer;
        writer.AssignPicture(MakePicture(4, 4, 24));
        // good24 is a 4 x 4, 24 bpp file with 12-byte rows and no padding. The cuts below land
        // inside its info header (34 = 14 + 20) and inside its last row.
        const QByteArray good24 = SaveToBytes(writer);
        writer.AssignPicture(MakePicture(4, 4, 8));
        const QByteArray good8 = SaveToBytes(writer);

        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("signature only") << QByteArray("BM") << "truncated";
        QTest::newRow("not a bitmap") << QByteArray(60, 'x') << "Not a BMP";
        QTest::newRow("info header cut") << good24.left(34) << "truncated";
        QTest::newRow("colour table cut") << good8.left(14 + 40 + 100) << "truncated";
        QTest::newRow("pixels cut") << good24.left(good24.size() - 10) << "truncated";
        // The width limit has to be reported even though only 64 pixel bytes follow, far fewer
        // than such a row needs.
        QTest::newRow("width past the limit") << BmpFile(InfoHeader(40000, 2, 24, 0).zeros(64), 40) << "not allowed";
        QTest::newRow("zero height") << BmpFile(InfoHeader(2, 0, 24, 0).zeros(16), 40) << "not allowed";
        // Compression 4 is JPEG inside the BMP. The next row pairs compression 1 (RLE8) with 24
        // bpp, which must be refused as unsupported.
        QTest::newRow("JPEG inside") << BmpFile(InfoHeader(2, 2, 24, 4).zeros(16), 40) << "Unsupported";
        QTest::newRow("RLE8 on 24 bpp") << BmpFile(InfoHeader(2, 2, 24, 1).zeros(16), 40) << "Unsupported";
        // A header size of 20 matches none of the BMP header sizes.
        QTest::newRow("unknown header size") << BmpFile(Bytes().u32(20).zeros(40), 20) << "Unsupported BMP header";
        // The only RLE pair is a run of three, with no end-of-line or end-of-bitmap marker for a 4
        // x 3 picture.
        QTest::newRow("RLE data ends early")
            << IndexedFile(InfoHeader(4, 3, 8, 1), Palette({}, 256), QByteArray::fromHex("0301")) << "truncated";
        // The file header points 5000 bytes into a DIB that is only 56 bytes long.
        QTest::newRow("pixel offset past the end") << BmpFile(InfoHeader(2, 2, 24, 0).zeros(16), 5000) << "truncated";
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TBitmapGraphic graphic;
        CheckRefused(graphic, file, error);
    }
};

MORVELL_TEST_MAIN(TestBmpGraphic)
#include "test_bmpgraphic.moc"
