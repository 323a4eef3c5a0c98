/*
 * Tests reading and writing Windows metafiles with TMetaFileGraphic. The Metafile builder appends
 * records as 16-bit words and wraps them in a plain header, or a placeable one whose checksum the
 * writer test also checks. drawsVectorRecords loads hand-built files and checks sampled pixel
 * colours, and refusesDamagedFiles corrupts valid files to check the error text. RectangleAndLine
 * draws the same shapes at different scales, so one sample list serves several coordinate
 * mappings.
 */
#include "bmpgraphic.h"
#include "formatkit.h"
#include "metafilegraphic.h"
#include "testenv.h"

#include <QtEndian>

using namespace formatkit;

namespace {
// Builds metafiles record by record; parameters are 16-bit words.
class Metafile {
public:
    // A record of 16-bit words, then `tail` (an even number of bytes).
    Metafile& Record(int function, const QVector<int>& words, const QByteArray& tail = {})
    {
        // A record's size counts 16-bit words, including its 3-word header: the 32-bit size and
        // the function.
        m_records.u32(3 + words.size() + tail.size() / 2).u16(function);
        for (int w : words)
            m_records.u16(w);
        m_records.raw(tail);
        return *this;
    }
    static QVector<int> Colour(QRgb c)
    {
        // Red goes in the lowest byte, then green and blue, split into a low and a high word.
        const quint32 ref = qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16);
        return { int(ref & 0xFFFF), int(ref >> 16) };
    }
    Metafile& Brush(QRgb c, int style = 0)
    {
        // Words: style, colour (two words), then a zero.
        return Record(0x02FC, QVector<int> { style } + Colour(c) + QVector<int> { 0 });
    }
    Metafile& Pen(QRgb c, int width, int style = 0)
    {
        return Record(0x02FA, QVector<int> { style, width, 0 } + Colour(c));
    }
    Metafile& Select(int index) { return Record(0x012D, { index }); }
    // Coordinates are written in reverse order: bottom, right, top, left.
    Metafile& Rectangle(int l, int t, int r, int b) { return Record(0x041B, { b, r, t, l }); }
    Metafile& Ellipse(int l, int t, int r, int b) { return Record(0x0418, { b, r, t, l }); }
    Metafile& MoveTo(int x, int y) { return Record(0x0214, { y, x }); }
    Metafile& LineTo(int x, int y) { return Record(0x0213, { y, x }); }
    Metafile& WindowOrg(int x, int y) { return Record(0x020B, { y, x }); }
    Metafile& WindowExt(int w, int h) { return Record(0x020C, { h, w }); }

    QByteArray Plain() const
    {
        Bytes b;
        // A record of size 3 with function 0 ends the file.
        const QByteArray body = m_records.data + Bytes().u32(3).u16(0).data;
        // The 9-word header's total size, 9 + body words, covers the whole file.
        b.u16(1).u16(9).u16(0x0300).u32(9 + body.size() / 2).u16(8).u32(100).u16(0).raw(body);
        return b;
    }
    QByteArray Placeable(int left, int top, int right, int bottom, int inch) const
    {
        // The placeable header is ten words of key, bounds, units per inch and two zeros, then the
        // XOR of those ten as a checksum: 22 bytes before the plain 18-byte header, so the first
        // record starts at byte 40.
        const quint16 words[10]
            = { 0xCDD7, 0x9AC6, 0, quint16(left), quint16(top), quint16(right), quint16(bottom), quint16(inch), 0, 0 };
        Bytes b;
        quint16 sum = 0;
        for (quint16 w : words) {
            b.u16(w);
            sum ^= w;
        }
        return b.u16(sum).raw(Plain());
    }

private:
    Bytes m_records;
};

// The shapes every frame of the mapping table draws, in units of `k` from
// `origin`: a red filled rectangle without outline, and a 3-unit blue line.
Metafile RectangleAndLine(int origin, int k, Metafile m = {})
{
    // For example, with k = 15 at(60) is 900 twips, which at 1440 per inch shown at 96 dpi is 60
    // pixels.
    auto at = [&](int v) { return origin + v * k; };
    // Objects are selected by creation order: 0 is the red brush, 1 the pen with style 5 and width
    // 0 (no outline), 2 the blue pen.
    m.Brush(Red).Pen(0, 0, 5).Select(0).Select(1).Rectangle(at(10), at(10), at(60), at(40));
    m.Pen(Blue, 3 * k).Select(2).MoveTo(at(100), at(80)).LineTo(at(190), at(80));
    return m;
}

