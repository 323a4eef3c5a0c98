/*
 * Tests the PNG reader and writer against files made by libpng itself and against other decoders.
 * writeWithLibpng() encodes 33 x 21 files in a chosen colour type, depth, interlacing, tRNS and
 * pHYs from a sampler function. variants() pairs each such file with the colour every pixel must
 * read as and the bit count the reader must report. Round trips save through TPngGraphic and load
 * the bytes back. The last test reads a saved file with QImageReader and the pngtopnm tool.
 * Resolutions go into files as pHYs pixels per metre and are checked in dots per inch.
 */
#include "picturekit.h"
#include "pnggraphic.h"
#include "testenv.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <png.h>
#include <vector>

using namespace picturekit;

namespace {

// These are the settings for one libpng-written file. The defaults give an 8-bit grey,
// non-interlaced file with no tRNS and no pHYs chunk.
struct PngFields {
    int colourType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    bool interlaced = false;
    bool transparency = false; // a tRNS chunk
    int pixelsPerMetre = 0;
};

// Sample s of pixel (x, y) at the file's depth.
using PngSampler = std::function<int(int x, int y, int s)>;

// Gives the samples per pixel for a PNG colour type; grey and palette types fall to the default of
// one.
int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Gives the palette colour for index i; png_byte keeps only the low byte of each product, so any
// index gives valid channel values.
png_color paletteEntry(int i)
{
    return png_color { png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 3 + 7) };
}

// This is the libpng write callback: it appends each block to the QByteArray passed as the io
// pointer in writeWithLibpng.
void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Writes a 33 x 21 PNG with libpng itself.
QByteArray writeWithLibpng(const PngFields& f, const PngSampler& sample)
{
    const int width = 33, height = 21, channels = channelsOf(f.colourType);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, f.bitDepth, f.colourType,
        f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
        // A palette file gets a full palette for its depth: 2, 4, 16 or 256 entries.
        std::vector<png_color> palette(size_t(1) << f.bitDepth);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = paletteEntry(int(i));
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    // In a palette file the two alphas apply to entries 0 and 1; in grey and RGB files the
    // png_color_16 value 1 is the one colour marked transparent.
    if (f.transparency) {
        png_byte alphas[2] = { 0, 128 };
        png_color_16 transparent {};
        transparent.gray = 1;
        transparent.red = 1;
        png_set_tRNS(png, info, alphas, 2, &transparent);
    }
    if (f.pixelsPerMetre)
        png_set_pHYs(png, info, png_uint_32(f.pixelsPerMetre), png_uint_32(f.pixelsPerMetre), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Bytes per packed row: 33 one-bit samples give (33 + 7) / 8 = 5, and 16-bit RGB gives 33 * 3
    // * 2 = 198.
    const int rowBytes = (width * channels * f.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(size_t(rowBytes)));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        // bit counts from the start of the row across every sample of every pixel, so sub-byte
        // samples pack with no gap between pixels.
        int bit = 0;
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < channels; ++s, bit += f.bitDepth) {
                const int v = sample(x, y, s);
                png_bytep at = rows[size_t(y)].data() + bit / 8;
                if (f.bitDepth == 16) {
                    at[0] = png_byte(v >> 8);
                    at[1] = png_byte(v);
                } else if (f.bitDepth == 8) {
                    at[0] = png_byte(v);
                } else {
                    // Sub-byte samples fill each byte from its high bits down. At 2 bits, the
                    // first sample in a byte shifts by 8 - 2 - 0 = 6 and the one at bit 6 by 0.
                    // Rows start zeroed, so OR-ing them in is enough.
                    at[0] |= png_byte(v << (8 - f.bitDepth - bit % 8));
                }
            }
        pointers.push_back(rows[size_t(y)].data());
    }
    // libpng writes the Adam7 passes itself when the header asks for interlacing, so the rows are
    // handed over in plain order.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

QRgb grey(int v)
{
    return qRgb(v, v, v);
}
// Gives a grey level or palette index that changes from pixel to pixel and is wrapped to the range
// of the given depth.
int level(int x, int y, int bits)
{
    return (x * 3 + y * 5) % (1 << bits);
}
int channel8(int x, int y, int s)
{
    return s == 0 ? (x * 7) & 255 : s == 1 ? (y * 11) & 255 : ((x + y) * 5) & 255;
}
QRgb colour8(int x, int y)
{
    return qRgb(channel8(x, y, 0), channel8(x, y, 1), channel8(x, y, 2));
}
int alpha8(int x, int y)
{
    return (x * y * 13) & 255;
} // includes 0

