/*
 * Checks the TIFF reader and writer from several sides: files written by libtiff in many layouts
 * must read back to known colours, pictures saved at each depth and compression must read back
 * unchanged with their resolution, and hand-built files test how strips are read and when a short
 * strip is refused. Expected colours come from small formulas of x and y, so each pixel's colour
 * can be recomputed and compared. Further tests cover pages, appending, an outside reader and
 * refused compressions. Failed loads, saves and appends must leave the old picture or the old file
 * as it was.
 */
#include "picturekit.h"
#include "testenv.h"
#include "tiffgraphic.h"
#include "tiffmaker.h"
#include "tifpages.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

using namespace picturekit;

namespace {

// One layout written by libtiff, with the colour each pixel must read as.
struct Variant {
    const char* name;
    // The layout handed to WriteTiffWithLibtiff.
    TiffFields fields;
    // Gives the raw value of sample s at (x, y), in the file's own bit depth.
    TiffSampler sample;
    // The colour the reader must produce at (x, y).
    std::function<QRgb(int x, int y)> colour;
    int bits; // of the picture we read
    int tolerance = 0; // per channel; lossy codecs only
};

QRgb grey(int v)
{
    return qRgb(v, v, v);
}
// Diagonal stripes every third pixel, plus the whole column x = 32; in the 33-wide pictures that
// is the last column, so a set bit lands in the lone used bit of each row's fifth byte.
bool bilevelBit(int x, int y)
{
    return (x + y) % 3 == 0 || x == 32;
}
// Masking with 255 wraps the product into a byte; at x = 32, 32 × 7 = 224.
int red8(int x, int)
{
    return (x * 7) & 255;
}
int green8(int, int y)
{
    return (y * 11) & 255;
}
int blue8(int x, int y)
{
    return ((x + y) * 5) & 255;
}
// Sample index 0 is red and 1 is green; any other index gets blue.
int channel8(int x, int y, int s)
{
    return s == 0 ? red8(x, y) : s == 1 ? green8(x, y) : blue8(x, y);
}
// Zero alpha appears on the whole first row and column, where unassociated colours must still
// survive.
int alpha8(int x, int y)
{
    return (x * y * 13) & 255;
} // includes 0
// Alpha stays in 128 to 255.
int strongAlpha(int x, int y)
{
    return 128 + (x * y) % 128;
} // premultiplied files lose less
QRgb colour8(int x, int y)
{
    return qRgb(red8(x, y), green8(x, y), blue8(x, y));
}

// Sixteen-bit palette entries; at i = 0 they are 1000, 65535 and 0. For 8-bit palettes i × 4000
// passes 65535 and wraps in the uint16_t cast, and paletteColour calls this same function, so
// expected colours wrap alike.
void palette16(int i, uint16_t* rgb)
{
    rgb[0] = uint16_t(i * 4000 + 1000);
    rgb[1] = uint16_t(65535 - i * 3000);
    rgb[2] = uint16_t(i * 2000);
}
// The reader is expected to keep the top byte of each 16-bit entry: 1000 >> 8 = 3 and 65535 >> 8 =
// 255.
QRgb paletteColour(int i)
{
    uint16_t rgb[3];
    palette16(i, rgb);
    return qRgb(rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
}
// Always in 0 to n − 1, so every index is valid for a palette of n entries.
int paletteIndex(int x, int y, int n)
{
    return (x + y * 3) % n;
}

// Both the _data slot and the test call this and match rows by index, so the order must come out
// the same on every call.
std::vector<Variant> variants()
{
    std::vector<Variant> v;
    auto bilevel = [](uint16_t photometric, uint16_t compression) {
        TiffFields f;
        f.bitsPerSample = 1;
        f.photometric = photometric;
        f.compression = compression;
        return f;
    };
    // A set bit is written as sample 1; whiteIsZero expects it to read black, blackIsZero white.
    const TiffSampler bits1 = [](int x, int y, int) { return uint32_t(bilevelBit(x, y)); };
    const auto whiteIsZero = [](int x, int y) { return grey(bilevelBit(x, y) ? 0 : 255); };
    const auto blackIsZero = [](int x, int y) { return grey(bilevelBit(x, y) ? 255 : 0); };
    v.push_back({ "1 bit min-is-white", bilevel(PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE), bits1, whiteIsZero, 1 });
    v.push_back({ "1 bit PackBits", bilevel(PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS), bits1, blackIsZero, 1 });
    v.push_back({ "1 bit CCITT G3", bilevel(PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3), bits1, whiteIsZero, 1 });
    v.push_back({ "1 bit CCITT G4", bilevel(PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4), bits1, whiteIsZero, 1 });
    v.push_back({ "1 bit LZW", bilevel(PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW), bits1, blackIsZero, 1 });

    auto greyFields = [](uint16_t bits, uint16_t photometric, uint16_t compression) {
        TiffFields f;
        f.bitsPerSample = bits;
        f.photometric = photometric;
        f.compression = compression;
        return f;
    };
    // Keeps the grey level within the bit depth: (3x + 5y) mod 2^bits.
    const auto level = [](int x, int y, int bits) { return (x * 3 + y * 5) % (1 << bits); };
    // Two-bit grey reads back as 8 bits, so levels scale by 85 (3 × 85 = 255); the 4-bit case
    // keeps 4 bits and scales by 17, inverted for min-is-white.
    v.push_back({ "grey 2 bit", greyFields(2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE),
        [=](int x, int y, int) { return uint32_t(level(x, y, 2)); },
        [=](int x, int y) { return grey(level(x, y, 2) * 85); }, 8 });
    v.push_back({ "grey 4 bit min-is-white LZW", greyFields(4, PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW),
        [=](int x, int y, int) { return uint32_t(level(x, y, 4)); },
        [=](int x, int y) { return grey(255 - level(x, y, 4) * 17); }, 4 });
    TiffFields deflated = greyFields(8, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
    deflated.predictor = PREDICTOR_HORIZONTAL;
    v.push_back(
        { "grey 8 bit deflate with predictor", deflated, [=](int x, int y, int) { return uint32_t(level(x, y, 8)); },
            [=](int x, int y) { return grey(level(x, y, 8)); }, 8 });
    v.push_back({ "grey 8 bit min-is-white", greyFields(8, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS),
        [=](int x, int y, int) { return uint32_t(level(x, y, 8)); },
        [=](int x, int y) { return grey(255 - level(x, y, 8)); }, 8 });
    // The high byte carries the level and the low byte carries x, which must not show in the
    // result; at x = 5, y = 0 the sample is 15 × 256 + 5 = 3845 and must read as grey 15.
    v.push_back({ "grey 16 bit", greyFields(16, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE),
        [=](int x, int y, int) { return uint32_t(level(x, y, 8) * 256 + x); },
        [=](int x, int y) { return grey(level(x, y, 8)); }, 8 });
    TiffFields greyAlpha = greyFields(16, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE);
    greyAlpha.samplesPerPixel = 2;
    greyAlpha.extraSample = EXTRASAMPLE_UNASSALPHA;
    // Alpha times 257 stretches 8 bits to 16 (255 becomes 65535); the alpha is dropped and only
    // the grey is checked.
    v.push_back({ "grey 16 bit with alpha", greyAlpha,
        [=](int x, int y, int s) { return uint32_t(s == 0 ? level(x, y, 8) * 256 : alpha8(x, y) * 257); },
        [=](int x, int y) { return grey(level(x, y, 8)); }, 8 });

    auto paletteFields = [](uint16_t bits, uint16_t compression) {
        TiffFields f;
        f.bitsPerSample = bits;
        f.photometric = PHOTOMETRIC_PALETTE;
        f.compression = compression;
        f.palette = palette16;
        return f;
    };
    // outBits is the depth the reader gives back: 2-bit palettes come back as 8 bits, the others
    // keep their depth.
    for (const auto& [bits, name, outBits] :
        { std::tuple { 1, "palette 1 bit", 1 }, std::tuple { 2, "palette 2 bit", 8 },
            std::tuple { 4, "palette 4 bit", 4 }, std::tuple { 8, "palette 8 bit LZW", 8 } }) {
        const int n = 1 << bits;
        v.push_back({ name, paletteFields(uint16_t(bits), bits == 8 ? COMPRESSION_LZW : COMPRESSION_NONE),
            [=](int x, int y, int) { return uint32_t(paletteIndex(x, y, n)); },
            [=](int x, int y) { return paletteColour(paletteIndex(x, y, n)); }, outBits });
    }
    // Entries never above 255 are expected to read as the entries themselves, not shifted down by
    // 8 bits as paletteColour does.
    TiffFields smallEntries = paletteFields(8, COMPRESSION_NONE);
    smallEntries.palette = [](int i, uint16_t* rgb) {
        rgb[0] = uint16_t(i);
        rgb[1] = uint16_t(255 - i);
        rgb[2] = uint16_t((i * 3) & 255);
    };
    v.push_back({ "palette with 8-bit entries", smallEntries,
        [](int x, int y, int) { return uint32_t(paletteIndex(x, y, 256)); },
        [](int x, int y) {
            const int i = paletteIndex(x, y, 256);
            return qRgb(i, 255 - i, (i * 3) & 255);
        },
        8 });

    auto rgbFields = [](uint16_t bits, uint16_t compression, uint16_t samples) {
        TiffFields f;
        f.bitsPerSample = bits;
        f.samplesPerPixel = samples;
        f.photometric = PHOTOMETRIC_RGB;
        f.compression = compression;
        return f;
    };
    const TiffSampler rgb8 = [](int x, int y, int s) { return uint32_t(channel8(x, y, s)); };
    TiffFields lzwPredictor = rgbFields(8, COMPRESSION_LZW, 3);
    lzwPredictor.predictor = PREDICTOR_HORIZONTAL;
    v.push_back({ "RGB 8 bit LZW with predictor", lzwPredictor, rgb8, colour8, 24 });
    TiffFields tiled = rgbFields(8, COMPRESSION_ADOBE_DEFLATE, 3);
    // Deflate-compressed, in tiles; the name speaks of tiles that only partly fall inside the 33 ×
    // 21 picture.
    tiled.tiled = true;
    v.push_back({ "RGB 8 bit in partial tiles", tiled, rgb8, colour8, 24 });
    TiffFields planes = rgbFields(8, COMPRESSION_PACKBITS, 3);
    planes.separatePlanes = true;
    v.push_back({ "RGB 8 bit in separate planes", planes, rgb8, colour8, 24 });
    // The low byte of each 16-bit sample is (x × y) & 255 and must not affect the colour, which is
    // checked against colour8 alone.
    v.push_back({ "RGB 16 bit", rgbFields(16, COMPRESSION_ADOBE_DEFLATE, 3),
        [](int x, int y, int s) { return uint32_t(channel8(x, y, s) * 256 + ((x * y) & 255)); }, colour8, 24 });

    TiffFields unassociated = rgbFields(8, COMPRESSION_NONE, 4);
    unassociated.extraSample = EXTRASAMPLE_UNASSALPHA;
    // Read at 32 bits, colours must come back unchanged even where alpha is 0.
    v.push_back({ "RGBA 8 bit: alpha dropped, colours kept", unassociated,
        [](int x, int y, int s) { return uint32_t(s == 3 ? alpha8(x, y) : channel8(x, y, s)); }, colour8, 32 });
    TiffFields associated = rgbFields(8, COMPRESSION_NONE, 4);
    associated.extraSample = EXTRASAMPLE_ASSOCALPHA;
    // Stored colour is c × a / 255 rounded; with c = 224 and a = 128 that is (28672 + 127) / 255 =
    // 112, and dividing back gives 112 × 255 / 128 ≈ 223, inside the tolerance of 2.
    v.push_back({ "RGBA 8 bit premultiplied: alpha divided out", associated,
        [](int x, int y, int s) {
            const int a = strongAlpha(x, y);
            return uint32_t(s == 3 ? a : (channel8(x, y, s) * a + 127) / 255);
        },
        colour8, 32, 2 });
    TiffFields tiledPlanes16 = rgbFields(16, COMPRESSION_NONE, 4);
    tiledPlanes16.tiled = true;
    tiledPlanes16.separatePlanes = true;
    tiledPlanes16.extraSample = EXTRASAMPLE_UNASSALPHA;
    // Sixteen-bit samples are the 8-bit values times 257, split into separate planes and stored in
    // tiles.
    v.push_back({ "RGBA 16 bit in separate planes and tiles", tiledPlanes16,
        [](int x, int y, int s) { return uint32_t((s == 3 ? alpha8(x, y) : channel8(x, y, s)) * 257); }, colour8, 32 });

    // Smooth ramps that reach 255 at the picture's far edges (x = 32, y = 20), so the lossy JPEG
    // variants can be held to tolerances of 12 and 8.
    const auto smooth = [](int x, int y, int s) { return s == 0 ? x * 255 / 32 : s == 1 ? y * 255 / 20 : 128; };
    TiffFields jpeg = rgbFields(8, COMPRESSION_JPEG, 3);
    jpeg.photometric = PHOTOMETRIC_YCBCR;
    v.push_back({ "RGB JPEG as YCbCr", jpeg, [=](int x, int y, int s) { return uint32_t(smooth(x, y, s)); },
        [=](int x, int y) { return qRgb(smooth(x, y, 0), smooth(x, y, 1), 128); }, 24, 12 });
    v.push_back({ "grey JPEG", greyFields(8, PHOTOMETRIC_MINISBLACK, COMPRESSION_JPEG),
        [=](int x, int y, int) { return uint32_t(smooth(x, y, 0)); },
        [=](int x, int y) { return grey(smooth(x, y, 0)); }, 8, 8 });

    // Cyan and magenta carry red8 and green8, yellow and black stay 0, so the expected colour is
    // 255 minus each of the first two, with blue at 255.
    TiffFields cmyk = rgbFields(8, COMPRESSION_LZW, 4);
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    v.push_back({ "CMYK through libtiff's RGBA reader", cmyk,
        [](int x, int y, int s) { return uint32_t(s < 2 ? channel8(x, y, s) : 0); },
        [](int x, int y) { return qRgb(255 - red8(x, y), 255 - green8(x, y), 255); }, 32 });
    return v;
}

// The page is set before loading. The error text is copied only when loading fails and a pointer
// was given, and the picture is returned either way.
TDibGraphic load(const QString& path, int page = 0, QString* error = nullptr)
{
    TTiffGraphic tiff;
    tiff.Page = page;
    if (!tiff.LoadFromFile(path) && error)
        *error = tiff.ErrorText();
    return tiff.Picture();
}

// Compression is set before the picture is assigned, then the whole file is written to memory.
QByteArray save(const TDibGraphic& picture, TTiffCompression compression)
{
    TTiffGraphic tiff;
    tiff.Compression = compression;
    tiff.AssignPicture(picture);
    return SaveToBytes(tiff);
}

// With whiteFirst the palette is swapped so index 0 is white, letting a test try both orders of
// black and white.
TDibGraphic blackAndWhite(int width, int height, bool whiteFirst)
{
    TDibGraphic picture = Pattern(width, height, 1);
    if (whiteFirst)
        picture.SetPalette({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    return picture;
}

// An uncompressed 8-bit grey TIFF by hand, its strips stored last first
// with a gap before each, so strips that lie apart in the file are read
// apart. `shortStrip` names a strip whose byte count says one byte less
// than its rows need (-1 for none).
QByteArray stripsStoredBackwards(int width, int height, int rowsPerStrip, int shortStrip = -1)
{
    // Rounds up: 7 rows at 3 a strip make 3 strips, the last holding one row.
    const int strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const quint32 entries = 9;
    // Eight header bytes, a two-byte entry count, 12 bytes per entry and a four-byte next-page
    // offset; with 9 entries that is 122, where the strip offset array starts, followed by the
    // count array.
    const quint32 arraysAt = 8 + 2 + entries * 12 + 4;
    // Data starts after both arrays of 4 bytes per strip; with 4 strips that is 122 + 32 = 154.
    const quint32 dataAt = arraysAt + 8 * quint32(strips);
    std::vector<quint32> offsets(static_cast<size_t>(strips)), counts(static_cast<size_t>(strips));
    QByteArray data;
    // Going from the last strip down puts strip 0 last in the file; for width 8 and 2 rows a
    // strip, strip 3 sits at 154 + 3 = 157 and strip 2 at 168, after its own three-byte gap.
    for (int s = strips - 1; s >= 0; --s) {
        data.append("gap");
        offsets[size_t(s)] = dataAt + quint32(data.size());
        // The last strip takes only the rows that are left, e.g. 7 − 3 × 2 = 1.
        const int rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
        for (int y = s * rowsPerStrip; y < s * rowsPerStrip + rows; ++y)
            for (int x = 0; x < width; ++x)
                data.append(char((x * 7 + y * 13) & 255));
        // For the short strip the count is one byte below what its rows fill, though all of its
        // bytes are still written.
        counts[size_t(s)] = quint32(rows * width) - (s == shortStrip ? 1 : 0);
    }
    QByteArray bytes("II*\0\x08\0\0\0", 8);
    auto put16 = [&](quint32 v) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        bytes.append(b, 2);
    };
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        bytes.append(b, 4);
    };
    // Each entry is 12 bytes; a 16-bit value (type 3) is padded with two zero bytes to fill the
    // four-byte value field.
    auto entry = [&](quint32 tag, quint32 type, quint32 count, quint32 value) {
        put16(tag);
        put16(type);
        put32(count);
        if (type == 3) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    // A single strip's offset and count go straight into the entry's value, otherwise the entry
    // points at the arrays.
    const bool one = strips == 1;
    put16(entries);
    entry(256, 4, 1, quint32(width));
    entry(257, 4, 1, quint32(height));
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 1);
    entry(273, 4, quint32(strips), one ? offsets[0] : arraysAt);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, quint32(rowsPerStrip));
    entry(279, 4, quint32(strips), one ? counts[0] : arraysAt + 4 * quint32(strips));
    // Next-page offset 0: the file has one page.
    put32(0);
    for (quint32 v : offsets)
        put32(v);
    for (quint32 v : counts)
        put32(v);
    // The directory and arrays end exactly at dataAt, so the offsets worked out above land on the
    // strip bytes.
    return bytes + data;
}

} // namespace

class TestTiffGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void readsLayoutsWrittenByLibtiff_data()
    {
        QTest::addColumn<int>("index");
        const std::vector<Variant> all = variants();
        for (size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
    void readsLayoutsWrittenByLibtiff()
    {
        // Each row writes a fresh file with libtiff, and every layout is checked at 33 × 21.
        QFETCH(int, index);
        const Variant variant = variants()[size_t(index)];
        const QString file = path("variant.tif");
        QVERIFY(WriteTiffWithLibtiff(file, variant.fields, variant.sample));
        QString error;
        const TDibGraphic picture = load(file, 0, &error);
        QVERIFY2(!picture.IsEmpty(), qPrintable(error));
        QCOMPARE(picture.BitCount(), variant.bits);
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(33, 21));
        QCOMPARE(ColourMismatch(picture, variant.colour, variant.tolerance), QString());
    }