QByteArray PackedDib(const TDibGraphic& picture)
{
    TBitmapGraphic bmp;
    bmp.AssignPicture(picture);
    // Drops the 14-byte bitmap file header, leaving the header and pixels.
    return SaveToBytes(bmp).mid(14);
}

QRgb ColourAt(const TDibGraphic& picture, int x, int y)
{
    // Alpha is masked off so samples compare only red, green and blue.
    return picture.ConvertedTo32().ToQImage().pixel(x, y) & 0xFFFFFF;
}

struct Sample {
    int x, y;
    QRgb colour;
};
} // namespace
// Lets QVector<Sample> be a QTest data column.
Q_DECLARE_METATYPE(QVector<Sample>)

class TestMetafileGraphic : public QObject {
    Q_OBJECT
private slots:
    void ownFilesComeBackPixelForPixel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::newRow("1 bpp, 33 wide") << 33 << 5 << 1;
        QTest::newRow("4 bpp") << 17 << 9 << 4;
        QTest::newRow("8 bpp") << 13 << 7 << 8;
        QTest::newRow("24 bpp") << 101 << 67 << 24;
        QTest::newRow("32 bpp") << 31 << 3 << 32;
    }
    void ownFilesComeBackPixelForPixel()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        TMetaFileGraphic out;
        out.AssignPicture(MakePicture(width, height, bits));
        // 300 is expected back as the placeable header's units per inch.
        out.XResolution = out.YResolution = 300;
        const QByteArray bytes = SaveToBytes(out);

        // Placeable header: key, bounds, units per inch and a checksum that holds.
        const uchar* h = reinterpret_cast<const uchar*>(bytes.constData());
        QCOMPARE(qFromLittleEndian<quint32>(h), 0x9AC6CDD7u);
        // Offsets 10 and 12 hold right and bottom; the left and top at 6 and 8 are not checked.
        QCOMPARE(int(qFromLittleEndian<qint16>(h + 10)), width);
        QCOMPARE(int(qFromLittleEndian<qint16>(h + 12)), height);
        QCOMPARE(int(qFromLittleEndian<quint16>(h + 14)), 300);
        quint16 sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= qFromLittleEndian<quint16>(h + 2 * i);
        QCOMPARE(qFromLittleEndian<quint16>(h + 20), sum);

        TMetaFileGraphic in;
        QVERIFY2(LoadFromBytes(in, bytes), qPrintable(in.ErrorText()));
        QString why;
        QVERIFY2(SamePixels(in, out, &why), qPrintable(why));
    }

    void drawsVectorRecords_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QVector<Sample>>("samples");
        // Inside the rectangle, on the line, then four points just outside: above the 3-pixel line
        // and right of and below the rectangle.
        const QVector<Sample> rectangleAndLine = { { 30, 25, Red }, { 150, 80, Blue }, { 5, 5, White },
            { 150, 70, White }, { 100, 25, White }, { 30, 45, White } };

        QTest::newRow("placeable, 96 units per inch")
            << RectangleAndLine(0, 1).Placeable(0, 0, 200, 100, 96) << QSize(200, 100) << rectangleAndLine;
        // 3000 x 1500 twips at 1440 per inch give 200 x 100 at 96 dpi.
        QTest::newRow("placeable in twips")
            << RectangleAndLine(0, 15).Placeable(0, 0, 3000, 1500, 1440) << QSize(200, 100) << rectangleAndLine;
        // The window origin of 100 cancels the origin the shapes were offset by.
        QTest::newRow("plain, window origin and extent")
            << RectangleAndLine(100, 1, Metafile().WindowOrg(100, 100).WindowExt(200, 100)).Plain() << QSize(200, 100)
            << rectangleAndLine;

        QTest::newRow("restoring the saved state brings back its brush")
            << Metafile()
                   .Brush(Red)
                   .Select(0)
                   .Record(0x001E, {})
                   .Brush(Green)
                   .Select(1)
                   .Record(0x0127, { -1 })
                   .Rectangle(10, 10, 90, 90)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100) << QVector<Sample> { { 50, 50, Red } };
        // Red takes slot 0 and green slot 1; after slot 0 is deleted, blue fills it, so Select(0)
        // picks blue.
        QTest::newRow("a deleted object's slot is taken by the next")
            << Metafile()
                   .Brush(Red)
                   .Brush(Green)
                   .Record(0x01F0, { 0 })
                   .Brush(Blue)
                   .Select(0)
                   .Rectangle(10, 10, 90, 90)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100) << QVector<Sample> { { 50, 50, Blue } };
        // Two polygons of four points: the outer square 10..90 and a hole 30..70, so (50, 50)
        // stays white.
        QTest::newRow("poly-polygon with a hole")
            << Metafile()
                   .Brush(Red)
                   .Select(0)
                   .Record(0x0538, { 2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70, 70, 30, 70 })
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100) << QVector<Sample> { { 20, 20, Red }, { 50, 50, White } };
        // (14, 14) is inside the bounding box but outside the circle.
        QTest::newRow("ellipse")
            << Metafile().Brush(Blue).Select(0).Ellipse(10, 10, 90, 90).Placeable(0, 0, 100, 100, 96) << QSize(100, 100)
            << QVector<Sample> { { 50, 50, Blue }, { 14, 14, White } };

        const QByteArray dib = PackedDib(FromColours(2, 2, { Red, Green, Blue, White }));
        // The samples show the 2 x 2 bitmap drawn into the top-right 50 x 50 square, each source
        // pixel covering 25 x 25.
        QTest::newRow("bitmap stretched into part of the frame")
            << Metafile()
                   .Record(0x0F43, { 0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 50 }, dib)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100)
            << QVector<Sample> { { 62, 12, Red }, { 87, 12, Green }, { 62, 37, Blue }, { 87, 37, White },
                   { 25, 75, White } };

        // The negative height swaps the rows, so blue and white come out on top.
        QTest::newRow("bitmap stretched upside down by a negative height")
            << Metafile()
                   .Record(0x0F43, { 0x0020, 0x00CC, 0, 2, 2, 0, 0, -50, 50, 50, 50 }, dib)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100)
            << QVector<Sample> { { 62, 12, Blue }, { 87, 12, White }, { 62, 37, Red }, { 87, 37, Green } };

        // A 40 x 40 bitmap of four quadrants shrunk into 20 x 20 pixels.
        QVector<QRgb> quadrants;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                quadrants.append(y < 20 ? (x < 20 ? Red : Green) : (x < 20 ? Blue : White));
        const QByteArray large = PackedDib(FromColours(40, 40, quadrants));
        // Each 20 x 20 quadrant shrinks to 10 x 10 inside the square from 10 to 30.
        QTest::newRow("large bitmap shrunk into part of the frame")
            << Metafile()
                   .Record(0x0F43, { 0x0020, 0x00CC, 0, 40, 40, 0, 0, 20, 20, 10, 10 }, large)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100)
            << QVector<Sample> { { 14, 14, Red }, { 25, 14, Green }, { 14, 25, Blue }, { 25, 25, White },
                   { 5, 5, White } };
        QTest::newRow("shrunk bitmap upside down by a negative height")
            << Metafile()
                   .Record(0x0F43, { 0x0020, 0x00CC, 0, 40, 40, 0, 0, -20, 20, 30, 10 }, large)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100)
            << QVector<Sample> { { 14, 14, Blue }, { 25, 14, White }, { 14, 25, Red }, { 25, 25, Green } };
        // A negative window height turns the y axis upwards, so the bitmap lands upside down as in
        // the previous row.
        QTest::newRow("shrunk bitmap under a window whose y axis points up")
            << Metafile()
                   .WindowOrg(0, 100)
                   .WindowExt(100, -100)
                   .Record(0x0F43, { 0x0020, 0x00CC, 0, 40, 40, 0, 0, 20, 20, 70, 10 }, large)
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100)
            << QVector<Sample> { { 14, 14, Blue }, { 25, 14, White }, { 14, 25, Red }, { 25, 25, Green } };

        // 500 points are claimed but only three are present, so nothing is drawn.
        QTest::newRow("polygon claiming more points than it holds is skipped")
            << Metafile()
                   .Brush(Red)
                   .Select(0)
                   .Record(0x0324, { 500, 10, 10, 90, 10, 90, 90 })
                   .Placeable(0, 0, 100, 100, 96)
            << QSize(100, 100) << QVector<Sample> { { 50, 30, White } };
        // 20000 x 10000 at 96 per inch is capped to 2000 x 1000; the square fills only the left
        // half.
        QTest::newRow("large frames are capped, keeping the aspect")
            << Metafile().Brush(Red).Select(0).Rectangle(0, 0, 10000, 10000).Placeable(0, 0, 20000, 10000, 96)
            << QSize(2000, 1000) << QVector<Sample> { { 500, 500, Red }, { 1500, 500, White } };
    }
    void drawsVectorRecords()
    {
        QFETCH(QByteArray, file);
        QFETCH(QSize, size);
        QFETCH(QVector<Sample>, samples);
        TMetaFileGraphic in;
        QVERIFY2(LoadFromBytes(in, file), qPrintable(in.ErrorText()));
        QCOMPARE(QSize(in.Width(), in.Height()), size);
        for (const Sample& s : samples)
            QVERIFY2(ColourAt(in, s.x, s.y) == (s.colour & 0xFFFFFF),
                qPrintable(QStringLiteral("at %1,%2: %3").arg(s.x).arg(s.y).arg(ColourAt(in, s.x, s.y), 6, 16)));
    }

    void drawsTextInTheTextColour()
    {
        // Green bold text, 20 pixels high, on a transparent background.
        const QByteArray file = Metafile()
                                    .Record(0x0209, Metafile::Colour(Green))
                                    .Record(0x0102, { 1 })
                                    .Record(0x02FB, { -20, 0, 0, 0, 700, 0, 0, 0, 0 })
                                    .Select(0)
                                    .Record(0x0521, { 4, 'M' | ('M' << 8), 'M' | ('M' << 8), 10, 10 })
                                    .Placeable(0, 0, 200, 100, 96);
        TMetaFileGraphic in;
        QVERIFY2(LoadFromBytes(in, file), qPrintable(in.ErrorText()));
        int inside = 0;
        int outside = 0;
        const QImage image = in.ToQImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == Green)
                    ++(QRect(8, 8, 120, 30).contains(x, y) ? inside : outside);
        // More than 20 green pixels show the text was drawn; none outside shows it stayed in
        // place.
        QVERIFY2(inside > 20, qPrintable(QString::number(inside)));
        QCOMPARE(outside, 0);
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        const QByteArray good = RectangleAndLine(0, 1).Placeable(0, 0, 200, 100, 96);
        QByteArray overlong = good;
        // Byte 40 is the first record's size, raised to 5000 words, past the end of the file.
        qToLittleEndian<quint32>(5000, reinterpret_cast<uchar*>(overlong.data()) + 40); // first record
        QByteArray tooShort = good;
        // A size of 2 words is shorter than the 3-word record header.
        qToLittleEndian<quint32>(2, reinterpret_cast<uchar*>(tooShort.data()) + 40);
        Metafile huge;
        huge.Record(0x0F43, { 0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 100, 0, 0 },
            Bytes().u32(40).u32(40000).u32(2).u16(1).u16(24).zeros(24));

        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("not a metafile") << QByteArray(100, 'x') << "Not a metafile";
        // 22 bytes is exactly the placeable header, with nothing after it.
        QTest::newRow("placeable header only") << good.left(22) << "truncated";
        QTest::newRow("record longer than the file") << overlong << "truncated";
        QTest::newRow("record shorter than its header") << tooShort << "damaged";
        QTest::newRow("file cut inside a record") << good.left(good.size() - 10) << "truncated";
        QTest::newRow("plain metafile without a window extent")
            << Metafile().Rectangle(0, 0, 5, 5).Plain() << "no picture size";
        QTest::newRow("lone bitmap past the size limit") << huge.Placeable(0, 0, 100, 100, 96) << "not allowed";
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TMetaFileGraphic graphic;
        // Loading must fail with an error containing the expected text.
        CheckRefused(graphic, file, error);
    }
};

MORVELL_TEST_MAIN(TestMetafileGraphic)
#include "test_metafilegraphic.moc"