// Each test case holds the file settings, the samples written, the colour expected at each pixel
// once read, and the bit count the reader must report.
struct Variant {
    const char* name;
    PngFields fields;
    PngSampler sample;
    std::function<QRgb(int, int)> colour;
    int bits;
};

std::vector<Variant> variants()
{
    std::vector<Variant> v;
    for (int bits : { 1, 2, 4, 8 }) {
        PngFields f;
        f.bitDepth = bits;
        // This stretches a level to 0..255: the factor is 255 at 1 bit, 85 at 2 bits, 17 at 4 and
        // 1 at 8.
        const int scale = 255 / ((1 << bits) - 1);
        // 2-bit grey and palette files are expected to read as 8 bpp; the other depths keep their
        // own.
        v.push_back({ bits == 1 ? "grey 1 bit"
                : bits == 2     ? "grey 2 bit"
                : bits == 4     ? "grey 4 bit"
                                : "grey 8 bit",
            f, [=](int x, int y, int) { return level(x, y, bits); },
            [=](int x, int y) { return grey(level(x, y, bits) * scale); }, bits == 2 ? 8 : bits });
        PngFields p;
        p.colourType = PNG_COLOR_TYPE_PALETTE;
        p.bitDepth = bits;
        // Only the 8-bit palette file carries a tRNS chunk.
        p.transparency = bits == 8;
        v.push_back({ bits == 1 ? "palette 1 bit"
                : bits == 2     ? "palette 2 bit"
                : bits == 4     ? "palette 4 bit"
                                : "palette 8 bit with transparency",
            p, [=](int x, int y, int) { return level(x, y, bits); },
            [=](int x, int y) {
                const png_color c = paletteEntry(level(x, y, bits));
                return qRgb(c.red, c.green, c.blue);
            },
            bits == 2 ? 8 : bits });
    }
    PngFields grey16;
    grey16.bitDepth = 16;
    grey16.transparency = true;
    // Each 16-bit sample holds the 8-bit level in its high byte and x in its low byte, so the
    // expected grey uses only the high byte.
    v.push_back({ "grey 16 bit with transparency", grey16, [](int x, int y, int) { return level(x, y, 8) * 256 + x; },
        [](int x, int y) { return grey(level(x, y, 8)); }, 8 });
    for (int bits : { 8, 16 }) {
        PngFields ga;
        ga.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        ga.bitDepth = bits;
        // Multiplying by 257 turns an 8-bit v into the 16-bit v * 257, whose high byte is v again.
        // The alpha samples do not enter the expected grey.
        const int scale = bits == 16 ? 257 : 1;
        v.push_back({ bits == 8 ? "grey and alpha 8 bit" : "grey and alpha 16 bit", ga,
            [=](int x, int y, int s) { return (s == 0 ? level(x, y, 8) : alpha8(x, y)) * scale; },
            [](int x, int y) { return grey(level(x, y, 8)); }, 8 });
    }
    PngFields rgbInterlaced;
    rgbInterlaced.colourType = PNG_COLOR_TYPE_RGB;
    rgbInterlaced.interlaced = true;
    v.push_back({ "RGB 8 bit interlaced", rgbInterlaced, channel8, colour8, 24 });
    PngFields rgb16;
    rgb16.colourType = PNG_COLOR_TYPE_RGB;
    rgb16.bitDepth = 16;
    // The low byte varies with x * y, so only the high byte, the 8-bit channel, may reach the
    // expected colour.
    v.push_back({ "RGB 16 bit", rgb16, [](int x, int y, int s) { return channel8(x, y, s) * 256 + ((x * y) & 255); },
        colour8, 24 });
    for (int bits : { 8, 16 }) {
        PngFields rgba;
        rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        rgba.bitDepth = bits;
        rgba.interlaced = bits == 16;
        const int scale = bits == 16 ? 257 : 1;
        // Both RGBA files are expected as 32 bpp with the colours kept; the reading test then
        // checks that the fourth byte is 255 in every pixel.
        v.push_back({ bits == 8 ? "RGBA 8 bit: alpha dropped, colours kept" : "RGBA 16 bit interlaced", rgba,
            [=](int x, int y, int s) { return (s == 3 ? alpha8(x, y) : channel8(x, y, s)) * scale; }, colour8, 32 });
    }
    return v;
}

