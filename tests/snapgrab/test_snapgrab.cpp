/*
 * Tests the capture window in-process: the crop-rectangle arithmetic, finding and closing the
 * window by caption, its placement, bringing it to the front, and the open, crop and save flow.
 * Dialogs never appear on screen. Each test holds a ScopedDialogSeam, queues the names the next
 * file dialog should return with DialogSeam::QueueFileName before clicking a tool button, and then
 * reads back the boxes and dialogs that were shown. initTestCase writes one 80 x 60 pattern BMP
 * into a temporary folder that every test shares. openAndArm opens it and clicks Crop, and drag
 * then marks a rectangle on Image1.
 */
#include "croprect.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "messagebus.h"
#include "picturefiles.h"
#include "snapgrabwindow.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpattern.h"
#include "windowbus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// Presses, moves to the midpoint and then to the end, and releases, so the widget gets two move
// events between press and release; points are in the widget's own coordinates.
void drag(QWidget* image, QPoint from, QPoint to)
{
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, (from + to) / 2);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);
}
} // namespace

class TestSnapgrab : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the shared pattern BMP, set once in initTestCase. cancelledSaveClosesWithoutWriting
    // expects it to be the only file in m_dir, so tests that write there must remove what they
    // write.
    QString m_picture;

    // Opens the pattern through the open dialog and arms the crop.
    void openAndArm(TSnapgrabWindow& form)
    {
        // Queued before the click so that the open dialog the click brings up finds the name
        // waiting.
        DialogSeam::QueueFileName(m_picture);
        form.ToolOpen->click();
        // Crop arms a single drag only; see clickWithoutMovingCropsNothingAndDisarms.
        form.ToolCrop->click();
    }

