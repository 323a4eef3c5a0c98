// Broken, cut and hostile files for the three library formats: each read
// fails with a message and leaves the picture it was asked to fill as it was.
#include "filesizelimit.h"
#include "hostilefiles.h"
#include "jpeggraphic.h"
#include "picturekit.h"
#include "picturefiles.h"
#include "pnggraphic.h"
#include "testenv.h"
#include "thumbnailpicture.h"
#include "tiffgraphic.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>
#include <turbojpeg.h>
#include <zlib.h>

using namespace picturekit;

namespace {

// These values go into the test data as ints, and graphicFor maps them back to a graphic.
enum Format { Jpeg, Tiff, Png };

// Any value other than Jpeg or Tiff gives a PNG graphic.
std::unique_ptr<TGraphicFile> graphicFor(int format)
{
    switch (format) {
    case Jpeg:
        return std::make_unique<TJpegGraphic>();
    case Tiff:
        return std::make_unique<TTiffGraphic>();
    default:
        return std::make_unique<TPngGraphic>();
    }
}

// Saves afresh on each call, by default from a 96 x 64, 24 bpp gradient. A failed save gives an
// empty array.
QByteArray good(int format, const TDibGraphic& picture = Gradient(96, 64))
{
    const std::unique_ptr<TGraphicFile> graphic = graphicFor(format);
    graphic->AssignPicture(picture);
    return SaveToBytes(*graphic);
}

// Encodes with TurboJPEG, outside the graphic under test. TJPF_BGR matches the B, G, R order of
// the 24 bpp rows, Stride is passed as the row pitch, and the image is coded 4:2:0 at quality 90
// with the progressive flag. The library-allocated buffer is copied before tjFree releases it.
QByteArray progressiveJpeg()
{
    const TDibGraphic picture = Gradient(96, 64);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, picture.ConstBits(), picture.Width(), picture.Stride(), picture.Height(), TJPF_BGR, &out, &size,
        TJSAMP_420, 90, TJFLAG_PROGRESSIVE);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

// The JPEG with its frame header claiming another size.
QByteArray jpegClaiming(int width, int height)
{
    QByteArray bytes = good(Jpeg);
    // Finds the first SOF0 (baseline) marker. The marker is followed by a 2-byte length and a
    // 1-byte precision, so the height sits at +5 and the width at +7, both big-endian.
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(quint16(height), bytes.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), bytes.data() + sof + 7);
    return bytes;
}

// The PNG with its header claiming another size (CRC kept right, so only
// the size can be refused).
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = good(Png);
    // IHDR data starts at byte 16, after the 8-byte signature, 4-byte length and 4-byte type; the
    // width is at 16 and the height at 20.
    qToBigEndian<quint32>(width, bytes.data() + 16);
    qToBigEndian<quint32>(height, bytes.data() + 20);
    // The CRC covers the 4-byte type and the 13 data bytes from offset 12, 17 bytes in all, and is
    // stored right after them at 29.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17));
    qToBigEndian<quint32>(crc, bytes.data() + 29);
    return bytes;
}

// A little-endian, uncompressed 8-bit grey TIFF laid out directory first,
// so a cut removes pixel data rather than the directory.
QByteArray directoryFirstTiff(quint32 width, quint32 height, quint32 stripOffset = 0)
{
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    // An 8-byte header, a 2-byte entry count, eight 12-byte entries and a 4-byte next-directory
    // offset come first, so the pixels start at byte 110.
    const quint32 dataAt = 8 + 2 + 8 * 12 + 4;
    // Standard TIFF tags: width, length, 8 bits a sample, no compression, grey with 0 as black,
    // the strip offset, one strip holding all rows, and its byte count. Type 3 is SHORT and 4 is
    // LONG. width * height stays within 32 bits for the sizes used; 30000 x 30000 is 900000000.
    const Entry entries[]
        = { { 256, 4, 1, width }, { 257, 4, 1, height }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 }, { 262, 3, 1, 1 },
              { 273, 4, 1, stripOffset ? stripOffset : dataAt }, { 278, 4, 1, height }, { 279, 4, 1, width * height } };
    // The little-endian marker, 42 and a directory offset of 8. The length is given explicitly
    // because the literal contains zero bytes.
    QByteArray bytes("II*\0\x08\0\0\0", 8);
    char field[12];
    qToLittleEndian<quint16>(8, field);
    bytes.append(field, 2);
    for (const Entry& e : entries) {
        qToLittleEndian<quint16>(e.tag, field);
        qToLittleEndian<quint16>(e.type, field + 2);
        qToLittleEndian<quint32>(e.count, field + 4);
        // A SHORT value sits in the first two bytes of the 4-byte field, and the rest are zero.
        if (e.type == 3) {
            qToLittleEndian<quint16>(quint16(e.value), field + 8);
            qToLittleEndian<quint16>(0, field + 10);
        } else {
            qToLittleEndian<quint32>(e.value, field + 8);
        }
        bytes.append(field, 12);
    }
    // A next-directory offset of 0 ends the chain.
    bytes.append(QByteArray(4, '\0'));
    const qint64 pixels = qint64(width) * height;
    // Pixels are written only below a million pixels, so the large claims carry a directory and
    // nothing else (100000 x 10 is exactly a million). 50 x 40 gives a 2110-byte file.
    if (pixels < 1'000'000)
        for (qint64 i = 0; i < pixels; ++i)
            bytes.append(char(i * 7));
    return bytes;
}

