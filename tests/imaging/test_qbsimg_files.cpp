/*
 * Tests TQBSImg's file loading and saving, and GetTifPages, against files written to a fresh
 * folder for each test. Helpers write one-colour pictures through CreateGraphicForType, multi-page
 * TIFFs with a different size and colour per page, and bare TIFF directory chains built byte by
 * byte. Load tests check LoadedType, PageCount, CurrentFile, the status text and the shown
 * picture, and that a refused or missing file keeps the earlier state. Save tests check the exact
 * files left in the folder, their detected type and the questions DialogSeam recorded. The write
 * codes (0 bmp, 1 jpeg, 2 tiff, 3 metafile, 4 pcx, 5 png, 6 targa) differ from LoadedType's, where
 * tiff is 0 and bmp 2.
 */
#include "dialogs.h"
#include "filesizelimit.h"
#include "picturefiles.h"
#include "picturewindow.h"
#include "qbsimg.h"
#include "testenv.h"
#include "testpictures.h"
#include "tiffgraphic.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace {
// One colour per page, indexed by page number, so WritePages can write at most three pages.
const QRgb PageColours[] = { qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200) };

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, so the comparisons still run and fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type code of a file's content, or -1.
int ContentType(const QString& path)
{
    QFile file(path);
    // -1 when the file cannot be opened; otherwise DetectPictureType's code, which the save tests
    // compare with the write codes.
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -1;
}

// Writes a picture of one colour in the format of a type code.
void WritePicture(const QString& path, int typeCode, QRgb colour = qRgb(90, 140, 210), int width = 24, int height = 16)
{
    const std::unique_ptr<TGraphicFile> graphic = CreateGraphicForType(typeCode);
    // QVERIFY in a helper returns from the helper, not from the test; the failure is still
    // recorded.
    QVERIFY(graphic);
    graphic->AssignPicture(FlatPicture(width, height, colour));
    QVERIFY2(graphic->SaveToFile(path), qPrintable(graphic->ErrorText()));
}

// A TIFF of one page per colour, each a different size.
void WritePages(const QString& path, int pageCount)
{
    QList<TDibGraphic> pages;
    for (int i = 0; i < pageCount; ++i)
        pages << FlatPicture(10 + i, 8, PageColours[i]);
    TTiffGraphic tiff;
    QVERIFY(tiff.SavePagesToFile(pages, path));
}

bool CloseTo(QRgb a, QRgb b) // JPEG is not exact
{
    // Each channel may differ by up to 7 either way.
    return qAbs(qRed(a) - qRed(b)) < 8 && qAbs(qGreen(a) - qGreen(b)) < 8 && qAbs(qBlue(a) - qBlue(b)) < 8;
}

QRgb CentreColour(const TDibGraphic& picture)
{
    // For a 24 by 16 picture this is pixel (12, 8), the same pixel the negative is sampled at
    // later.
    return picture.ToQImage().pixel(picture.Width() / 2, picture.Height() / 2);
}

// The bare directory chain of a TIFF in either byte order: each directory
// has entryCount empty entries and the next directory's offset; next[i] is
// the index of the directory after directory i, or -1 for the end.
QByteArray TiffChain(bool bigEndian, const QList<int>& entryCounts, const QList<int>& next, bool firstIsZero = false)
{
    QByteArray bytes;
    const auto put16 = [&](int at, quint16 v) {
        bigEndian ? qToBigEndian(v, bytes.data() + at) : qToLittleEndian(v, bytes.data() + at);
    };
    const auto put32 = [&](int at, quint32 v) {
        bigEndian ? qToBigEndian(v, bytes.data() + at) : qToLittleEndian(v, bytes.data() + at);
    };
    QList<int> offsets;
    int size = 8;
    for (int count : entryCounts) {
        offsets << size;
        size += 2 + 12 * count + 4;
    }
    bytes.fill('\0', size);
    // The TIFF byte-order mark, II for little-endian and MM for big-endian, followed by the magic
    // number 42.
    bytes[0] = bytes[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    // The header's offset of the first directory; 0 marks none, which the first-offset-0 row and
    // an empty list use.
    put32(4, firstIsZero || offsets.isEmpty() ? 0 : quint32(offsets[0]));
    for (int i = 0; i < entryCounts.size(); ++i) {
        put16(offsets[i], quint16(entryCounts[i]));
        // The next-directory offset follows the zero-filled entries; an index that points back
        // makes a loop.
        put32(offsets[i] + 2 + 12 * entryCounts[i], next[i] < 0 ? 0 : quint32(offsets[next[i]]));
    }
    return bytes;
}
} // namespace