private slots:
    void initTestCase()
    {
        m_picture = m_dir.filePath("Pattern.BMP");
        // BMP keeps every pixel, so crops of the loaded picture can be compared exactly against
        // TestPattern.
        QVERIFY(TestPattern(QSize(80, 60)).save(m_picture, "BMP"));
    }

    // The picture is 100 x 80. "past the corner" runs from (90, 70) to (150, 120) and is clipped
    // to x 90..100 and y 70..80, giving 10 x 10. "a line" has zero height, so its result is empty.
    void cropRectangle_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<QRect>("crop");
        // On a picture of 100 x 80.
        QTest::newRow("down and right") << QPoint(10, 20) << QPoint(50, 60) << QRect(10, 20, 40, 40);
        QTest::newRow("up and left") << QPoint(50, 60) << QPoint(10, 20) << QRect(10, 20, 40, 40);
        QTest::newRow("down and left") << QPoint(50, 20) << QPoint(10, 60) << QRect(10, 20, 40, 40);
        QTest::newRow("up and right") << QPoint(10, 60) << QPoint(50, 20) << QRect(10, 20, 40, 40);
        QTest::newRow("past the corner") << QPoint(90, 70) << QPoint(150, 120) << QRect(90, 70, 10, 10);
        QTest::newRow("from outside") << QPoint(-20, -5) << QPoint(5, 5) << QRect(0, 0, 5, 5);
        QTest::newRow("a line") << QPoint(10, 20) << QPoint(50, 20) << QRect();
        QTest::newRow("outside only") << QPoint(120, 10) << QPoint(150, 30) << QRect();
    }
    void cropRectangle()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(QRect, crop);
        const QRect got = CropRectangle(start, end, QSize(100, 80));
        // Empty results are compared only by emptiness, because two empty QRects need not be
        // equal.
        QCOMPARE(got.isEmpty(), crop.isEmpty());
        if (!crop.isEmpty())
            QCOMPARE(got, crop);
    }

    void foundByCaption()
    {
        TSnapgrabWindow form;
        form.show();
        QCOMPARE(form.windowTitle(), QString("Screenshot"));
        const WindowHandle found = FindWindow("Screenshot");
        QVERIFY(found.IsValid());
        // The close goes through the message bus, not through Qt. QTRY_VERIFY waits because the
        // posted message is handled later in the event loop.
        QVERIFY(PostMessage(found, WM_CLOSE, 0, 0));
        QTRY_VERIFY(!form.isVisible());
    }

    // It opens away from the menu bars along the top of the desktop's
    // windows, wide enough for its title beside the window's buttons.
    void opensInTheMiddleWideEnoughForItsTitle()
    {
        TSnapgrabWindow form;
        form.show();
        const QRect desktop = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        QVERIFY(desktop.contains(frame));
        // With an available area starting at 0 and 768 high, the frame's top must lie below 192,
        // and its left edge more than 65 pixels in.
        QVERIFY2(frame.top() > desktop.top() + desktop.height() / 4, qPrintable(QString::number(frame.top())));
        QVERIFY2(frame.left() > desktop.left() + 65, qPrintable(QString::number(frame.left())));
        QFont titleFont = form.font();
        titleFont.setBold(true);
        // At least 100 pixels wider than the bold title, which leaves room for the title bar's
        // buttons.
        QVERIFY(form.width() >= QFontMetrics(titleFont).horizontalAdvance(form.windowTitle()) + 100);
    }

    // Another program's WM_BRING_TO_FRONT restores and activates it.
    void broughtToTheFront()
    {
        TSnapgrabWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget other;
        // The other window covers the form exactly and takes activation, so the final check shows
        // that the message itself raised the form.
        other.setGeometry(form.geometry());
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.showMinimized();
        QTRY_VERIFY(form.isMinimized());
        // Posted to the handle that WindowBus keeps for this form.
        QVERIFY(PostMessage(WindowBus::Of(&form)->Handle(), WM_BRING_TO_FRONT, 0, 0));
        QTRY_VERIFY(!form.isMinimized() && form.isVisible());
        QTRY_VERIFY(form.isActiveWindow());
    }

    void saveBeforeCropSaysNothingToSave()
    {
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        form.ToolSave->click();
        // Exactly one box and no file dialog: the save stops before asking for a name, and the
        // form stays open.
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QString("Nothing to save"));
        QVERIFY(DialogSeam::Dialogs().isEmpty());
        QVERIFY(form.isVisible());
    }

    void dragCropsTheMarkedRectangle_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("down and right") << QPoint(12, 7) << QPoint(52, 37);
        QTest::newRow("up and left") << QPoint(52, 37) << QPoint(12, 7);
        QTest::newRow("down and left") << QPoint(52, 7) << QPoint(12, 37);
        QTest::newRow("up and right") << QPoint(12, 37) << QPoint(52, 7);
    }
    void dragCropsTheMarkedRectangle()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        openAndArm(form);
        QVERIFY(form.Image1->isVisible());
        // After Crop, Image1 takes IS1's place and receives the drag.
        QVERIFY(!form.IS1->isVisible());
        drag(form.Image1, from, to);
        QVERIFY(!form.Image1->isVisible());
        QVERIFY(form.Image2->isVisible());
        // Each row marks (12, 7) to (52, 37) in some direction, so the crop is always 40 x 30 at
        // (12, 7). Image2 takes that size, and its pixels must equal the same part of the pattern.
        QCOMPARE(form.Image2->size(), QSize(40, 30));
        const QImage expected = TestPattern(QSize(80, 60)).copy(12, 7, 40, 30);
        QCOMPARE(form.Image2->Graphic().ToQImage().convertToFormat(QImage::Format_RGB32), expected);
    }

    void savesBothFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("plain name") << "shot" << QStringList { "shot.bmp", "shot.jpg" };
        // .bmp and .jpg are appended even to a name that already has an extension: "shot.png"
        // gives "shot.png.bmp" and "shot.png.jpg".
        QTest::newRow("name with an extension") << "shot.png" << QStringList { "shot.png.bmp", "shot.png.jpg" };
    }
    void savesBothFormats()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, files);
        ScopedDialogSeam seam;
        QTemporaryDir out;
        TSnapgrabWindow form;
        form.show();
        openAndArm(form);
        drag(form.Image1, QPoint(12, 7), QPoint(52, 37));
        DialogSeam::QueueFileName(out.filePath(name));
        form.ToolSave->click();
        const QImage expected = TestPattern(QSize(80, 60)).copy(12, 7, 40, 30);
        // The BMP must match the crop pixel for pixel.
        QCOMPARE(QImage(out.filePath(files.at(0))).convertToFormat(QImage::Format_RGB32), expected);
        // The suite writes JPEG: a missing writer is a regression, not a skip.
        QVERIFY(CreateGraphicForType(1));
        QVERIFY(DialogSeam::Boxes().isEmpty());
        // entryList sorts by name, so the .bmp comes before the .jpg, and no other file may exist.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), files);
        const QImage jpeg(out.filePath(files.at(1)));
        QCOMPARE(jpeg.size(), expected.size());
        // JPEG is lossy, so it is held only to a mean difference per channel below 12.
        QVERIFY2(MeanDifference(jpeg, expected) < 12, qPrintable(QString::number(MeanDifference(jpeg, expected))));
        // A successful save closes the tool.
        QVERIFY(!form.isVisible());
    }

    void captureReplacesAnOpenedFile()
    {
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        DialogSeam::QueueFileName(m_picture);
        form.ToolOpen->click();
        QVERIFY(form.IS1->isVisible());
        // Hides the window, grabs the screen and shows the window again.
        QTest::mouseClick(form.ToolCatch, Qt::LeftButton);
        // Out of the way while the screen is grabbed, then back.
        QVERIFY(!form.isVisible());
        // Grabbing() turns false and the window reappears only after the grab, hence the waiting
        // check.
        QTRY_VERIFY(!form.Grabbing() && form.isVisible());
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(!form.IS1->isVisible());
        QCOMPARE(form.windowTitle(), QString("Screenshot - active window control"));
        const QSize screen = form.screen()->size();
        // The grab is 10 pixels narrower and 50 lower than the screen: a 1024 x 768 screen gives
        // 1014 x 718.
        QCOMPARE(form.Image1->Graphic().Width(), screen.width() - 10);
        QCOMPARE(form.Image1->Graphic().Height(), screen.height() - 50);
        // The crop now works on the grab, not on the file.
        form.ToolCrop->click();
        QCOMPARE(form.Image1->Graphic().Width(), screen.width() - 10);
    }

    void rubberBandStaysOffThePicture()
    {
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        openAndArm(form);
        // copy() makes a deep copy, so the later comparison is not against shared pixel data.
        const QImage before = form.Image1->Graphic().ToQImage().copy();
        QTest::mousePress(form.Image1, Qt::LeftButton, {}, QPoint(40, 30));
        QTest::mouseMove(form.Image1, QPoint(20, 10));
        QVERIFY(form.Image1->Overlay().HasRubberBand());
        // A press at (40, 30) and a move to (20, 10) give the normalised band (20, 10, 20 x 20).
        // It is drawn on the overlay and leaves the picture unchanged.
        QCOMPARE(form.Image1->Overlay().RubberBand(), QRect(20, 10, 20, 20));
        QCOMPARE(form.Image1->Graphic().ToQImage(), before);
        QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, QPoint(20, 10));
        // Releasing removes the band.
        QVERIFY(!form.Image1->Overlay().HasRubberBand());
    }

    void clickWithoutMovingCropsNothingAndDisarms()
    {
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        openAndArm(form);
        // A click with no move crops nothing: Image1 stays shown and Image2 stays empty.
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(form.Image1->isVisible());
        QVERIFY(form.Image2->Graphic().IsEmpty());
        // Each crop needs its own "Crop" click.
        drag(form.Image1, QPoint(5, 5), QPoint(40, 40));
        QVERIFY(form.Image1->isVisible());
        QVERIFY(form.Image2->Graphic().IsEmpty());
    }

    void cancelledSaveClosesWithoutWriting()
    {
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        openAndArm(form);
        drag(form.Image1, QPoint(5, 5), QPoint(40, 40));
        // The save dialog returns no name. The tool still closes, and m_dir keeps only the
        // pattern.
        DialogSeam::QueueFileName(QString());
        form.ToolSave->click();
        QCOMPARE(DialogSeam::Dialogs().last().kind, ShownDialog::Save);
        QVERIFY(!form.isVisible());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "Pattern.BMP" });
    }

    void failedSaveIsShownAndTheToolStays()
    {
        ScopedDialogSeam seam;
        TSnapgrabWindow form;
        form.show();
        openAndArm(form);
        drag(form.Image1, QPoint(5, 5), QPoint(40, 40));
        // The folder does not exist, so the write fails. One box is shown, the tool stays open and
        // the folder is not created.
        DialogSeam::QueueFileName(m_dir.filePath("no such folder/shot"));
        form.ToolSave->click();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(form.isVisible());
        QVERIFY(!QFile::exists(m_dir.filePath("no such folder")));
    }

    void openDialogAndUnreadableFile()
    {
        ScopedDialogSeam seam;
        const QString broken = m_dir.filePath("broken.jpg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
        file.close();
        TSnapgrabWindow form;
        form.show();
        DialogSeam::QueueFileName(broken);
        form.ToolOpen->click();
        const ShownDialog shown = DialogSeam::Dialogs().first();
        QCOMPARE(shown.title, QString("Open an image file"));
        // The open dialog shows its own title and three filters. The unreadable file yields one
        // box naming it, and IS1 stays hidden and empty.
        QCOMPARE(shown.filters.size(), 3);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes().first().text.contains("broken.jpg"));
        QVERIFY(form.isVisible());
        QVERIFY(!form.IS1->isVisible());
        QVERIFY(form.IS1->Graphic().IsEmpty());
        // Removed so that m_dir again holds only Pattern.BMP for the later tests.
        QFile::remove(broken);
    }
};

// Gives the run its own HOME and XDG folders and, unless set, the offscreen platform before
// QApplication is made.
MORVELL_TEST_MAIN(TestSnapgrab)
#include "test_snapgrab.moc"
