/*
 * Tests the TGA reader and writer: round trips through TTgaGraphic, files read by the netpbm
 * tgatoppm tool, hand-built files of types and orientations the writer does not produce, large
 * files read from several kinds of stream, and damaged files that must be refused with a given
 * error text. TgaHeader() lays out the 18-byte header. Packets() run-length codes pixels.
 * TgaVariant() turns a file from our writer into its coded or 32-bit form by patching the header
 * and re-encoding the pixel bytes after it.
 */
#include "formatkit.h"
#include "streamreader.h"
#include "testenv.h"
#include "tgagraphic.h"

#include <QTemporaryDir>
#include <cstring>

using namespace formatkit;
// Lets StreamKind values be stored in test data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(formatkit::StreamKind)

namespace {
// Lays out the header fields in order: ID length, map flag, type, map origin and length, map entry
// size (24 when a map is given), x and y origin of 0, width, height, pixel depth and descriptor.
// That is 18 bytes in all.
Bytes TgaHeader(int type, int width, int height, int depth, int descriptor = 0, int mapLength = 0, int mapFirst = 0,
    int idLength = 0)
{
    Bytes b;
    b.u8(idLength).u8(mapLength ? 1 : 0).u8(type).u16(mapFirst).u16(mapLength).u8(mapLength ? 24 : 0);
    b.u16(0).u16(0).u16(width).u16(height).u8(depth).u8(descriptor);
    return b;
}

// Run-length packets over pixels in file order; packets run on across rows,
// as the format allows.
QByteArray Packets(const QByteArray& pixels, int pixelBytes)
{
    Bytes b;
    const int n = int(pixels.size() / pixelBytes);
    auto same = [&](int i, int j) {
        return std::memcmp(pixels.constData() + i * pixelBytes, pixels.constData() + j * pixelBytes, size_t(pixelBytes))
            == 0;
    };
    // Each step emits either a run packet, header 0x80 | (run - 1) and one pixel for 2 to 128
    // equal pixels, or a raw packet, header literal - 1 and up to 128 pixels. For pixels A A A B C
    // C this gives 0x82 A, then 0x00 B, then 0x81 C.
    for (int i = 0; i < n;) {
        int run = 1;
        while (i + run < n && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            b.u8(0x80 | (run - 1)).raw(pixels.mid(i * pixelBytes, pixelBytes));
            i += run;
            continue;
        }
        int literal = 1;
        // A raw stretch stops before a pair of equal pixels, so that pair can open the next run.
        while (i + literal < n && literal < 128 && !(i + literal + 1 < n && same(i + literal, i + literal + 1)))
            ++literal;
        b.u8(literal - 1).raw(pixels.mid(i * pixelBytes, literal * pixelBytes));
        i += literal;
    }
    return b;
}

// A picture's file written by our writer, then turned into the variant
// asked for: coded or not, and 32 bits with an alpha byte to drop.
QByteArray TgaVariant(const TDibGraphic& picture, bool coded, bool withAlpha)
{
    TTgaGraphic writer;
    writer.AssignPicture(picture);
    const QByteArray plain = SaveToBytes(writer);
    // The pixel bytes are taken straight after the 18-byte header; the pictures used here are 8
    // bpp (1 byte) or 24 bpp (3 bytes).
    const int pixelBytes = picture.BitCount() == 8 ? 1 : 3;
    QByteArray pixels = plain.mid(18, qsizetype(picture.Width()) * picture.Height() * pixelBytes);
    QByteArray header = plain.left(18);
    int outBytes = pixelBytes;
    if (withAlpha) {
        QByteArray wide;
        // Each 3-byte pixel gets a fourth byte of 0x40, an alpha the reader is expected to drop.
        for (qsizetype i = 0; i < pixels.size(); i += 3)
            wide.append(pixels.mid(i, 3)).append(char(0x40));
        pixels = wide;
        // Byte 16 is the pixel depth; byte 17 is the descriptor, whose low four bits give the
        // alpha-bit count.
        header[16] = 32;
        header[17] = 8; // alpha bits
        outBytes = 4;
    }
    // Setting bit 3 of the type turns 2 into 10 and 3 into 11, the run-length coded forms.
    if (coded)
        header[2] = char(header[2] | 8);
    return header + (coded ? Packets(pixels, outBytes) : pixels);
}

// TGA stores each colour in blue, green, red order.
QByteArray Bgr(std::initializer_list<QRgb> colours)
{
    Bytes b;
    for (QRgb c : colours)
        b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
    return b;
}
} // namespace

class TestTgaGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void roundTripKeepsColours_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("imageType");
        QTest::addColumn<int>("readBits");
        // imageType is the type byte the writer must choose: 1 for colour-mapped, 2 for true
        // colour, 3 for grey. The 4 and 1 bpp pictures are written as 8-bit maps, so they read
        // back at 8 bpp.
        QTest::newRow("24 bpp") << 101 << 67 << 24 << false << 2 << 24;
        QTest::newRow("32 bpp written as 24") << 31 << 3 << 32 << false << 2 << 24;
        QTest::newRow("grey 8 bpp") << 13 << 7 << 8 << true << 3 << 8;
        QTest::newRow("palette 8 bpp") << 13 << 7 << 8 << false << 1 << 8;
        QTest::newRow("4 bpp as a 16-colour map") << 17 << 9 << 4 << false << 1 << 8;
        QTest::newRow("1 bpp, 33 wide, as a 2-colour map") << 33 << 5 << 1 << false << 1 << 8;
    }
    void roundTripKeepsColours()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, imageType);
        QFETCH(int, readBits);
        TDibGraphic picture = MakePicture(width, height, bits);
        if (grey)
            picture.SetGreyPalette();
        TTgaGraphic out;
        out.AssignPicture(picture);
        const QByteArray bytes = SaveToBytes(out);
        QCOMPARE(int(bytes[2]), imageType);
        QCOMPARE(int(bytes[17]) & 0x20, 0); // origin at the bottom left
        TTgaGraphic in;
        QVERIFY2(LoadFromBytes(in, bytes), qPrintable(in.ErrorText()));
        QCOMPARE(in.BitCount(), readBits);
        QString why;
        // When the depth changes, raw pixel values differ by nature, so only the colours are
        // compared.
        QVERIFY2(bits == readBits ? SamePixels(in, picture, &why) : SameColours(in, picture, &why), qPrintable(why));
    }

    void netpbmSeesTheSamePixels_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::newRow("24 bpp") << 24 << false;
        QTest::newRow("grey") << 8 << true;
        QTest::newRow("palette") << 8 << false;
        QTest::newRow("4 bpp") << 4 << false;
        QTest::newRow("1 bpp") << 1 << false;
    }
    void netpbmSeesTheSamePixels()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        TDibGraphic picture = MakePicture(33, 7, bits);
        if (grey)
            picture.SetGreyPalette();
        TTgaGraphic out;
        out.AssignPicture(picture);
        // Bits and grey go into the file name, so each data row writes its own file.
        const QString path = m_dir.filePath(QStringLiteral("independent-%1-%2.tga").arg(bits).arg(grey));
        QVERIFY2(out.SaveToFile(path), qPrintable(out.ErrorText()));
        QString why;
        const TDibGraphic seen = ParsePpm(RunTool(QStringLiteral("/usr/bin/tgatoppm"), { path }));
        QVERIFY2(SameColours(seen, picture, &why), qPrintable(why));
    }

    void readsVariantsWeDoNotWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<QRgb>>("expected"); // top row first

        // Map entries 2..4; an image ID to skip; a run then a raw packet.
        QTest::newRow("type 9: coded colour map") << QByteArray(TgaHeader(9, 3, 2, 8, 0, 3, 2, 4)
                                                                    .raw("abcd")
                                                                    .raw(Bgr({ Red, Green, Blue }))
                                                                    .raw(QByteArray::fromHex("8202"
                                                                                             "02030403")))
                                                  << 3 << QVector<QRgb> { Green, Blue, Green, Red, Red, Red };
        // The run header asks for three red pixels, one more than a row holds, so the run carries
        // on into the second row before the one-pixel raw packet adds white. Descriptor 0x20 puts
        // the first row on top.
        QTest::newRow("type 10: a run crossing rows, top-left origin")
            << QByteArray(TgaHeader(10, 2, 2, 24, 0x20).raw("\x82").raw(Bgr({ Red })).u8(0x00).raw(Bgr({ White }))) << 2
            << QVector<QRgb> { Red, Red, Red, White };
        QTest::newRow("type 11: coded grey")
            << QByteArray(TgaHeader(11, 4, 1, 8)
                              .raw(QByteArray::fromHex("8110"
                                                       "0180ff")))
            << 4 << QVector<QRgb> { qRgb(16, 16, 16), qRgb(16, 16, 16), qRgb(128, 128, 128), White };
        // 0x7C00 sets the five red bits and 0x001F the five blue bits of a 5-5-5 pixel.
        QTest::newRow("type 2: 16 bits 5-5-5")
            << QByteArray(TgaHeader(2, 2, 1, 16).u16(0x7C00).u16(0x001F)) << 2 << QVector<QRgb> { Red, Blue };
        QTest::newRow("type 2: 32 bits, alpha dropped") << QByteArray(TgaHeader(2, 2, 1, 32, 0x28)
                                                                          .raw(QByteArray::fromHex("0000ff80"
                                                                                                   "00ff0000")))
                                                        << 2 << QVector<QRgb> { Red, Green };
        // Descriptor 0 puts the origin at the bottom left, so the first row in the file, blue and
        // white, is expected as the bottom row.
        QTest::newRow("type 2: bottom-left origin")
            << QByteArray(TgaHeader(2, 2, 2, 24, 0x00).raw(Bgr({ Blue, White, Red, Green }))) << 2
            << QVector<QRgb> { Red, Green, Blue, White };
        QTest::newRow("type 2: top-left origin")
            << QByteArray(TgaHeader(2, 2, 2, 24, 0x20).raw(Bgr({ Red, Green, Blue, White }))) << 2
            << QVector<QRgb> { Red, Green, Blue, White };
        // 0x30 adds bit 4, right-to-left rows, to the top origin, so each row's pixels come back
        // reversed.
        QTest::newRow("type 2: right-to-left rows")
            << QByteArray(TgaHeader(2, 2, 1, 24, 0x30).raw(Bgr({ Red, Green }))) << 2 << QVector<QRgb> { Green, Red };
    }
    void readsVariantsWeDoNotWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(QVector<QRgb>, expected);
        TTgaGraphic in;
        CheckReadsAs(in, file, width, expected);
    }

    // Pixels go straight into the rows or through a bounded read buffer:
    // pictures far larger than that buffer, with odd widths (row padding),
    // must come back whole from any kind of stream.
    void largePicturesReadWholeFromAnyStream_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("coded");
        QTest::addColumn<bool>("withAlpha");
        QTest::addColumn<StreamKind>("stream");
        QTest::newRow("24 bit raw") << 24 << false << false << StreamKind::WholeBuffer;
        QTest::newRow("24 bit coded") << 24 << true << false << StreamKind::WholeBuffer;
        QTest::newRow("32 bit coded, alpha dropped") << 24 << true << true << StreamKind::WholeBuffer;
        QTest::newRow("32 bit raw, alpha dropped") << 24 << false << true << StreamKind::WholeBuffer;
        QTest::newRow("grey raw") << 8 << false << false << StreamKind::WholeBuffer;
        QTest::newRow("24 bit raw after other bytes") << 24 << false << false << StreamKind::AfterOtherBytes;
        QTest::newRow("24 bit coded after other bytes") << 24 << true << false << StreamKind::AfterOtherBytes;
        QTest::newRow("24 bit coded, sequential stream") << 24 << true << false << StreamKind::Sequential;
        QTest::newRow("24 bit raw, sequential stream") << 24 << false << false << StreamKind::Sequential;
    }
    void largePicturesReadWholeFromAnyStream()
    {
        QFETCH(int, bits);
        QFETCH(bool, coded);
        QFETCH(bool, withAlpha);
        QFETCH(StreamKind, stream);
        // A width of 1001 gives 3003 pixel bytes per 24 bpp row, so rows end with padding; the
        // content mixes runs and literals for the coder.
        TDibGraphic picture = MakeRunsAndLiterals(1001, 600, bits);
        if (bits == 8)
            picture.SetGreyPalette();
        const QByteArray file = TgaVariant(picture, coded, withAlpha);
        // The file must be at least twice the reader's default buffer, so reading has to cross
        // buffer refills.
        QVERIFY(file.size() > 2 * TChunkedReader::DefaultBufferBytes);
        TTgaGraphic in;
        QVERIFY2(LoadFromStreamOfKind(in, file, stream), qPrintable(in.ErrorText()));
        // The alpha variant is expected to read as 32 bpp; it is compared by colour because the 24
        // bpp source has no fourth byte to match.
        QCOMPARE(in.BitCount(), withAlpha ? 32 : bits);
        QString why;
        QVERIFY2(withAlpha ? SameColours(in, picture, &why) : SamePixels(in, picture, &why), qPrintable(why));
        // Every 99th row is checked from the first byte after its pixels, (1001 * 24 + 7) / 8 =
        // 3003 at 24 bpp, up to the stride.
        for (int y = 0; y < in.Height(); y += 99) // the row padding is clean
            for (int i = (1001 * in.BitCount() + 7) / 8; i < in.Stride(); ++i)
                QCOMPARE(int(in.ConstScanLine(y)[i]), 0);
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        TTgaGraphic writer;
        writer.AssignPicture(MakePicture(20, 10, 24));
        const QByteArray good = SaveToBytes(writer);

        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("header cut") << good.left(10) << "truncated";
        QTest::newRow("unknown image type") << QByteArray(TgaHeader(32, 2, 2, 24).zeros(12)) << "Not a TGA";
        QTest::newRow("8-bit true colour") << QByteArray(TgaHeader(2, 2, 2, 8).zeros(12)) << "Unsupported";
        // Type 1 needs a colour map, but the header gives a map length of 0 and so no map flag.
        QTest::newRow("colour-mapped without a map") << QByteArray(TgaHeader(1, 2, 2, 8).zeros(12)) << "Unsupported";
        QTest::newRow("zero width") << QByteArray(TgaHeader(2, 0, 2, 24).zeros(12)) << "not allowed";
        // 18 header bytes plus 20 * 10 * 3 = 600 pixel bytes, less 5, leaves the last pixels
        // short.
        QTest::newRow("pixels cut") << good.left(18 + 20 * 10 * 3 - 5) << "truncated";
        // The header promises a 200-entry map of 24-bit entries, 600 bytes, but only 30 bytes
        // follow.
        QTest::newRow("colour map cut") << QByteArray(TgaHeader(1, 2, 2, 8, 0, 200).zeros(30)) << "truncated";
        // The 4 x 4 picture needs 16 pixels: the first run gives 4, and the second run header has
        // no pixel bytes after it.
        QTest::newRow("coded data ends") << QByteArray(
            TgaHeader(10, 4, 4, 24).raw("\x83").raw(Bgr({ Red })).raw("\x85"))
                                         << "truncated";
        // The same large picture is coded and raw, so cutting it tests running out of data both
        // inside packets and inside plain rows.
        const QByteArray large = TgaVariant(MakeRunsAndLiterals(601, 500, 24), true, false);
        QTest::newRow("large coded file cut in the middle") << large.left(large.size() / 2) << "truncated";
        QTest::newRow("large coded file without its last byte") << large.chopped(1) << "truncated";
        const QByteArray raw = TgaVariant(MakeRunsAndLiterals(601, 500, 24), false, false);
        QTest::newRow("large raw file without its last byte") << raw.chopped(1) << "truncated";
        // A header promising 30000 x 8000 = 240 million 32-bit pixels, followed by only 40 zero
        // bytes, must be reported as truncated.
        QTest::newRow("coded file far too small for its size")
            << QByteArray(TgaHeader(10, 30000, 8000, 32).zeros(40)) << "truncated";
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TTgaGraphic graphic;
        CheckRefused(graphic, file, error);
    }
};

MORVELL_TEST_MAIN(TestTgaGraphic)
#include "test_tgagraphic.moc"
