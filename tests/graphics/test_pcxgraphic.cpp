/*
 * Tests the PCX reader and writer. Pictures saved with TPcxGraphic are loaded back and compared by
 * pixels or by colours, and hand-built files cover layouts the writer never produces. The helpers
 * in the anonymous namespace build raw files: PcxHeader makes the 128-byte header, and Uncoded24
 * and PaletteTrailer add the pixel data and the 256-colour trailer. CodedStream pairs with
 * DecodedPlainly, so a random run-length stream can be checked against a separate, plain decoding
 * of the same bytes.
 */
#include "formatkit.h"
#include "pcxgraphic.h"
#include "streamreader.h"
#include "testenv.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace formatkit;
Q_DECLARE_METATYPE(formatkit::StreamKind)

namespace {
// Sixteen distinct colours for the header palette, with blue wrapped by modulo; for example, entry
// 6 is qRgb(96, 207, 44).
QVector<QRgb> Colours16()
{
    QVector<QRgb> colours;
    for (int i = 0; i < 16; ++i)
        colours.append(qRgb(i * 16, 255 - i * 8, (i * 50) % 256));
    return colours;
}

// Builds the 128-byte header in this order: signature 0x0A, version 5, encoding, bits per plane, a
// window from (0,0) to (width-1,height-1), 72 dpi both ways, a 16-entry palette (48 bytes), a
// reserved zero, planes, bytesPerLine, palette type 1 and 58 filler bytes. Encoding 1 gives
// run-length data and 0 uncoded data. Palette entries past the given list are black.
Bytes PcxHeader(
    int bits, int planes, int width, int height, int bytesPerLine, int encoding = 1, const QVector<QRgb>& palette = {})
{
    Bytes b;
    b.u8(0x0A).u8(5).u8(encoding).u8(bits).u16(0).u16(0).u16(width - 1).u16(height - 1).u16(72).u16(72);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = palette.value(i, Black);
        b.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
    }
    b.u8(0).u8(planes).u16(bytesPerLine).u16(1).zeros(58);
    return b;
}

// An uncoded 24 bpp file: per line the red, green and blue planes.
QByteArray Uncoded24(const TDibGraphic& picture)
{
    const int w = picture.Width();
    // Plane lines are padded to an even length: 3001 pixels give 3002 bytes per plane and 9006 per
    // line, which is over the 8 KB above which uncoded lines are read straight.
    const int bytesPerLine = (w + 1) & ~1;
    Bytes b = PcxHeader(8, 3, w, picture.Height(), bytesPerLine, 0);
    // The one line buffer is reused for every row, and only the first w bytes of each plane are
    // rewritten, so the padding byte stays zero.
    QByteArray line(3 * bytesPerLine, '\0');
    for (int y = 0; y < picture.Height(); ++y) {
        // Scan lines hold blue, green and red per pixel, so plane 0 (red) takes byte 2 of each
        // pixel and plane 2 (blue) takes byte 0.
        const uchar* row = picture.ConstScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int plane = 0; plane < 3; ++plane)
                line[plane * bytesPerLine + x] = char(row[3 * x + 2 - plane]);
        b.raw(line);
    }
    return b;
}

// The 769-byte trailer is the marker 0x0C followed by 256 RGB triples, black past the given
// colours. An empty list gives an all-black palette, which the tests use when only the stored
// indices matter.
Bytes PaletteTrailer(const QVector<QRgb>& colours)
{
    Bytes b;
    b.u8(0x0C);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = colours.value(i, Black);
        b.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
    }
    return b;
}

