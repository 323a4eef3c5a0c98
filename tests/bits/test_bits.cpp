/*
 * Tests GetGrFileType against a table that maps file names to type codes, and checks that
 * SaveGrFile with no picture writes nothing.
 */
#include "morvellbits.h"
#include "testenv.h"

#include <QDir>

class TestBits : public QObject {
    Q_OBJECT
private slots:
    // The rows require upper-case extensions and Windows paths to work. A dot inside a folder name
    // does not count as an extension. An extension that is a leading part of a known one, even an
    // empty one as in "trailing.", picks that type, while a longer one such as .jpeg or .jpg2
    // gives -1.
    void pictureType_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        const struct {
            const char* file;
            int code;
        } rows[] = {
            { "holiday.bmp", 0 },
            { "/home/ann/Pictures/HOLIDAY.JPG", 1 },
            { "scan.tif", 2 },
            { "clip.wmf", 3 },
            { "old.pcx", 4 },
            { "web.png", 5 },
            { "render.tga", 6 },
            { "C:\\Pics\\Mixed.Tga", 6 },
            { "noext", -1 },
            { "/home/ann/my.pictures/noext", -1 },
            { "C:\\my.pictures\\noext", -1 },
            { "d:.x\\noext", -1 },
            { "photo.jpeg", -1 },
            { "photo.tiff", -1 },
            { "anim.gif", -1 },
            { "photo.jpg2", -1 },
            { "trailing.", 0 },
            { "a.b", 0 },
            { "a.bm", 0 },
            { "a.j", 1 },
            { "a.jp", 1 },
            { "a.t", 2 },
            { "a.ti", 2 },
            { "a.w", 3 },
            { "a.wm", 3 },
            { "a.p", 4 },
            { "a.pc", 4 },
            { "a.pn", 5 },
            { "a.tg", 6 },
            { "", -1 },
        };
        for (const auto& r : rows)
            QTest::newRow(r.file[0] ? r.file : "(empty)") << QString::fromLatin1(r.file) << r.code;
    }
    void pictureType()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QCOMPARE(GetGrFileType(file), code);
    }

    void saveGrFileDoesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("out.jpg");
        // Checks that neither the target file nor any other file appears in the folder.
        SaveGrFile(nullptr, target);
        QVERIFY(!QFile::exists(target));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

MORVELL_TEST_MAIN(TestBits)
#include "test_bits.moc"