class TestQbsImgFiles : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    // The folder for the current test, rebuilt empty by init.
    QString m_dir;

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir + "/" + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // Returns the path even if the write failed.
        return path;
    }

private slots:
    void init()
    {
        // Removes the previous test's files, so exact file-list comparisons see only this test's
        // output.
        QDir(m_env.root() + "/files").removeRecursively();
        m_dir = m_env.makeFolder("files");
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup() { DialogSeam::Disable(); }

    void loadTakesJpegTiffAndBmpByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("writtenAs");
        QTest::addColumn<int>("loadedType");
        // writtenAs uses the write codes and loadedType uses LoadedType's, so a bmp written as 0
        // loads as 2.
        QTest::newRow("bmp") << "Photo.bmp" << 0 << 2;
        QTest::newRow("jpeg") << "Photo.JPG" << 1 << 1;
        QTest::newRow("tiff") << "Scan.tif" << 2 << 0;
        // Names that disagree with the content still load by content.
        QTest::newRow("jpeg named .tif") << "disguised.tif" << 1 << 1;
        QTest::newRow("bmp named .jpg") << "disguised.jpg" << 0 << 2;
        QTest::newRow("tiff without extension") << "scan" << 2 << 0;
    }
    void loadTakesJpegTiffAndBmpByContent()
    {
        QFETCH(QString, name);
        QFETCH(int, writtenAs);
        QFETCH(int, loadedType);
        const QString path = m_dir + "/" + name;
        WritePicture(path, writtenAs);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        // The second argument is the page number shown in the status and the last is the TIFF page
        // to read, as loadPicksTheTiffPage varies them.
        img.LoadFile(path, 1, 1, 0);
        QCOMPARE(DialogSeam::Boxes().size(), 0);
        QCOMPARE(img.LoadedType, loadedType);
        QCOMPARE(img.PageCount, 1);
        QCOMPARE(img.CurrentFile, path);
        QCOMPARE(parts.status->SimpleText(), path + " Page 1 of 1");
        QCOMPARE(parts.view->Graphic().Width(), 24);
        QCOMPARE(parts.view->Graphic().Height(), 16);
        QVERIFY(CloseTo(CentreColour(parts.view->Graphic()), qRgb(90, 140, 210)));
        QVERIFY(parts.view->AlignClient());
    }

    void loadRefusesOtherFormatsAndKeepsWhatIsShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("writtenAs");
        QTest::newRow("png") << "web.png" << 5;
        QTest::newRow("pcx") << "old.pcx" << 4;
        QTest::newRow("targa") << "render.tga" << 6;
        QTest::newRow("metafile") << "clip.wmf" << 3;
    }
    void loadRefusesOtherFormatsAndKeepsWhatIsShown()
    {
        QFETCH(QString, name);
        QFETCH(int, writtenAs);
        const QString shown = m_dir + "/shown.bmp";
        WritePicture(shown, 0, qRgb(10, 20, 30));
        const QString refused = m_dir + "/" + name;
        WritePicture(refused, writtenAs);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        img.LoadFile(shown, 1, 1, 0);
        // Kept to compare with after the refused load.
        const TDibGraphic before = parts.view->Graphic();

        img.LoadFile(refused, 1, 1, 0);

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        // Exactly one box; the earlier bmp stays shown, with its name, type 2 and page count.
        QCOMPARE(boxes[0].text, QString("Unsupported file type"));
        QVERIFY(SamePicture(parts.view->Graphic(), before));
        QCOMPARE(img.CurrentFile, shown);
        QCOMPARE(img.LoadedType, 2);
        QCOMPARE(img.PageCount, 1);
        QCOMPARE(parts.status->SimpleText(), shown + " Page 1 of 1");
    }

    void loadOfAMissingFileThrowsAndChangesNothing()
    {
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(4, 4, qRgb(1, 2, 3));
        // The missing file throws instead of showing a box. The view keeps its 4-pixel picture,
        // and CurrentFile and LoadedType keep their starting values, empty and -1.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, img.LoadFile(m_dir + "/gone.jpg", 1, 1, 0));
        QCOMPARE(parts.view->Graphic().Width(), 4);
        QCOMPARE(img.CurrentFile, QString());
        QCOMPARE(img.LoadedType, -1);
        QCOMPARE(DialogSeam::Boxes().size(), 0);
    }

    void loadPicksTheTiffPage_data()
    {
        QTest::addColumn<int>("tiffPage");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<int>("pageIndex");
        // TIFF page 0 and page 1 both read the first page.
        QTest::newRow("0 is the first") << 0 << 1 << 0;
        QTest::newRow("page 1") << 1 << 1 << 0;
        QTest::newRow("page 2") << 2 << 2 << 1;
        QTest::newRow("page 3") << 3 << 3 << 2;
    }
    void loadPicksTheTiffPage()
    {
        QFETCH(int, tiffPage);
        QFETCH(int, shownPage);
        QFETCH(int, pageIndex);
        const QString path = m_dir + "/Pages.TIF";
        WritePages(path, 3);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        img.LoadFile(path, shownPage, 3, tiffPage);
        QCOMPARE(img.LoadedType, 0);
        QCOMPARE(img.PageCount, 3);
        QCOMPARE(parts.view->Graphic().Width(), 10 + pageIndex);
        QCOMPARE(CentreColour(parts.view->Graphic()), PageColours[pageIndex]);
        QCOMPARE(parts.status->SimpleText(), QString("%1 Page %2 of 3").arg(path).arg(shownPage));
        // A file named .TIF leaves no multitemp.tif in HomePath, unlike the next test's .dat file.
        QVERIFY(!QFile::exists(img.HomePath + "/multitemp.tif"));
    }

    void laterPageOfAFileNotNamedTiffIsReadFromACopy()
    {
        const QString path = m_dir + "/batch.dat";
        WritePages(path, 2);
        const QString home = m_env.makeFolder("personal");
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        img.HomePath = home;
        // Page 2 of a file not named as TIFF leaves a byte-identical multitemp.tif in HomePath and
        // shows the second page's colour.
        img.LoadFile(path, 2, 2, 2);
        QCOMPARE(ReadBytes(home + "/multitemp.tif"), ReadBytes(path));
        QCOMPARE(CentreColour(parts.view->Graphic()), PageColours[1]);
        QCOMPARE(img.PageCount, 2);
    }

    // The current file is the name on the disk, even when a caller handed
    // it over lower-cased, so the status names it truly and it reloads.
    void currentFileIsTheRealNameAndReloads()
    {
        const QString folder = m_env.makeFolder("files/Holiday Pictures");
        const QString path = folder + "/Beach.JPG";
        WritePicture(path, 1);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        img.LoadFile(path.toLower(), 1, 1, 0);
        QCOMPARE(img.CurrentFile, path);
        QCOMPARE(parts.status->SimpleText(), path + " Page 1 of 1");
        // The negative changes the view, so the reload below shows whether the original file comes
        // back without a box.
        img.Negative();
        img.LoadFile(img.CurrentFile, 1, 1, 0); // the capture window's undo
        QCOMPARE(DialogSeam::Boxes().size(), 0);
        QVERIFY(CloseTo(CentreColour(parts.view->Graphic()), qRgb(90, 140, 210)));
    }

    void saveWritesTheFormatTheNameCallsFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("type");
        QTest::newRow("bmp") << "Out.bmp"
                             << "Out.bmp" << 0;
        QTest::newRow("jpeg, upper case") << "Out.JPG"
                                          << "Out.JPG" << 1;
        QTest::newRow("tiff") << "out.tif"
                              << "out.tif" << 2;
        QTest::newRow("metafile") << "out.wmf"
                                  << "out.wmf" << 3;
        QTest::newRow("pcx") << "out.pcx"
                             << "out.pcx" << 4;
        QTest::newRow("png") << "out.png"
                             << "out.png" << 5;
        QTest::newRow("targa") << "out.tga"
                               << "out.tga" << 6;
        QTest::newRow("no extension") << "out"
                                      << "out.jpg" << 1;
        QTest::newRow("unknown extension") << "out.jpeg"
                                           << "out.jpeg.jpg" << 1;
    }
    void saveWritesTheFormatTheNameCallsFor()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(int, type);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(20, 10, qRgb(90, 140, 210));
        // Set first, to show that saving by name leaves the status unchanged.
        parts.status->SetSimpleText("Ready");
        img.SaveFile(m_dir + "/" + name);
        // Exactly one file, so nothing else, such as a temporary copy, is left.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList { written });
        QCOMPARE(ContentType(m_dir + "/" + written), type);
        QCOMPARE(parts.status->SimpleText(), QString("Ready"));
    }

    void failedSaveLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<bool>("withDialog");
        QTest::newRow("by name") << false;
        QTest::newRow("through the dialog") << true;
    }
    void failedSaveLeavesTheOldFileWhole()
    {
        QFETCH(bool, withDialog);
        const QString path = m_dir + "/keep.bmp";
        WritePicture(path, 0, qRgb(1, 2, 3), 8, 8);
        const QByteArray before = ReadBytes(path);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        // 400 by 300 pixels, far larger than the 8 by 8 file it would replace.
        parts.view->Graphic() = FlatPicture(400, 300, qRgb(90, 140, 210));
        {
            // The limit lasts only for this block, so the checks below read the file without it.
            FileSizeLimit limit(4096);
            if (withDialog) {
                // Filter 3 is bitmap; Yes answers the replace question so the write is attempted.
                DialogSeam::QueueFileName(path, 3);
                DialogSeam::QueueAnswer(IDYES); // replace it
                QVERIFY_THROWS_EXCEPTION(std::runtime_error, img.SaveFile());
            } else {
                QVERIFY_THROWS_EXCEPTION(std::runtime_error, img.SaveFile(path));
            }
        }
        QCOMPARE(ReadBytes(path), before);
        // Hidden files are listed too, so no temporary file may remain beside keep.bmp.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList { "keep.bmp" });
    }

    void saveDialogProposesTheLoadedName_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<int>("writtenAs");
        QTest::addColumn<int>("filter");
        // The name as it is on the disk, so that saving under it asks about
        // that very file; the filter follows the name's extension.
        QTest::newRow("jpeg") << "Holiday.jpg" << 1 << 2;
        QTest::newRow("jpeg, upper case") << "IMG_0001.JPG" << 1 << 2;
        QTest::newRow("tiff") << "Scan.tif" << 2 << 1;
        QTest::newRow("bmp") << "Plan.bmp" << 0 << 3;
        // odd.tif holds a JPEG yet gets filter 1, so the filter comes from the name, not the
        // content.
        QTest::newRow("jpeg named .tif") << "odd.tif" << 1 << 1;
        QTest::newRow("bmp named .jpg.bmp") << "two.jpg.bmp" << 0 << 2;
    }
    void saveDialogProposesTheLoadedName()
    {
        QFETCH(QString, loaded);
        QFETCH(int, writtenAs);
        QFETCH(int, filter);
        const QString folder = m_env.makeFolder("files/My Pictures");
        WritePicture(folder + "/" + loaded, writtenAs);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        img.LoadFile(folder + "/" + loaded, 1, 1, 0);
        const QString current = img.CurrentFile;
        img.SaveFile(); // nothing queued: cancelled
        // FileName holds the bare file name; the folder is given to the dialog as its initial
        // folder.
        QCOMPARE(img.SaveDialog->FileName, loaded);
        QCOMPARE(img.SaveDialog->FilterIndex, filter);
        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].kind, ShownDialog::Save);
        QCOMPARE(dialogs[0].preset, loaded);
        // Both sides are resolved to canonical paths before comparing.
        QCOMPARE(QDir(dialogs[0].initialFolder).canonicalPath(), QDir(folder).canonicalPath());
        // Filter indexes are 1-based in this order: 1 tif, 2 jpeg, 3 bitmap.
        QCOMPARE(dialogs[0].filters, (QStringList { "Tif file (*.tif)", "Jpeg file (*.jpg)", "Bitmap file (*.bmp)" }));
        QCOMPARE(img.CurrentFile, current);
    }

    // Saving over an existing file asks once, about the name written (the
    // filter's extension added to a bare name before the question), and
    // replaces it only on Yes; no second file of another letter case appears.
    void saveDialogAsksAboutTheWrittenName_data()
    {
        QTest::addColumn<QString>("typed"); // "" accepts the proposed name
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("proposed name, yes") << "" << 2 << IDYES << true;
        QTest::newRow("proposed name, no") << "" << 2 << IDNO << false;
        QTest::newRow("bare name, jpeg filter") << "NAME" << 2 << IDYES << false; // NAME.jpg is another file
        QTest::newRow("bare name, bitmap filter, no") << "Other" << 3 << IDNO << false;
    }
    void saveDialogAsksAboutTheWrittenName()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        const QString loaded = m_dir + "/NAME.JPG";
        WritePicture(loaded, 1, qRgb(90, 140, 210), 24, 16);
        WritePicture(m_dir + "/Other.bmp", 0, qRgb(1, 2, 3), 4, 4);
        const QByteArray before = ReadBytes(m_dir + "/Other.bmp");
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        img.LoadFile(loaded, 1, 1, 0);
        img.Negative();
        // An empty typed value queues the proposed NAME.JPG itself.
        DialogSeam::QueueFileName(m_dir + "/" + (typed.isEmpty() ? QString("NAME.JPG") : typed), filter);
        DialogSeam::QueueAnswer(answer);
        img.SaveFile();

        // Traces each row: empty keeps NAME.JPG, NAME with the jpeg filter becomes NAME.jpg, and
        // Other with the bitmap filter becomes Other.bmp.
        const QString written = typed.isEmpty() ? "NAME.JPG" : typed == "NAME" ? "NAME.jpg" : "Other.bmp";
        // Only NAME.jpg is new; the other two names were written above, so only they are asked
        // about.
        const bool existed = written != "NAME.jpg";
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), existed ? 1 : 0);
        if (existed) {
            QCOMPARE(boxes[0].text, written + " already exists.\nDo you want to replace it?");
            QCOMPARE(boxes[0].icon, BoxIcon::Warning);
        }
        QStringList files { "NAME.JPG", "Other.bmp" };
        if (!existed)
            files << "NAME.jpg";
        files.sort();
        // Sorted by name, the listing shows whether a NAME.jpg appeared beside NAME.JPG.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files, QDir::Name), files);
        // The negative as saved, sampled at (12, 8) after reloading the original file: close
        // colours mean NAME.JPG was replaced.
        const QImage negative = parts.view->Graphic().ToQImage();
        img.LoadFile(loaded, 1, 1, 0);
        QCOMPARE(CloseTo(CentreColour(parts.view->Graphic()), negative.pixel(12, 8)), replaced);
        // Answering No leaves Other.bmp unchanged, byte for byte.
        if (written == "Other.bmp")
            QCOMPARE(ReadBytes(m_dir + "/Other.bmp"), before);
    }

    void saveDialogWritesTheChosenFormat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("type");
        QTest::newRow("bare name, bitmap") << "copy" << 3 << "copy.bmp" << 0;
        QTest::newRow("bare name, tiff") << "Copy" << 1 << "Copy.tif" << 2;
        QTest::newRow("bare name, jpeg") << "copy" << 2 << "copy.jpg" << 1;
        // .bmp inside the name counts for the bitmap filter, so nothing is added.
        QTest::newRow(".bmp inside the name") << "copy.bmp.old" << 3 << "copy.bmp.old" << 0;
        QTest::newRow("upper-case extension") << "Copy.BMP" << 3 << "Copy.BMP" << 0;
        // An extension that does not match the filter gets the filter's added: copy.png with the
        // tiff filter becomes copy.png.tif.
        QTest::newRow("other extension, tiff") << "copy.png" << 1 << "copy.png.tif" << 2;
    }
    void saveDialogWritesTheChosenFormat()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(int, type);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(20, 10, qRgb(90, 140, 210));
        DialogSeam::QueueFileName(m_dir + "/" + typed, filter);
        img.SaveFile();
        QCOMPARE(QDir(m_dir).entryList(QDir::Files), QStringList { written });
        QCOMPARE(ContentType(m_dir + "/" + written), type);
        // Saving through the dialog leaves CurrentFile empty when nothing was loaded.
        QCOMPARE(img.CurrentFile, QString());
    }

    void saveDialogOnAnEmptyViewOnlyTells()
    {
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        // Nothing is in the view, so an error box is the only thing shown.
        img.SaveFile();
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("You have no graphic loaded"));
        QCOMPARE(boxes[0].caption, QString("Morvell!"));
        QCOMPARE(boxes[0].icon, BoxIcon::Error);
        QCOMPARE(boxes[0].buttons, QList<int> { IDOK });
        // No file dialog opens after the box.
        QCOMPARE(DialogSeam::Dialogs().size(), 0);
    }

    void openDialogLoadsTheChosenFile()
    {
        const QString path = m_dir + "/chosen.bmp";
        WritePicture(path, 0);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        DialogSeam::QueueFileName(path);
        img.LoadFile();
        QCOMPARE(img.CurrentFile, path);
        QCOMPARE(parts.status->SimpleText(), path + " Page 1 of 1");
        // The open dialog's first filter covers all five accepted extensions.
        QCOMPARE(DialogSeam::Dialogs()[0].filters.first(), QString("All supported (*.jpg *.jpeg *.tif *.tiff *.bmp)"));
    }

    void tifPagesCountsSafely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pages");
        // Expected counts: the chain's length, 0 for a first offset of 0 or for text that is not
        // TIFF, and each directory of a loop counted once.
        QTest::newRow("one page") << TiffChain(false, { 3 }, { -1 }) << 1;
        QTest::newRow("three pages") << TiffChain(false, { 3, 5, 1 }, { 1, 2, -1 }) << 3;
        QTest::newRow("big-endian") << TiffChain(true, { 3, 4 }, { 1, -1 }) << 2;
        QTest::newRow("first offset 0") << TiffChain(false, { 3 }, { -1 }, true) << 0;
        // 200 entries make the first directory 2 + 2400 + 4 = 2406 bytes, so the second starts at
        // offset 2414.
        QTest::newRow("over 170 entries") << TiffChain(false, { 200, 2 }, { 1, -1 }) << 2;
        QTest::newRow("chain loops back") << TiffChain(false, { 2, 2 }, { 1, 0 }) << 2;
        QTest::newRow("directory loops on itself") << TiffChain(true, { 2 }, { 0 }) << 1;
        QTest::newRow("not a tiff") << QByteArray("just some text, no picture") << 0;
    }
    void tifPagesCountsSafely()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pages);
        // Write stores the bytes under a .tif name and GetTifPages counts from that path.
        QCOMPARE(GetTifPages(Write("chain.tif", bytes)), pages);
    }

    void tifPagesOfAMissingFileThrows()
    {
        // A missing file throws, whereas content that is not TIFF counts 0.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GetTifPages(m_dir + "/gone.tif"));
    }
};

MORVELL_TEST_MAIN(TestQbsImgFiles)
#include "test_qbsimg_files.moc"