    void roundTripsEveryDepthAndCompression_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("readBits");
        // Compressions travel through int columns and are cast back in the test.
        const int none = int(TTiffCompression::None), packBits = int(TTiffCompression::PackBits),
                  g4 = int(TTiffCompression::CcittG4), deflate = int(TTiffCompression::Deflate);
        QTest::newRow("1 bpp 33 wide, none") << 1 << false << none << 1;
        QTest::newRow("1 bpp PackBits") << 1 << false << packBits << 1;
        QTest::newRow("1 bpp CCITT G4") << 1 << false << g4 << 1;
        QTest::newRow("1 bpp deflate") << 1 << false << deflate << 1;
        QTest::newRow("1 bpp two colours (palette)") << 1 << true << deflate << 1;
        QTest::newRow("4 bpp grey") << 4 << true << packBits << 4;
        QTest::newRow("4 bpp palette") << 4 << false << deflate << 4;
        QTest::newRow("8 bpp grey") << 8 << true << deflate << 8;
        QTest::newRow("8 bpp palette") << 8 << false << none << 8;
        QTest::newRow("24 bpp 101 x 67, none") << 24 << false << none << 24;
        QTest::newRow("24 bpp PackBits") << 24 << false << packBits << 24;
        QTest::newRow("24 bpp deflate") << 24 << false << deflate << 24;
        // A 32 bpp picture is saved and read back as 24-bit RGB.
        QTest::newRow("32 bpp as RGB") << 32 << false << deflate << 24;
    }
    void roundTripsEveryDepthAndCompression()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, compression);
        QFETCH(int, readBits);
        TDibGraphic source = RoundTripSource(bits, grey);
        // Different horizontal and vertical resolutions, so swapping them on write or read would
        // be caught.
        source.XResolution = 200;
        source.YResolution = 100;
        const QByteArray bytes = save(source, TTiffCompression(compression));
        QVERIFY(!bytes.isEmpty());
        TTiffGraphic back;
        QVERIFY2(LoadFromBytes(back, bytes), qPrintable(back.ErrorText()));
        QCOMPARE(back.BitCount(), readBits);
        QCOMPARE(ColourDifference(back.Picture(), source), QString());
        QCOMPARE(back.XResolution, 200.0);
        QCOMPARE(back.YResolution, 100.0);
        QCOMPARE(back.PageCount(), 1);
    }

    // Uncompressed strips go straight into the picture's rows: in batches
    // when the rows lie in the picture as in the file (widths whose rows
    // need no padding), row by row otherwise; larger than one batch here.
    void uncompressedStripsReadStraightIntoRows_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("grey");
        // 1000 pixels at 3 bytes make 3000-byte rows and 999 make 2997; 33 at 4 bits make 17 and
        // 64 at 1 bit make 8.
        QTest::newRow("24 bpp, unpadded rows, over a batch") << 24 << QSize(1000, 400) << false;
        QTest::newRow("24 bpp, padded rows") << 24 << QSize(999, 50) << false;
        QTest::newRow("32 bpp as RGB") << 32 << QSize(64, 40) << false;
        QTest::newRow("8 bpp grey, unpadded rows") << 8 << QSize(1024, 300) << true;
        QTest::newRow("8 bpp palette, padded rows") << 8 << QSize(37, 300) << false;
        QTest::newRow("4 bpp, padded rows") << 4 << QSize(33, 90) << false;
        QTest::newRow("1 bpp, unpadded rows") << 1 << QSize(64, 700) << false;
    }
    void uncompressedStripsReadStraightIntoRows()
    {
        QFETCH(int, bits);
        QFETCH(QSize, size);
        QFETCH(bool, grey);
        const TDibGraphic picture = Pattern(size.width(), size.height(), bits, grey);
        const QByteArray file = save(picture, TTiffCompression::None);
        // From the start of a buffer, and from a stream that holds other
        // bytes first: strip offsets count from where the TIFF starts.
        for (const QByteArray& lead : { QByteArray(), QByteArray("other bytes") }) {
            QByteArray stream = lead + file;
            QBuffer buffer(&stream);
            buffer.open(QIODevice::ReadOnly);
            // Reading starts where the TIFF begins, not at the start of the buffer.
            buffer.seek(lead.size());
            TTiffGraphic tiff;
            QVERIFY2(tiff.LoadFromStream(buffer), qPrintable(tiff.ErrorText()));
            QCOMPARE(tiff.BitCount(), bits == 32 ? 24 : bits);
            QCOMPARE(ColourDifference(tiff, picture), QString());
            // Bytes that hold pixels, rounded up to whole bytes: 33 pixels at 4 bits give (132 +
            // 7) / 8 = 17.
            const int rowBytes = (size.width() * tiff.BitCount() + 7) / 8;
            for (int y = 0; y < tiff.Height(); y += 7) // the row padding is clean
                for (int i = rowBytes; i < tiff.Stride(); ++i)
                    QCOMPARE(int(tiff.ConstScanLine(y)[i]), 0);
        }
    }

    void stripsApartInTheFileAreReadApart_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rowsPerStrip");
        // At 8 bits a pixel, width is bytes per row: 8 and 12 are named unpadded and 5 padded.
        QTest::newRow("unpadded rows, two a strip") << 8 << 2;
        QTest::newRow("unpadded rows, one a strip") << 12 << 1;
        QTest::newRow("padded rows, three a strip") << 5 << 3;
    }
    void stripsApartInTheFileAreReadApart()
    {
        QFETCH(int, width);
        QFETCH(int, rowsPerStrip);
        TTiffGraphic tiff;
        QVERIFY2(LoadFromBytes(tiff, stripsStoredBackwards(width, 7, rowsPerStrip)), qPrintable(tiff.ErrorText()));
        QCOMPARE(QSize(tiff.Width(), tiff.Height()), QSize(width, 7));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(int(tiff.ConstScanLine(y)[x]), (x * 7 + y * 13) & 255);
    }

    // A strip that says it holds less than its rows is not read past its
    // end: the picture is refused and the old one kept.
    void aStripShorterThanItsRowsIsRefused()
    {
        TTiffGraphic tiff;
        tiff.AssignPicture(Pattern(3, 2, 24));
        // Strip 1 of the 8-wide, 2-rows-a-strip file claims 15 bytes where its rows need 16.
        QVERIFY(!LoadFromBytes(tiff, stripsStoredBackwards(8, 7, 2, 1)));
        QVERIFY(!tiff.ErrorText().isEmpty());
        // The 3 × 2 picture assigned before loading is still there.
        QCOMPARE(QSize(tiff.Width(), tiff.Height()), QSize(3, 2));
    }

    void blackAndWhiteKeepsItsColoursWhicheverComesFirst()
    {
        // Both palette orders pass through CCITT G4, which must keep black as black and white as
        // white.
        for (bool whiteFirst : { false, true }) {
            const TDibGraphic source = blackAndWhite(33, 7, whiteFirst);
            TTiffGraphic back;
            QVERIFY(LoadFromBytes(back, save(source, TTiffCompression::CcittG4)));
            QCOMPARE(ColourDifference(back.Picture(), source), QString());
        }
    }

    void jpegCompressionIsCloseAndTurnsPalettesToColour_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("readBits");
        QTest::newRow("24 bpp") << 24 << false << 24;
        QTest::newRow("grey 8 bpp stays grey") << 8 << true << 8;
        QTest::newRow("palette becomes colour") << 8 << false << 24;
    }
    void jpegCompressionIsCloseAndTurnsPalettesToColour()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, readBits);
        // The 8-bit source is a ramp of x × 2 (0 to 200); only the palette row gets a colour
        // palette.
        TDibGraphic source = bits == 24 ? Gradient(101, 67) : TDibGraphic(101, 67, 8);
        if (bits == 8) {
            for (int y = 0; y < 67; ++y)
                for (int x = 0; x < 101; ++x)
                    source.ScanLine(y)[x] = uchar(x * 2);
            if (!grey) {
                QVector<QRgb> palette(256);
                for (int i = 0; i < 256; ++i)
                    palette[i] = qRgb(i, 255 - i, 60);
                source.SetPalette(palette);
            }
        }
        TTiffGraphic back;
        QVERIFY2(LoadFromBytes(back, save(source, TTiffCompression::Jpeg)), qPrintable(back.ErrorText()));
        QCOMPARE(back.BitCount(), readBits);
        // JPEG is lossy, so the mean colour difference is bounded instead of asking for an exact
        // match.
        QVERIFY(CompareColours(back.Picture(), source).mean < 3.0);
    }

    void outputReadsTheSameInNetpbm_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("compression");
        QTest::newRow("1 bpp G4") << 1 << false << int(TTiffCompression::CcittG4);
        QTest::newRow("4 bpp grey") << 4 << true << int(TTiffCompression::None);
        QTest::newRow("8 bpp palette") << 8 << false << int(TTiffCompression::PackBits);
        QTest::newRow("8 bpp grey deflate") << 8 << true << int(TTiffCompression::Deflate);
        QTest::newRow("24 bpp deflate") << 24 << false << int(TTiffCompression::Deflate);
    }
    void outputReadsTheSameInNetpbm()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, compression);
        const TDibGraphic source = bits == 24 ? Pattern(101, 67, 24) : Pattern(33, 9, bits, grey);
        const QString file = path("netpbm.tif");
        WriteFile(file, save(source, TTiffCompression(compression)));
        // tifftopnm reads the written file on its own; its output, parsed as PNM, must match the
        // source exactly.
        const TDibGraphic seen = ParsePnm(RunTool(QStringLiteral("/usr/bin/tifftopnm"), { file }));
        QVERIFY(!seen.IsEmpty());
        QCOMPARE(ColourDifference(seen, source), QString());
    }

    void pagesAreWrittenReadAndCounted()
    {
        const QList<TDibGraphic> pages = { Pattern(33, 9, 1), Pattern(40, 30, 24), Pattern(17, 5, 8, true) };
        const QString file = path("pages.tif");
        TTiffGraphic writer;
        QVERIFY(writer.SavePagesToFile(pages, file));
        QCOMPARE(CountTiffPages(file), 3);
        // Page 0 and page 1 both give the first picture, 2 the second, 3 the third, so pages count
        // from 1 and 0 also means the first.
        for (const auto& [page, expected] :
            { std::pair { 0, 0 }, std::pair { 1, 0 }, std::pair { 2, 1 }, std::pair { 3, 2 } }) {
            TTiffGraphic reader;
            reader.Page = page;
            QVERIFY(reader.LoadFromFile(file));
            QCOMPARE(ColourDifference(reader.Picture(), pages[expected]), QString());
            QCOMPARE(reader.PageCount(), 3);
        }
        TTiffGraphic reader;
        reader.AssignPicture(pages[1]);
        // The file has three pages, so asking for page 4 must fail, name the page in its error and
        // leave the assigned picture in place.
        reader.Page = 4;
        QVERIFY(!reader.LoadFromFile(file));
        QVERIFY(reader.ErrorText().contains("page 4"));
        QVERIFY(reader.SharesPixelsWith(pages[1])); // unchanged
    }

    void appendingKeepsEarlierPages()
    {
        const QString file = path("batch.tif");
        // Removed first, so the first append creates the file.
        QFile::remove(file);
        const QList<TDibGraphic> pages = { Pattern(33, 9, 1), Gradient(64, 48), Pattern(20, 20, 8, true) };
        // Each page has its own compression: G4 for the 1-bit page, JPEG for the gradient,
        // PackBits for the 8-bit grey.
        const TTiffCompression compressions[]
            = { TTiffCompression::CcittG4, TTiffCompression::Jpeg, TTiffCompression::PackBits };
        for (int i = 0; i < 3; ++i) {
            TTiffGraphic page;
            page.AssignPicture(pages[i]);
            page.Compression = compressions[i];
            QVERIFY2(page.AppendToFile(file), qPrintable(page.ErrorText()));
            QCOMPARE(CountTiffPages(file), i + 1);
        }
        const TDibGraphic jpegPage = load(file, 2);
        QCOMPARE(ColourDifference(load(file, 1), pages[0]), QString());
        QVERIFY(CompareColours(jpegPage, pages[1]).mean < 3.0);
        QCOMPARE(ColourDifference(load(file, 3), pages[2]), QString());
    }

    void appendingToSomethingElseFailsAndKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not a TIFF") << QByteArray("plain text, no picture");
        // A real page whose next-page offset points back at itself.
        QByteArray looping = save(Pattern(8, 8, 24), TTiffCompression::None);
        // Bytes 4 to 7 hold the first directory's offset; its first two bytes count its entries,
        // and the four bytes after the entries are the next-page offset, set here to the first
        // directory so the chain never ends.
        const quint32 first = qFromLittleEndian<quint32>(looping.constData() + 4);
        const quint16 entries = qFromLittleEndian<quint16>(looping.constData() + first);
        qToLittleEndian<quint32>(first, looping.data() + first + 2 + 12 * entries);
        QTest::newRow("looping pages") << looping;
    }
    void appendingToSomethingElseFailsAndKeepsIt()
    {
        QFETCH(QByteArray, contents);
        const QString file = path("other.tif");
        WriteFile(file, contents);
        TTiffGraphic page;
        page.AssignPicture(Pattern(8, 8, 24));
        // The append must fail, explain why, and leave the file byte for byte as it was.
        QVERIFY(!page.AppendToFile(file));
        QVERIFY(!page.ErrorText().isEmpty());
        QCOMPARE(ReadFile(file), contents);
    }

    void refusedCompressionsSayWhy_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("compression");
        QTest::addColumn<QString>("message");
        // LZW files are read in the libtiff layouts above, but writing LZW is refused, even for
        // black and white.
        QTest::newRow("LZW") << 24 << int(TTiffCompression::Lzw) << "LZW compression not supported";
        QTest::newRow("LZW on black and white") << 1 << int(TTiffCompression::Lzw) << "LZW compression not supported";
        QTest::newRow("G4 on colour") << 24 << int(TTiffCompression::CcittG4)
                                      << "CCITT group 4 compression needs a black-and-white picture";
    }
    void refusedCompressionsSayWhy()
    {
        QFETCH(int, bits);
        QFETCH(int, compression);
        QFETCH(QString, message);
        const QString file = path("refused.tif");
        // The file already holds other bytes, and a refused save must not touch them.
        WriteFile(file, "old picture");
        TTiffGraphic tiff;
        tiff.AssignPicture(Pattern(33, 9, bits));
        tiff.Compression = TTiffCompression(compression);
        QVERIFY(!tiff.SaveToFile(file));
        QCOMPARE(tiff.ErrorText(), message);
        QCOMPARE(ReadFile(file), QByteArray("old picture"));
    }
};

MORVELL_TEST_MAIN(TestTiffGraphic)
#include "test_tiffgraphic.moc"