// Saves a picture through TPngGraphic and returns the encoded bytes.
QByteArray save(const TDibGraphic& picture)
{
    TPngGraphic png;
    png.AssignPicture(picture);
    return SaveToBytes(png);
}

} // namespace

class TestPngGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void readsFilesWrittenByLibpng_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<Variant> all = variants();
        for (size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
    void readsFilesWrittenByLibpng()
    {
        QFETCH(int, index);
        // variants() builds the same list in the same order on every call, so the index stored by
        // the data function picks the same case here.
        const Variant variant = variants()[size_t(index)];
        TPngGraphic png;
        QVERIFY2(LoadFromBytes(png, writeWithLibpng(variant.fields, variant.sample)), qPrintable(png.ErrorText()));
        QCOMPARE(png.BitCount(), variant.bits);
        QCOMPARE(QSize(png.Width(), png.Height()), QSize(33, 21));
        QCOMPARE(ColourMismatch(png, variant.colour, 0), QString());
        if (png.BitCount() == 32) // X is padding, never alpha
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 33; ++x)
                    QCOMPARE(png.ConstScanLine(y)[x * 4 + 3], uchar(255));
    }

    void readsResolution()
    {
        PngFields f;
        f.pixelsPerMetre = 11811; // 300 dpi
        TPngGraphic png;
        QVERIFY(LoadFromBytes(png, writeWithLibpng(f, [](int, int, int) { return 0; })));
        QCOMPARE(qRound(png.XResolution), 300);
        QCOMPARE(qRound(png.YResolution), 300);
    }

    void roundTripsEveryDepth_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("readBits");
        QTest::newRow("1 bpp black and white, 33 wide") << 1 << false << 1;
        QTest::newRow("1 bpp two colours") << 1 << true << 1;
        QTest::newRow("4 bpp grey") << 4 << true << 4;
        QTest::newRow("4 bpp palette") << 4 << false << 4;
        QTest::newRow("8 bpp grey") << 8 << true << 8;
        QTest::newRow("8 bpp palette") << 8 << false << 8;
        QTest::newRow("24 bpp 101 x 67") << 24 << false << 24;
        // A 32 bpp picture is expected back as 24 bpp with the same colours.
        QTest::newRow("32 bpp as RGB") << 32 << false << 24;
    }
    void roundTripsEveryDepth()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, readBits);
        TDibGraphic source = RoundTripSource(bits, grey);
        // Setting 150 dpi before saving makes the resolution part of the round trip, checked after
        // loading.
        source.XResolution = source.YResolution = 150;
        TPngGraphic back;
        QVERIFY2(LoadFromBytes(back, save(source)), qPrintable(back.ErrorText()));
        QCOMPARE(back.BitCount(), readBits);
        QCOMPARE(ColourDifference(back.Picture(), source), QString());
        QCOMPARE(qRound(back.XResolution), 150);
    }

    void outputReadsTheSameElsewhere_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::newRow("1 bpp") << 1 << false;
        QTest::newRow("4 bpp palette") << 4 << false;
        QTest::newRow("8 bpp grey") << 8 << true;
        QTest::newRow("8 bpp palette") << 8 << false;
        QTest::newRow("24 bpp") << 24 << false;
        QTest::newRow("32 bpp") << 32 << false;
    }
    void outputReadsTheSameElsewhere()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        // Palette and grey sources are 33 wide, so 1 and 4 bpp rows end inside a byte; the colour
        // sources are 101 x 67.
        const TDibGraphic source = bits >= 24 ? Pattern(101, 67, bits) : Pattern(33, 9, bits, grey);
        const QString file = m_dir.filePath("elsewhere.png");
        WriteFile(file, save(source));

        // QImageReader and pngtopnm each decode the saved file without going through TPngGraphic,
        // and both must see the source's colours.
        QImageReader reader(file);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(ColourDifference(TDibGraphic::FromQImage(image), source), QString());

        const TDibGraphic seen = ParsePnm(RunTool(QStringLiteral("/usr/bin/pngtopnm"), { file }));
        QVERIFY(!seen.IsEmpty());
        QCOMPARE(ColourDifference(seen, source), QString());
    }
};

MORVELL_TEST_MAIN(TestPngGraphic)
#include "test_pnggraphic.moc"
