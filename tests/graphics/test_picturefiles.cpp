/*
 * Tests the picture-file layer. CreateGraphicForType maps type codes to format classes, and
 * DetectPictureType recognises a format from the bytes at a stream's current position.
 * LoadPictureFile chooses the format by content rather than by file name, and SavePictureFile
 * writes by type code. The save tests check that a failed or killed save leaves the existing file
 * whole, and that the next good save removes a leftover temporary. Each test works in its own
 * folder under one temporary directory.
 */
#include "bmpgraphic.h"
#include "filesizelimit.h"
#include "formatkit.h"
#include "jpeggraphic.h"
#include "metafilegraphic.h"
#include "pcxgraphic.h"
#include "picturefiles.h"
#include "pnggraphic.h"
#include "testenv.h"
#include "tgagraphic.h"
#include "tiffgraphic.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace formatkit;

namespace {
// Serialises picture through the format class for typeCode, so the bytes are what that format's
// writer produces.
QByteArray Written(int typeCode, const TDibGraphic& picture)
{
    const std::unique_ptr<TGraphicFile> graphic = CreateGraphicForType(typeCode);
    graphic->AssignPicture(picture);
    return SaveToBytes(*graphic);
}

// Encodes an 8 by 8 red image with Qt's own writer; this is the source of the JPEG and PNG bytes
// here.
QByteArray QtWritten(const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(&buffer, format);
    return buffer.data();
}

// True only if the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestPictureFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Creates the folder if needed, without checking the result, and returns its path.
    QString Folder(const QString& name) const
    {
        QDir().mkpath(m_dir.filePath(name));
        return m_dir.filePath(name);
    }

private slots:
    void createsOurFormatsByTypeCode()
    {
        // Type codes are 0 BMP, 1 JPEG, 2 TIFF, 3 metafile, 4 PCX, 5 PNG and 6 TGA. -1 and 7, just
        // outside that range, give a null pointer.
        QVERIFY(dynamic_cast<TBitmapGraphic*>(CreateGraphicForType(0).get()));
        QVERIFY(dynamic_cast<TMetaFileGraphic*>(CreateGraphicForType(3).get()));
        QVERIFY(dynamic_cast<TPcxGraphic*>(CreateGraphicForType(4).get()));
        QVERIFY(dynamic_cast<TTgaGraphic*>(CreateGraphicForType(6).get()));
        QVERIFY(dynamic_cast<TJpegGraphic*>(CreateGraphicForType(1).get()));
        QVERIFY(dynamic_cast<TTiffGraphic*>(CreateGraphicForType(2).get()));
        QVERIFY(dynamic_cast<TPngGraphic*>(CreateGraphicForType(5).get()));
        QVERIFY(!CreateGraphicForType(-1));
        QVERIFY(!CreateGraphicForType(7));
    }