// Pixels no codec can squeeze much.
TDibGraphic noise(int width, int height)
{
    // Uses the same linear congruential generator and seed as picture_writer, taking the top byte
    // of each state as a sample.
    TDibGraphic picture(width, height, 24);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * 3; ++i) {
            state = state * 1664525u + 1013904223u;
            picture.ScanLine(y)[i] = uchar(state >> 24);
        }
    return picture;
}

QByteArray cut(const QByteArray& bytes, double fraction)
{
    // Rounds down: half of a 1001-byte file keeps 500 bytes.
    return bytes.left(qsizetype(bytes.size() * fraction));
}

} // namespace

class TestDamagedFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void brokenFilesFailAndLeaveThePictureAlone_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString truncated = QStringLiteral("truncated");
        QTest::newRow("JPEG cut in the middle") << int(Jpeg) << cut(good(Jpeg), 0.5) << truncated;
        // Keeps the start-of-scan marker, its header and only a few bytes of entropy-coded data.
        QTest::newRow("JPEG cut just after the first scan starts")
            << int(Jpeg) << good(Jpeg).left(good(Jpeg).indexOf("\xFF\xDA") + 20) << truncated;
        QTest::newRow("JPEG cut inside its header") << int(Jpeg) << good(Jpeg).left(60) << truncated;
        QTest::newRow("progressive JPEG cut in the middle") << int(Jpeg) << cut(progressiveJpeg(), 0.5) << truncated;
        QTest::newRow("JPEG claiming 65000 x 65000") << int(Jpeg) << jpegClaiming(65000, 65000) << "too large";
        QTest::newRow("JPEG claiming no width") << int(Jpeg) << jpegClaiming(0, 64) << "JPEG";
        QTest::newRow("PNG bytes read as JPEG") << int(Jpeg) << good(Png) << "Not a readable JPEG file";
        QTest::newRow("empty JPEG") << int(Jpeg) << QByteArray() << "JPEG";

        QTest::newRow("TIFF cut before its directory") << int(Tiff) << cut(good(Tiff), 0.5) << truncated;
        // 0.6 of the 2110 bytes keeps the whole directory and about 1156 of the 2000 pixel bytes.
        QTest::newRow("TIFF pixel data cut short") << int(Tiff) << cut(directoryFirstTiff(50, 40), 0.6) << truncated;
        // A strip offset of 1000000000 lies far past the end of the 110-byte file.
        QTest::newRow("TIFF strip outside the file")
            << int(Tiff) << directoryFirstTiff(50, 40, 1'000'000'000) << truncated;
        QTest::newRow("TIFF claiming 100000 x 10") << int(Tiff) << directoryFirstTiff(100000, 10) << "too large";
        QTest::newRow("TIFF claiming 30000 x 30000") << int(Tiff) << directoryFirstTiff(30000, 30000) << "too large";
        QTest::newRow("TIFF with no width") << int(Tiff) << directoryFirstTiff(0, 10) << "TIFF";
        QTest::newRow("JPEG bytes read as TIFF") << int(Tiff) << good(Jpeg) << "Not a readable TIFF file";
        QTest::newRow("empty TIFF") << int(Tiff) << QByteArray() << "Not a readable TIFF file";

        QTest::newRow("PNG cut in the middle") << int(Png) << cut(good(Png), 0.5) << truncated;
        QTest::newRow("PNG cut after its header") << int(Png) << good(Png).left(40) << truncated;
        QTest::newRow("PNG claiming 40000 x 10") << int(Png) << pngClaiming(40000, 10) << "too large";
        QByteArray badCrc = good(Png);
        // Flips a bit in the top byte of the height without updating the CRC, so the expected
        // message is the unreadable-file one rather than too large.
        badCrc[20] = char(badCrc[20] ^ 0x40);
        QTest::newRow("PNG header failing its CRC") << int(Png) << badCrc << "Not a readable PNG file";
        // Overwrites 30 bytes starting 6 bytes into the IDAT data (the type field is 4 bytes),
        // which damages the compressed stream but leaves the chunk layout intact.
        QByteArray badData = good(Png, Pattern(96, 64, 24));
        const qsizetype idat = badData.indexOf("IDAT");
        for (int i = 10; i < 40; ++i)
            badData[idat + i] = char(0xA5);
        QTest::newRow("PNG pixel data damaged") << int(Png) << badData << "Not a readable PNG file";
        QTest::newRow("TIFF bytes read as PNG") << int(Png) << good(Tiff) << "Not a readable PNG file";
        QTest::newRow("empty PNG") << int(Png) << QByteArray() << truncated;
    }
    void brokenFilesFailAndLeaveThePictureAlone()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const std::unique_ptr<TGraphicFile> graphic = graphicFor(format);
        // The graphic holds a picture before the load so that a failed load can be checked against
        // it. It must still share pixels with `before` and keep width 7.
        const TDibGraphic before = Pattern(7, 5, 24);
        graphic->AssignPicture(before);
        QVERIFY(!LoadFromBytes(*graphic, bytes));
        QVERIFY2(graphic->ErrorText().contains(message), qPrintable(graphic->ErrorText()));
        QVERIFY(graphic->SharesPixelsWith(before));
        QCOMPARE(graphic->Width(), 7);
    }

    void aFailedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("JPEG") << int(Jpeg);
        QTest::newRow("TIFF") << int(Tiff);
        QTest::newRow("PNG") << int(Png);
    }
    void aFailedSaveKeepsTheOldFile()
    {
        QFETCH(int, format);
        const QString file = m_dir.filePath("keep.pic");
        const QByteArray old = good(format, Pattern(16, 16, 24));
        WriteFile(file, old);
        const std::unique_ptr<TGraphicFile> graphic = graphicFor(format);
        // 600 x 400 noise is 720000 bytes of samples, far past a limit of the old file size plus
        // 100.
        graphic->AssignPicture(noise(600, 400)); // far more than the limit
        {
            // The limit holds only inside this block, so the old file is read back without it.
            FileSizeLimit limit(old.size() + 100);
            QVERIFY(!graphic->SaveToFile(file));
        }
        QVERIFY(!graphic->ErrorText().isEmpty());
        // The file must still hold exactly the old bytes, so a save may not write into the target
        // in place.
        QCOMPARE(ReadFile(file), old);
    }

    // A picture name that is a pipe, a link to a device or larger than any
    // picture is refused before it is opened, by name and as a thumbnail.
    void picturesThatAreNoFilesAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("FIFO") << int(HostileKind::Fifo) << "It is a pipe, not a file.";
        QTest::newRow("link to /dev/zero") << int(HostileKind::ZeroLink) << "It is a device, not a file.";
        QTest::newRow("sparse 3 GB") << int(HostileKind::Sparse) << "It is too large";
        QTest::newRow("folder") << int(HostileKind::Folder) << "It is a folder, not a file.";
    }
    void picturesThatAreNoFilesAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.jpg");
        // qint64(3) << 30 is 3221225472 bytes, the size given for the sparse file.
        QVERIFY(MakeHostileFile(path, HostileKind(kind), qint64(3) << 30));
        TDibGraphic picture = Pattern(5, 5, 24);
        QString error;
        QVERIFY(!LoadPictureFile(path, picture, &error));
        // The message must begin with "Cannot open", then the path, then the reason, in that
        // order.
        QVERIFY2(error.startsWith("Cannot open " + path + ". " + says), qPrintable(error));
        QCOMPARE(picture.Width(), 5);
        QSize size;
        error.clear();
        // The thumbnail route must refuse the same file with the same reason.
        QVERIFY(!LoadThumbnailPicture(path, QSize(64, 64), picture, &size, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
    }

    void loopingPagesStillReadTheFirstPage()
    {
        TTiffGraphic writer;
        writer.AssignPicture(Pattern(9, 9, 24));
        QByteArray bytes = SaveToBytes(writer);
        // Reads the first directory's offset from bytes 4 to 7 and its entry count at that offset.
        // The next-directory field, 2 + 12 * entries bytes further on, is pointed back at the
        // first directory, which turns the chain into a loop.
        const quint32 first = qFromLittleEndian<quint32>(bytes.constData() + 4);
        const quint16 entries = qFromLittleEndian<quint16>(bytes.constData() + first);
        qToLittleEndian<quint32>(first, bytes.data() + first + 2 + 12 * entries);
        TTiffGraphic reader;
        QVERIFY2(LoadFromBytes(reader, bytes), qPrintable(reader.ErrorText()));
        // The looped file counts as one page and still loads.
        QCOMPARE(reader.PageCount(), 1);
        // Asking for another page of the looped file must fail instead of following the loop.
        reader.Page = 2;
        QVERIFY(!LoadFromBytes(reader, bytes));
    }
};

MORVELL_TEST_MAIN(TestDamagedFiles)
#include "test_damagedfiles.moc"