// A coded stream made token by token, in stretches of one kind, so that
// every kind of code meets every position in the decoder's blocks. Kinds:
// 0 a plain byte, 1 a code of count 1 with any value, 2 a code of count 1
// with a value from 192 up (a bright byte), 3 a run of 2 to 63, 4 a long run
// (40 to 63), 5 a code of count 0 (makes nothing). `weights` give how often
// each kind's stretch is chosen.
QByteArray CodedStream(qint64 decodedBytes, const QList<int>& weights, quint32 seed)
{
    // A fixed seed makes every stream reproducible, so a failing row always sees the same bytes
    // again.
    QRandomGenerator random(seed);
    int total = 0;
    for (int weight : weights)
        total += weight;
    QByteArray coded;
    qint64 made = 0;
    while (made < decodedBytes) {
        // Picks a kind with probability weight/total by subtracting weights until pick falls
        // inside one, so a kind of weight 0 is never chosen. For example, with weights {4, 3, ...}
        // and pick 5: 5 >= 4 leaves 1, and 1 < 3 picks kind 1.
        int pick = random.bounded(total);
        int kind = 0;
        while (pick >= weights[kind])
            pick -= weights[kind++];
        // Each stretch is 1 to 39 tokens of one kind. The last stretch is finished even past
        // decodedBytes, so the stream may decode to more than asked; DecodedPlainly cuts the
        // reference to length.
        for (int n = random.bounded(1, 40); n > 0; --n) {
            const char value = char(random.bounded(256));
            switch (kind) {
            case 0:
                // Plain bytes stay below 0xC0, because any byte with both top bits set is read as
                // a count code.
                coded.append(char(random.bounded(0xC0)));
                ++made;
                break;
            case 1:
                coded.append(char(0xC1)).append(value);
                ++made;
                break;
            case 2:
                // A count of 1 is the only way to put a byte from 0xC0 up into the stream as data.
                coded.append(char(0xC1)).append(char(random.bounded(0xC0, 0x100)));
                ++made;
                break;
            case 3:
            case 4: {
                const int count = kind == 3 ? random.bounded(2, 64) : random.bounded(40, 64);
                // The low six bits carry the count, so a run of 45 is coded as 0xC0 | 45 = 0xED
                // followed by its value.
                coded.append(char(0xC0 | count)).append(value);
                made += count;
                break;
            }
            default:
                // Count 0 decodes to nothing but still consumes its value byte, and made is left
                // unchanged.
                coded.append(char(0xC0)).append(value);
            }
        }
    }
    return coded;
}

// The stream as a run-length decoder that knows nothing else reads it.
QByteArray DecodedPlainly(const QByteArray& coded, qint64 bytes)
{
    QByteArray out;
    // Stops once enough bytes are out. A count code in the last byte, with no value after it, is
    // dropped. A run may overshoot the target, so the result is cut to bytes.
    for (qsizetype i = 0; i < coded.size() && out.size() < bytes; ++i) {
        const uchar c = uchar(coded[i]);
        if ((c & 0xC0) != 0xC0)
            out.append(char(c));
        else if (i + 1 < coded.size())
            out.append(QByteArray(c & 0x3F, coded[++i]));
    }
    return out.left(bytes);
}
} // namespace

class TestPcxGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void roundTripKeepsPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("readBits");
        // Widths 33, 17, 13, 101 and 31 leave rows that are not whole multiples of 8 bits or of 4
        // bytes at each depth, so row padding is exercised.
        QTest::newRow("1 bpp, 33 wide") << 33 << 5 << 1 << 1;
        QTest::newRow("4 bpp as four planes") << 17 << 9 << 4 << 4;
        QTest::newRow("8 bpp with end palette") << 13 << 7 << 8 << 8;
        QTest::newRow("24 bpp as three planes") << 101 << 67 << 24 << 24;
        QTest::newRow("32 bpp comes back as 24") << 31 << 3 << 32 << 24;
    }
    void roundTripKeepsPixels()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        QFETCH(int, readBits);
        TPcxGraphic out;
        out.AssignPicture(MakePicture(width, height, bits));
        // Non-default resolutions show that both resolution fields survive the save and the load.
        out.XResolution = 300;
        out.YResolution = 200;
        TPcxGraphic in;
        QVERIFY2(LoadFromBytes(in, SaveToBytes(out)), qPrintable(in.ErrorText()));
        QCOMPARE(in.BitCount(), readBits);
        QString why;
        // When the depth changes, only the colours can match, so SameColours is used instead of a
        // byte comparison.
        QVERIFY2(bits == readBits ? SamePixels(in, out, &why) : SameColours(in, out, &why), qPrintable(why));
        QCOMPARE(in.XResolution, 300.0);
        QCOMPARE(in.YResolution, 200.0);
    }

    // Coded rows are decoded through a bounded read buffer, uncoded ones
    // read in long stretches: files far larger than that buffer, odd widths
    // (row padding) and the 256-colour palette behind the pixels must come
    // back whole from any kind of stream.
    void largePicturesReadWholeFromAnyStream_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("coded");
        QTest::addColumn<StreamKind>("stream");
        QTest::newRow("24 bpp coded") << 24 << true << StreamKind::WholeBuffer;
        QTest::newRow("24 bpp coded after other bytes") << 24 << true << StreamKind::AfterOtherBytes;
        QTest::newRow("24 bpp coded, sequential stream") << 24 << true << StreamKind::Sequential;
        QTest::newRow("8 bpp coded, end palette") << 8 << true << StreamKind::WholeBuffer;
        QTest::newRow("8 bpp coded, end palette, after other bytes") << 8 << true << StreamKind::AfterOtherBytes;
        QTest::newRow("8 bpp coded, end palette, sequential stream") << 8 << true << StreamKind::Sequential;
        QTest::newRow("24 bpp uncoded, long lines") << 24 << false << StreamKind::WholeBuffer;
        QTest::newRow("24 bpp uncoded, long lines, after other bytes") << 24 << false << StreamKind::AfterOtherBytes;
    }
    void largePicturesReadWholeFromAnyStream()
    {
        QFETCH(int, bits);
        QFETCH(bool, coded);
        QFETCH(StreamKind, stream);
        // Uncoded lines of over 8 KB are read straight, not through the buffer.
        const TDibGraphic picture
            = coded ? MakeRunsAndLiterals(1001, bits == 8 ? 1500 : 600, bits) : MakeRunsAndLiterals(3001, 60, 24);
        // The coded pictures are 1001 wide, with 1500 rows at 8 bpp or 600 at 24 bpp. The uncoded
        // one is 3001 by 60, whose lines of 9006 bytes take the straight-read path.
        TPcxGraphic out;
        out.AssignPicture(picture);
        // Uncoded24 writes encoding 0 in the header, which is what sends these lines down the
        // uncoded path.
        const QByteArray file = coded ? SaveToBytes(out) : Uncoded24(picture);
        // More than two buffers' worth of file means the reader must refill its buffer repeatedly
        // before the end.
        QVERIFY(file.size() > 2 * TChunkedReader::DefaultBufferBytes);
        TPcxGraphic in;
        QVERIFY2(LoadFromStreamOfKind(in, file, stream), qPrintable(in.ErrorText()));
        QString why;
        QVERIFY2(SamePixels(in, picture, &why), qPrintable(why));
        // Bytes from the end of the pixel data up to Stride are padding. At width 1001 it starts
        // at byte 1001 for 8 bpp and at byte 3003 for 24 bpp. Every 29th row is checked.
        for (int y = 0; y < in.Height(); y += 29) // the row padding is clean
            for (int i = (in.Width() * bits + 7) / 8; i < in.Stride(); ++i)
                QCOMPARE(int(in.ConstScanLine(y)[i]), 0);
    }

    void netpbmSeesTheSamePixels_data()
    {
        QTest::addColumn<int>("bits");
        QTest::newRow("1 bpp") << 1;
        QTest::newRow("4 bpp") << 4;
        QTest::newRow("8 bpp") << 8;
        QTest::newRow("24 bpp") << 24;
    }
    void netpbmSeesTheSamePixels()
    {
        QFETCH(int, bits);
        TDibGraphic picture = MakePicture(33, 7, bits);
        if (bits == 1) // a two-colour PCX is black and white to most readers
            picture.SetPalette({ Black, White });
        TPcxGraphic out;
        out.AssignPicture(picture);
        const QString path = m_dir.filePath(QStringLiteral("independent-%1.pcx").arg(bits));
        QVERIFY2(out.SaveToFile(path), qPrintable(out.ErrorText()));
        QString why;
        // pcxtoppm is a separate reader. Its PPM output must show the same colours, not the same
        // bytes, as the saved picture.
        const TDibGraphic seen = ParsePpm(RunTool(QStringLiteral("/usr/bin/pcxtoppm"), { path }));
        QVERIFY2(SameColours(seen, picture, &why), qPrintable(why));
    }

    void readsVariantsWeDoNotWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<QRgb>>("expected");
        const QVector<QRgb> c16 = Colours16();

        // Indices 0..7 split over four bit planes, two bytes per plane line.
        QTest::newRow("four planes of one bit") << QByteArray(PcxHeader(1, 4, 8, 1, 2, 1, c16)
                                                                  .raw(QByteArray::fromHex("5500"
                                                                                           "3300"
                                                                                           "0f00"
                                                                                           "c200")))
                                                << 8 << c16.mid(0, 8);
        // The two bytes hold four 4-bit indices, high nibble first: 0x01 gives 0 then 1, and 0x23
        // gives 2 then 3.
        QTest::newRow("4 bpp in one plane")
            << QByteArray(PcxHeader(4, 1, 4, 1, 2, 1, c16).raw(QByteArray::fromHex("0123"))) << 4 << c16.mid(0, 4);
        QTest::newRow("run crossing into the next line") << QByteArray(PcxHeader(8, 1, 3, 2, 4)
                                                                           .raw(QByteArray::fromHex("c601"
                                                                                                    "02"
                                                                                                    "00"))
                                                                           .raw(PaletteTrailer({ Black, Red, Green })))
                                                         << 3 << QVector<QRgb> { Red, Red, Red, Red, Red, Green };
        // 0xC1 0xF0 codes one byte, 11110000, and 00 is the line's second byte. The header palette
        // is all black here, yet set bits read as white and clear bits as black.
        QTest::newRow("1 bpp without palette is black and white")
            << QByteArray(PcxHeader(1, 1, 8, 1, 2).raw(QByteArray::fromHex("c1f000"))) << 8
            << QVector<QRgb> { White, White, White, White, Black, Black, Black, Black };
        // 0x0A is a plain byte, 10, and 0xC1 0xC8 is a count of one carrying 200. With no 0x0C
        // trailer, the indices come out as grey levels.
        QTest::newRow("8 bpp without end palette is grey")
            << QByteArray(PcxHeader(8, 1, 2, 1, 2).raw(QByteArray::fromHex("0ac1c8"))) << 2
            << QVector<QRgb> { qRgb(10, 10, 10), qRgb(200, 200, 200) };
        // Eighteen pixels: sixteen taken together, two alone.
        QByteArray planes;
        // Each plane byte is x*13 + plane*70, wrapped to a byte. The expected colour takes planes
        // 0, 1 and 2 as red, green and blue; for example, x = 17 gives qRgb(221, 35, 105).
        QVector<QRgb> fourPlaneColours;
        for (int plane = 0; plane < 4; ++plane)
            for (int x = 0; x < 18; ++x)
                planes.append(char(x * 13 + plane * 70));
        for (int x = 0; x < 18; ++x)
            fourPlaneColours.append(qRgb(x * 13, (x * 13 + 70) % 256, (x * 13 + 140) % 256));
        // Encoding 0 with bytesPerLine 18 puts the four plane lines back to back with no padding.
        QTest::newRow("four planes of eight bits, the fourth not read")
            << QByteArray(PcxHeader(8, 4, 18, 1, 18, 0).raw(planes)) << 18 << fourPlaneColours;
        // Each plane line is two bytes (red ff 00, green 00 ff, blue 00 00), giving a red pixel 0
        // and a green pixel 1.
        QTest::newRow("uncoded 24 bpp") << QByteArray(PcxHeader(8, 3, 2, 1, 2, 0)
                                                          .raw(QByteArray::fromHex("ff00"
                                                                                   "00ff"
                                                                                   "0000")))
                                        << 2 << QVector<QRgb> { Red, Green };
    }
    void readsVariantsWeDoNotWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(QVector<QRgb>, expected);
        TPcxGraphic in;
        CheckReadsAs(in, file, width, expected);
    }


    // Streams of every mix of plain bytes, codes of count 1, runs (some
    // crossing lines) and empty runs read as a plain decoder reads them, in
    // one plane (decoded into the picture's rows) and in three (decoded into
    // a line, then interleaved), with line lengths that are no multiple of
    // anything the decoder steps by; by the AVX-512 path where the processor
    // has it and by the portable one.
    void decodesEveryMixOfCodes_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("planes");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<QList<int>>("weights");
        // plain, count 1, bright count 1, run, long run, empty run
        const QList<int> grain { 10, 0, 0, 1, 0, 0 };
        const QList<int> bright { 1, 2, 8, 1, 0, 0 };
        const QList<int> everything { 4, 3, 3, 2, 1, 1 };
        const QList<int> longRuns { 1, 0, 1, 1, 6, 1 };
        // grain is mostly plain bytes with short runs, bright mostly count-1 codes carrying bytes
        // from 0xC0 up, everything mixes all six kinds, and longRuns mostly has runs of 40 to 63
        // that often cross line ends.
        for (bool wide : { true, false }) {
            for (int planes : { 1, 3 }) {
                // 1501 and 517 are odd, and the bytesPerLine offsets 0, 1, 3 and 5 vary the
                // padding after each plane line.
                const int width = planes == 1 ? 1501 : 517;
                const QString name = QStringLiteral("%1, %2 plane(s), ").arg(wide ? "wide" : "portable").arg(planes);
                QTest::newRow(qPrintable(name + "grain")) << wide << planes << width << width + 1 << grain;
                QTest::newRow(qPrintable(name + "bright bytes")) << wide << planes << width << width + 3 << bright;
                QTest::newRow(qPrintable(name + "every kind")) << wide << planes << width << width << everything;
                QTest::newRow(qPrintable(name + "long runs across lines"))
                    << wide << planes << width << width + 5 << longRuns;
            }
            // Three plane lines of 21 bytes make a 63-byte line, shorter than one 64-byte block.
            QTest::newRow(wide ? "wide, narrow lines" : "portable, narrow lines") << wide << 3 << 21 << 21 << everything;
        }
    }
    void decodesEveryMixOfCodes()
    {
        QFETCH(bool, wide);
        QFETCH(int, planes);
        QFETCH(int, width);
        QFETCH(int, bytesPerLine);
        QFETCH(QList<int>, weights);
        const int lineBytes = planes * bytesPerLine;
        // For example, one plane with width 1501 and bytesPerLine 1502: 700000 / 1502 = 466, so
        // 467 lines and 701434 decoded bytes.
        const int height = int(700'000 / lineBytes) + 1; // past the reader's 256 KB buffer
        // The seed depends only on width and padding, so the wide and portable rows of one layout
        // decode the same stream.
        const QByteArray coded = CodedStream(qint64(lineBytes) * height, weights, quint32(width + bytesPerLine));
        const QByteArray plain = DecodedPlainly(coded, qint64(lineBytes) * height);
        // The one-plane file gets an all-black trailer after the coded data. Only the stored
        // indices are compared, never the colours.
        QByteArray file = PcxHeader(8, planes, width, height, bytesPerLine).data + coded;
        if (planes == 1)
            file += PaletteTrailer({}).data;
        TPcxGraphic in;
        // The setting is static. It is set back to true before QVERIFY2, which returns on failure
        // and would otherwise leave later rows on the portable path.
        TPcxGraphic::AllowWideDecoding(wide);
        const bool loaded = LoadFromStreamOfKind(in, file, StreamKind::WholeBuffer);
        TPcxGraphic::AllowWideDecoding(true);
        QVERIFY2(loaded, qPrintable(in.ErrorText()));
        QCOMPARE(in.BitCount(), planes == 1 ? 8 : 24);
        for (int y = 0; y < height; ++y) {
            const char* line = plain.constData() + qsizetype(y) * lineBytes;
            QByteArray expected;
            if (planes == 1) {
                expected = QByteArray(line, width);
            } else {
                // Three planes are stored per pixel as blue, green, red, taken from planes 2, 1
                // and 0 of the decoded line. Plane padding past width is not stored.
                for (int x = 0; x < width; ++x)
                    expected.append(line[2 * bytesPerLine + x]).append(line[bytesPerLine + x]).append(line[x]);
            }
            // The rest of each row up to Stride must be zero.
            expected.append(QByteArray(in.Stride() - expected.size(), '\0'));
            QVERIFY2(QByteArray(reinterpret_cast<const char*>(in.ConstScanLine(y)), in.Stride()) == expected,
                qPrintable(QStringLiteral("row %1").arg(y)));
        }
    }

    // The decoder takes the coded bytes 64 at a time from a buffer of
    // 256 KB: blocks that use the buffer up exactly, or stop before a code
    // in its last byte whose value comes with the next fill.
    void blocksMeetTheBufferEnd_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("codeInLastByte");
        for (bool wide : { true, false }) {
            const QString path = wide ? QStringLiteral("wide, ") : QStringLiteral("portable, ");
            // Lines of 47 blocks: line 87 starts 7 blocks before the end.
            QTest::newRow(qPrintable(path + "plain bytes to the end")) << wide << 3008 << false;
            QTest::newRow(qPrintable(path + "a code in the last byte")) << wide << 3008 << true;
        }
    }
    void blocksMeetTheBufferEnd()
    {
        QFETCH(bool, wide);
        QFETCH(int, width);
        QFETCH(bool, codeInLastByte);
        const int height = TChunkedReader::DefaultBufferBytes / width + 2;
        QByteArray coded(qsizetype(width) * height + 2, '\0');
        // i * 7 % 0xC0 stays below 0xC0, so every byte is plain and decodes to itself. The two
        // spare bytes keep the reference long enough in both rows.
        for (qsizetype i = 0; i < coded.size(); ++i)
            coded[i] = char(i * 7 % 0xC0);
        // 0xC3 is a run of three whose value is the next byte, at coded offset DefaultBufferBytes.
        // The plain decoding then yields three bytes beyond the needed length instead of two.
        if (codeInLastByte)
            coded[TChunkedReader::DefaultBufferBytes - 1] = char(0xC3);
        const qint64 bytes = qint64(width) * height;
        const QByteArray plain = DecodedPlainly(coded, bytes);
        QCOMPARE(plain.size(), bytes);
        const QByteArray file = PcxHeader(8, 1, width, height, width).data + coded + PaletteTrailer({}).data;
        TPcxGraphic in;
        TPcxGraphic::AllowWideDecoding(wide);
        const bool loaded = LoadFromStreamOfKind(in, file, StreamKind::WholeBuffer);
        TPcxGraphic::AllowWideDecoding(true);
        QVERIFY2(loaded, qPrintable(in.ErrorText()));
        for (int y = 0; y < height; ++y)
            QVERIFY2(QByteArray(reinterpret_cast<const char*>(in.ConstScanLine(y)), width) == plain.mid(qsizetype(y) * width, width),
                qPrintable(QStringLiteral("row %1").arg(y)));
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        TPcxGraphic writer;
        writer.AssignPicture(MakePicture(40, 30, 24));
        const QByteArray good = SaveToBytes(writer);

        // An empty file and 200 'x' bytes both lack the 0x0A signature.
        QTest::newRow("empty") << QByteArray() << "Not a PCX";
        QTest::newRow("other signature") << QByteArray(200, 'x') << "Not a PCX";
        // 60 bytes cut the file inside its 128-byte header.
        QTest::newRow("header cut") << good.left(60) << "truncated";
        QTest::newRow("pixels cut") << good.left(good.size() / 2) << "truncated";
        TPcxGraphic large;
        large.AssignPicture(MakeRunsAndLiterals(1001, 600, 24));
        const QByteArray largeFile = SaveToBytes(large);
        QTest::newRow("large file cut in the middle") << largeFile.left(largeFile.size() / 2) << "truncated";
        // Losing only the final byte of a large coded file must still be reported.
        QTest::newRow("large file without its last byte") << largeFile.chopped(1) << "truncated";
        // The header promises 30000 by 8000 pixels in three planes of 30000 bytes, that is
        // 720000000 bytes of lines, yet only 100 bytes follow.
        QTest::newRow("far too little data for the size")
            << QByteArray(PcxHeader(8, 3, 30000, 8000, 30000).zeros(100)) << "truncated";
        // bytesPerLine 4 cannot hold an 8-bit line of 20 pixels.
        QTest::newRow("line shorter than the width") << QByteArray(PcxHeader(8, 1, 20, 2, 4).zeros(100)) << "damaged";
        // Two bits in one plane is a depth the reader refuses.
        QTest::newRow("two bits per pixel") << QByteArray(PcxHeader(2, 1, 4, 2, 2).zeros(100)) << "Unsupported";
        QTest::newRow("unknown encoding") << QByteArray(PcxHeader(8, 1, 2, 2, 2, 7).zeros(100)) << "encoding";
        // Offset 4 (xmin) becomes 16 and offset 8 (xmax) becomes 0xFFFF, which is -1 as a signed
        // 16-bit number and so lies before xmin.
        QTest::newRow("end before start") << QByteArray(Bytes(PcxHeader(8, 1, 2, 2, 2))
                                                            .data.replace(8, 2, QByteArray(2, '\xff'))
                                                            .replace(4, 2, QByteArray("\x10\x00", 2))
                                                            .append(QByteArray(64, '\0')))
                                          << "not allowed";
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TPcxGraphic graphic;
        CheckRefused(graphic, file, error);
    }
};

MORVELL_TEST_MAIN(TestPcxGraphic)
#include "test_pcxgraphic.moc"