    void detectsTypeByContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        const TDibGraphic picture = MakePicture(9, 5, 24);
        QTest::newRow("BMP") << Written(0, picture) << 0;
        QTest::newRow("JPEG") << QtWritten("JPG") << 1;
        // A TIFF header is the byte order mark, the number 42 in that order, and offset 8 for the
        // first directory.
        QTest::newRow("TIFF, Intel order") << QByteArray("II*\0\x08\0\0\0", 8) << 2;
        QTest::newRow("TIFF, Motorola order") << QByteArray("MM\0*\0\0\0\x08", 8) << 2;
        QTest::newRow("placeable metafile") << Written(3, picture) << 3;
        // A metafile without the placeable header: type 1, a 9-word header, version 0x0300, a size
        // of 12 words, then a 3-word record of function 0. The 18 header bytes plus 6 record bytes
        // make the 12 words.
        QTest::newRow("plain metafile")
            << Bytes().u16(1).u16(9).u16(0x0300).u32(12).u16(0).u32(3).u16(0).u32(3).u16(0).data << 3;
        QTest::newRow("PCX") << Written(4, picture) << 4;
        QTest::newRow("PNG") << QtWritten("PNG") << 5;
        QTest::newRow("TGA") << Written(6, picture) << 6;
        TDibGraphic grey = MakePicture(9, 5, 8);
        grey.SetGreyPalette();
        // A TGA with a grey palette must be detected as TGA too.
        QTest::newRow("grey TGA") << Written(6, grey) << 6;
        QTest::newRow("text") << QByteArray("Just some words in a text file, nothing more.\n").repeated(4) << -1;
        // Starts with the bitmap signature "BM", yet must not be taken for a bitmap.
        QTest::newRow("text starting with BM")
            << QByteArray("BMW cars and other words of a text file.\n").repeated(4) << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void detectsTypeByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        // Detection reads from where the stream stands and leaves it there.
        QByteArray data = QByteArray("skip") + bytes;
        // The prefix puts text at offset 0, so a detector that rewound to the start of the device
        // would find no signature.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(4);
        QCOMPARE(DetectPictureType(buffer), type);
        QCOMPARE(buffer.pos(), qint64(4));
    }

    void loadsByContentWhateverTheName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("BMP named .pcx") << 0 << "a.pcx";
        QTest::newRow("metafile named .jpg") << 3 << "b.jpg";
        QTest::newRow("PCX named .tga") << 4 << "c.tga";
        QTest::newRow("TGA named .bmp") << 6 << "d.bmp";
        QTest::newRow("TIFF named .png") << 2 << "e.png";
        QTest::newRow("PNG named .tif") << 5 << "f.tif";
    }
    void loadsByContentWhateverTheName()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        const TDibGraphic written = MakePicture(21, 13, 24);
        // Each file name carries the extension of a format other than the one in its bytes.
        const QString path = Folder(QStringLiteral("bycontent")) + u'/' + name;
        QVERIFY(WriteFile(path, Written(type, written)));
        TDibGraphic loaded;
        QString error;
        QVERIFY2(LoadPictureFile(path, loaded, &error), qPrintable(error));
        QString why;
        QVERIFY2(SameColours(loaded, written, &why), qPrintable(why));
    }

    void jpegNamedTifIsTakenForJpeg()
    {
        // JPEG bytes under a .tif name: both DetectPictureType on the open file and
        // LoadPictureFile must take it for JPEG (type 1).
        const QString path = Folder(QStringLiteral("jpeg")) + QStringLiteral("/photo.tif");
        QVERIFY(WriteFile(path, QtWritten("JPG")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(DetectPictureType(file), 1);
        TDibGraphic picture;
        QString error;
        QVERIFY2(LoadPictureFile(path, picture, &error), qPrintable(error));
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(8, 8));
    }

    void failedLoadLeavesThePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray bmp = Written(0, MakePicture(30, 20, 24));
        QTest::newRow("not a picture") << QByteArray("plain words, no picture at all").repeated(5)
                                       << "Unsupported file type";
        QTest::newRow("damaged BMP") << bmp.left(bmp.size() / 2) << "truncated";
        QTest::newRow("missing file") << QByteArray() << "Cannot open";
    }
    void failedLoadLeavesThePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = Folder(QStringLiteral("bad")) + QStringLiteral("/picture.bmp");
        // Removes any file left by an earlier row, so the row with empty bytes finds no file and
        // expects "Cannot open".
        QFile::remove(path);
        if (!bytes.isEmpty())
            QVERIFY(WriteFile(path, bytes));
        // The target holds a picture beforehand, and after the failed load it must still equal
        // before pixel for pixel.
        const TDibGraphic before = MakePicture(5, 4, 8);
        TDibGraphic picture = before;
        QString text;
        QVERIFY(!LoadPictureFile(path, picture, &text));
        QVERIFY2(text.contains(error), qPrintable(text));
        QVERIFY(SamePixels(picture, before));
    }

    void savesByTypeCode_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("BMP") << 0;
        QTest::newRow("metafile") << 3;
        QTest::newRow("PCX") << 4;
        QTest::newRow("TGA") << 6;
        QTest::newRow("TIFF") << 2;
        QTest::newRow("PNG") << 5;
    }
    void savesByTypeCode()
    {
        QFETCH(int, type);
        const TDibGraphic picture = MakePicture(21, 13, 24);
        // The extension is just the type number, so detection after saving rests on content alone.
        const QString path = Folder(QStringLiteral("saved")) + QStringLiteral("/picture.%1").arg(type);
        QString error;
        QVERIFY2(SavePictureFile(picture, path, type, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Detection on the saved file shows its bytes carry the format for the code asked.
        QCOMPARE(DetectPictureType(file), type);
        TDibGraphic loaded;
        QVERIFY2(LoadPictureFile(path, loaded, &error), qPrintable(error));
        QVERIFY(SameColours(loaded, picture));
    }

    void refusesUnknownTypeCodes()
    {
        QString error;
        const QString path = Folder(QStringLiteral("unknown")) + QStringLiteral("/picture.gif");
        // Type -1 must fail with a message and create no file.
        QVERIFY(!SavePictureFile(MakePicture(3, 3, 24), path, -1, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void failedSaveLeavesTheOldFileWhole_data() { savesByTypeCode_data(); }
    void failedSaveLeavesTheOldFileWhole()
    {
        QFETCH(int, type);
        const QString folder = Folder(QStringLiteral("full-%1").arg(type));
        const QString path = folder + QStringLiteral("/picture");
        QVERIFY(SavePictureFile(MakePicture(7, 5, 24), path, type));
        const QByteArray old = ReadFile(path);
        // Noise, so that even the compressing formats write far more than the limit.
        TDibGraphic noisy(300, 300, 24);
        quint32 seed = 12345;
        for (int y = 0; y < noisy.Height(); ++y) {
            uchar* row = noisy.ScanLine(y);
            for (int x = 0; x < noisy.Width() * 3; ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = uchar(seed >> 24);
            }
        }
        QString error;
        {
            // The limit holds only inside this scope, so the later reads and the folder listing
            // run without it.
            const FileSizeLimit limit(4096);
            QVERIFY(!SavePictureFile(noisy, path, type, &error));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadFile(path), old);
        // Listing hidden files too shows that no temporary was left beside the picture.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("picture") });
    }

    // A program killed in the middle of a save leaves its temporary beside
    // the picture; the next successful save of that picture removes it.
    void temporaryOfAKilledSaveGoesWithTheNextSave_data() { savesByTypeCode_data(); }
    void temporaryOfAKilledSaveGoesWithTheNextSave()
    {
        QFETCH(int, type);
        const QString folder = Folder(QStringLiteral("killed-%1").arg(type));
        const QString path = folder + QStringLiteral("/picture");
        QVERIFY(SavePictureFile(MakePicture(7, 5, 24), path, type));
        QProcess killed;
        killed.setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs in the child before the helper starts. It sets a 4096-byte file size limit and puts
        // SIGXFSZ back to its default, so passing the limit kills the process instead of failing
        // the write.
        killed.setChildProcessModifier([] {
            rlimit limit { 4096, 4096 };
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        // picture_writer, beside the test binary, gets the path and the type code as arguments.
        killed.start(QCoreApplication::applicationDirPath() + QStringLiteral("/picture_writer"),
            { path, QString::number(type) });
        QVERIFY(killed.waitForFinished(30000));
        // A crash exit shows the signal ended the helper, and more than one file in the folder
        // shows it left its temporary behind.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() > 1);

        // The next good save of the same path must leave only the picture itself in the folder.
        QVERIFY(SavePictureFile(MakePicture(9, 4, 24), path, type));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("picture") });
    }
};

MORVELL_TEST_MAIN(TestPictureFiles)
#include "test_picturefiles.moc"
