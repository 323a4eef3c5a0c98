/*
 * Drives TQBSImg's rotate, scale, print and crop dialogs from Qt Test slots. Each dialog is
 * answered by a handler queued on DialogSeam before the call that opens it. Each test builds a
 * PictureWindow, hands its view, status and gauge to a TQBSImg and puts a generated picture in the
 * view. It then compares the view's picture or zoom, the recorded dialogs and the opened URLs with
 * expected values. init and cleanup reset the seam and the print-dialog runner, so no test sees
 * another's queue or records. Crop tests find the crop form's picture widget by name and send it
 * mouse events.
 */
#include "dialogs.h"
#include "formcrop.h"
#include "formkit.h"
#include "formprint.h"
#include "imagetransforms.h"
#include "pdfraster.h"
#include "picturerect.h"
#include "picturewindow.h"
#include "printer.h"
#include "qbsimg.h"
#include "regstore.h"
#include "spinedit.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

namespace {
// Types text into a dialog's field and presses OK, or presses Cancel.
std::function<void(QDialog&)> Answer(const QString& field, const QString& text, bool ok = true)
{
    // Captures field and text by value, so the returned handler still works after the caller's
    // strings are gone. A line edit with that name is used if there is one; otherwise the field is
    // taken as a combo box and its edit text is set.
    return [=](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>(field))
            edit->setText(text);
        else
            Find<QComboBox>(dialog, field.toLatin1())->setEditText(text);
        // ButOk accepts; BitBtn3 is what the cancel rows press, and they expect the view left as
        // it was.
        Find<QPushButton>(dialog, ok ? "ButOk" : "BitBtn3")->click();
    };
}

// Drags on the crop dialog's picture from one point to another (in the
// control's pixels) and returns the form.
TFormCrop& Drag(QDialog& dialog, QPoint from, QPoint to)
{
    // Assumes the queued dialog is the crop form; the cast lets callers read its ScaleToScreen
    // after the drag.
    auto& form = static_cast<TFormCrop&>(dialog);
    QWidget* image = Find<TStretchImage>(dialog, "Image1");
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
    if (to != from) {
        // Moving through the midpoint gives the widget a move event before the final one while the
        // button is held. A press and release at the same point sends no move at all, which is how
        // the click step is made.
        QTest::mouseMove(image, (from + to) / 2);
        QTest::mouseMove(image, to);
    }
    // Released at the end point, so a drag from (10,12) to (60,50) spans 50 by 38 control pixels.
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, to);
    return form;
}

// Named lookup for the crop form's push buttons: BitBtn1 to accept, BitBtn3 to undo, ButClose to
// close, as the step names below use them.
QPushButton* CropButton(QDialog& dialog, const char* name)
{
    return Find<QPushButton>(dialog, name);
}
} // namespace

class TestQbsImgDialogs : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    void init()
    {
        // Clears what the previous test recorded, so the dialog lists start empty, which the size
        // checks rely on.
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup()
    {
        DialogSeam::Disable();
        // An empty runner drops lambdas such as the one in printWritesThePictureInTheChosenMode,
        // which captures a local path by reference that dies with the test.
        SetPrintDialogRunner({});
    }

    void rotateByTypedAngle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("degrees"); // 0: unchanged
        QTest::newRow("45") << "45" << true << 45;
        QTest::newRow("-90") << "-90" << true << -90;
        // Blanks around the number are accepted.
        QTest::newRow("blanks around") << " 180 " << true << 180;
        QTest::newRow("cancel") << "45" << false << 0;
    }
    void rotateByTypedAngle()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(int, degrees);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        TDibGraphic picture = FlatPicture(30, 20, qRgb(10, 200, 90));
        // A yellow band at the left edge makes every rotation visible; a flat picture turned by
        // 180 would look the same.
        PaintColumns(picture, 0, 5, qRgb(250, 250, 0));
        parts.view->Graphic() = picture;
        DialogSeam::QueueModalHandler(Answer("EdAngle", typed, ok));
        img.RotArb();
        // The expected result comes from RotatePicture on the same input, so the test checks that
        // RotArb uses the typed angle, not how rotation is done.
        if (degrees)
            RotatePicture(picture, degrees);
        QVERIFY(SamePicture(parts.view->Graphic(), picture));
        // The first recorded dialog is the one RotArb opened, titled Rotate even in the cancel
        // row.
        QCOMPARE(DialogSeam::Dialogs().first().title, QString("Rotate"));
    }

    void typedTextThatIsNoNumberThrows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("rotate") << "EdAngle";
        QTest::newRow("scale") << "CBPC";
    }
    void typedTextThatIsNoNumberThrows()
    {
        QFETCH(QString, field);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        parts.view->SetZoomPercent(50);
        DialogSeam::QueueModalHandler(Answer(field, "4five"));
        try {
            // Both calls read the typed text as an integer and throw; the checks below show the
            // width stays 30 and the zoom stays 50.
            field == "EdAngle" ? img.RotArb() : img.Scale();
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()), QString("'4five' is not a valid integer value"));
        }
        QCOMPARE(parts.view->Graphic().Width(), 30);
        QCOMPARE(parts.view->ZoomPercent(), 50.0);
    }

    void scaleSetsTheViewsZoom_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("percent");
        QTest::newRow("listed 150") << "150" << true << 150.0;
        QTest::newRow("typed 33") << "33" << true << 33.0;
        // On cancel the zoom set above, 80, stays.
        QTest::newRow("cancel") << "150" << false << 80.0;
    }
    void scaleSetsTheViewsZoom()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(double, percent);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        parts.view->SetZoomPercent(80);
        QString startText;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            // Read before Answer changes it: the combo opens at 100 whatever the view's zoom is,
            // here 80.
            startText = Find<QComboBox>(dialog, "CBPC")->currentText();
            Answer("CBPC", typed, ok)(dialog);
        });
        img.Scale();
        QCOMPARE(startText, QString("100"));
        QCOMPARE(parts.view->ZoomPercent(), percent);
        // Scaling changes only the zoom; the picture keeps its 30-pixel width.
        QCOMPARE(parts.view->Graphic().Width(), 30);
    }

    void printModeEnablesItsSizeFields_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        // The value PrintMode takes for each radio, numbered in the order listed here.
        QTest::addColumn<int>("mode");
        QTest::newRow("original") << "RadOriginal" << false << false << 0;
        QTest::newRow("full page") << "RadFullPage" << false << false << 1;
        QTest::newRow("width") << "RadWidth" << true << false << 2;
        QTest::newRow("height") << "RadHeight" << false << true << 3;
        QTest::newRow("width and height") << "RadWidthHeight" << true << true << 4;
        QTest::newRow("stretch") << "RadStretch" << false << false << 5;
    }
    void printModeEnablesItsSizeFields()
    {
        QFETCH(QString, radio);
        QFETCH(bool, width);
        QFETCH(bool, height);
        QFETCH(int, mode);
        TFormPrint form;
        const char* names[] = { "SpinWidth", "LabWidth", "SpinHeight", "LabHeight" };
        // All four size widgets start disabled, so the checks after the click show what that radio
        // turns on.
        for (const char* name : names)
            QVERIFY(!form.findChild<QWidget*>(name)->isEnabled());
        Find<QRadioButton>(form, radio.toLatin1())->click();
        QCOMPARE(form.findChild<QWidget*>("SpinWidth")->isEnabled(), width);
        QCOMPARE(form.findChild<QWidget*>("LabWidth")->isEnabled(), width);
        QCOMPARE(form.findChild<QWidget*>("SpinHeight")->isEnabled(), height);
        QCOMPARE(form.findChild<QWidget*>("LabHeight")->isEnabled(), height);
        Find<QPushButton>(form, "ButOk")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Accepting keeps the chosen mode in the form's PrintMode.
        QCOMPARE(int(form.PrintMode), mode);
    }

    void printWritesThePictureInTheChosenMode()
    {
        const QString pdf = m_env.makeFolder("print") + "/stretch.pdf";
        // The runner answers the print dialog. It points the printer at a margin-free PDF file and
        // returns true, so Print goes on to its own options form.
        SetPrintDialogRunner([&](QPrinter& device, QWidget*) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(pdf);
            device.setPageMargins(QMarginsF(0, 0, 0, 0));
            return true;
        });
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            Find<QRadioButton>(dialog, "RadWidthHeight")->click();
            // Width 4 and height 2 in the width-and-height mode chosen above.
            Find<TCSpinEdit>(dialog, "SpinWidth")->SetValue(4);
            Find<TCSpinEdit>(dialog, "SpinHeight")->SetValue(2);
            Find<QPushButton>(dialog, "ButOk")->click();
        });
        img.Print();
        // Rasterised at 50, the print should be 4 x 50 = 200 by 2 x 50 = 100 pixels; the check
        // below allows 2 pixels either way for edge rounding.
        const QList<QImage> pages = RasterisePdf(pdf, 50);
        QCOMPARE(pages.size(), 1);
        // Bounds of the strongly green pixels, which match the picture's colour (10, 200, 90) and
        // not the white page.
        const QRect printed = BoundsOf(pages[0], [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 60; });
        QVERIFY2(qAbs(printed.width() - 200) <= 2 && qAbs(printed.height() - 100) <= 2,
            qPrintable(QString("%1 x %2").arg(printed.width()).arg(printed.height())));
    }

    void printDialogCancelledAsksNothingMore()
    {
        // A false return means the print dialog was cancelled. No form is then recorded, so the
        // print options are asked only after that dialog is accepted.
        SetPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = FlatPicture(30, 20, qRgb(10, 200, 90));
        img.Print();
        QCOMPARE(DialogSeam::Dialogs().size(), 0);
    }

    void cropTakesTheDraggedPart_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("selected");
        QTest::newRow("down and right") << QPoint(10, 12) << QPoint(60, 50) << QRect(10, 12, 50, 38);
        // Dragging backwards gives the same rectangle, so the corners are ordered before use.
        QTest::newRow("up and left") << QPoint(60, 50) << QPoint(10, 12) << QRect(10, 12, 50, 38);
        // The drag end lies outside the 100 by 80 picture and is held to its corner: columns 70 to
        // 99 and rows 60 to 79 make 30 by 20.
        QTest::newRow("beyond the picture") << QPoint(70, 60) << QPoint(300, 300) << QRect(70, 60, 30, 20);
    }
    void cropTakesTheDraggedPart()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, selected);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        const TDibGraphic picture = PatternPicture(100, 80);
        parts.view->Graphic() = picture;
        float scale = 0;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            scale = Drag(dialog, from, to).ScaleToScreen;
            CropButton(dialog, "BitBtn1")->click();
        });
        img.Crop();
        QCOMPARE(scale, 1.0f); // a small picture is shown at its own size
        QVERIFY(SamePicture(parts.view->Graphic(), CopyPictureRect(picture, selected)));
        // CropRight and CropBottom are one past the last kept column and row, hence the minus one
        // for the inclusive QRect. Columns 10 to 59 give a CropRight of 60.
        QCOMPARE(QRect(QPoint(img.CropLeft, img.CropTop), QPoint(img.CropRight - 1, img.CropBottom - 1)), selected);
        // The view size recorded is the whole picture's, not the part's.
        QCOMPARE(img.CropViewWidth, 100);
        QCOMPARE(img.CropViewHeight, 80);
    }

    void cropOfALargePictureWorksInPicturePixels()
    {
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        const TDibGraphic picture = PatternPicture(4000, 1000);
        parts.view->Graphic() = picture;
        float scale = 0;
        int shownWidth = 0;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            // An 800-pixel room shows the 4000-pixel picture at a fifth.
            dialog.resize(800, 600);
            // Lets the resize lay out the picture widget before its width is read.
            QCoreApplication::processEvents();
            shownWidth = Find<TStretchImage>(dialog, "Image1")->width();
            scale = Drag(dialog, QPoint(20, 10), QPoint(120, 60)).ScaleToScreen;
            CropButton(dialog, "BitBtn1")->click();
        });
        img.Crop();
        QCOMPARE(scale, 0.2f);
        QCOMPARE(shownWidth, 800);
        // Screen pixels 20 to 120 are picture pixels 100 to 600.
        QCOMPARE(img.CropLeft, 100);
        QCOMPARE(img.CropRight, 600);
        // 600 - 100 = 500 picture pixels wide, five times the 100-pixel drag on screen.
        QCOMPARE(parts.view->Graphic().Width(), 500);
        // The expected part is cut with the form's own crop values, so the height is checked
        // without restating it.
        QVERIFY(SamePicture(parts.view->Graphic(),
            CopyPictureRect(picture,
                QRect(img.CropLeft, img.CropTop, img.CropRight - img.CropLeft, img.CropBottom - img.CropTop))));
    }

    void cropWithoutASelectionKeepsThePicture_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("ok at once") << "ok";
        QTest::newRow("click without moving") << "click ok";
        QTest::newRow("a straight line") << "line ok";
        QTest::newRow("a drag back to its start") << "back ok";
        QTest::newRow("a line after a selection keeps it undone") << "drag undo line ok";
        QTest::newRow("undo the selection") << "drag undo ok";
        QTest::newRow("close after a selection") << "drag close";
        QTest::newRow("tool bar close") << "drag toolclose";
    }
    void cropWithoutASelectionKeepsThePicture()
    {
        QFETCH(QString, steps);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        const TDibGraphic picture = PatternPicture(100, 80);
        parts.view->Graphic() = picture;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            // Each row's steps run in order inside the one modal dialog; any step name not listed
            // falls through to the tool bar's ToolButton4.
            for (const QString& step : steps.split(' ')) {
                if (step == "drag")
                    Drag(dialog, QPoint(10, 10), QPoint(40, 40));
                else if (step == "click")
                    Drag(dialog, QPoint(10, 10), QPoint(10, 10));
                else if (step == "line")
                    Drag(dialog, QPoint(10, 30), QPoint(70, 30));
                else if (step == "back") {
                    // Leaves the start point and comes back, so the button is released where it
                    // was pressed, after a real move.
                    QWidget* image = Find<TStretchImage>(dialog, "Image1");
                    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                    QTest::mouseMove(image, QPoint(50, 40));
                    QTest::mouseMove(image, QPoint(10, 10));
                    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
                }
                else if (step == "undo")
                    CropButton(dialog, "BitBtn3")->click();
                else if (step == "ok")
                    CropButton(dialog, "BitBtn1")->click();
                else if (step == "close")
                    CropButton(dialog, "ButClose")->click();
                else
                    Find<QToolButton>(dialog, "ToolButton4")->click();
            }
        });
        img.Crop();
        QVERIFY(SamePicture(parts.view->Graphic(), picture));
        // CropRight stays 0 when nothing was cropped.
        QCOMPARE(img.CropRight, 0);
    }

    void cropAfterUndoTakesTheNewSelection()
    {
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        const TDibGraphic picture = PatternPicture(100, 80);
        parts.view->Graphic() = picture;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            Drag(dialog, QPoint(10, 10), QPoint(40, 40));
            // ToolButton2 clears the first selection, so the second drag replaces it; ToolButton1
            // accepts.
            Find<QToolButton>(dialog, "ToolButton2")->click();
            Drag(dialog, QPoint(50, 20), QPoint(90, 70));
            Find<QToolButton>(dialog, "ToolButton1")->click();
        });
        img.Crop();
        // The second drag, from (50,20) to (90,70), is 40 by 50.
        QVERIFY(SamePicture(parts.view->Graphic(), CopyPictureRect(picture, QRect(50, 20, 40, 50))));
    }

    void partOfAPictureKeepsItsDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("1 bpp") << 1;
        QTest::newRow("4 bpp") << 4;
        QTest::newRow("8 bpp") << 8;
        QTest::newRow("24 bpp") << 24;
        QTest::newRow("32 bpp") << 32;
    }
    void partOfAPictureKeepsItsDepth()
    {
        QFETCH(int, depth);
        TDibGraphic picture(37, 9, depth);
        if (depth <= 8) {
            // A full palette of 2, 16 or 256 entries for the indexed depths.
            QVector<QRgb> palette(1 << depth);
            for (int i = 0; i < palette.size(); ++i)
                palette[i] = qRgb(i * 13 % 256, 255 - i, i * 3 % 256);
            picture.SetPalette(palette);
        }
        // Fills every byte of each stride, padding included, with a pattern that changes per byte
        // and per row, so a shifted copy shows.
        for (int y = 0; y < picture.Height(); ++y)
            for (int i = 0; i < picture.Stride(); ++i)
                picture.ScanLine(y)[i] = uchar(i * 29 + y * 7);
        const QRect area(3, 2, 21, 5); // starts inside a byte at 1 and 4 bpp
        const TDibGraphic part = CopyPictureRect(picture, area);
        QCOMPARE(part.BitCount(), depth);
        QCOMPARE(part.Palette(), picture.Palette());
        // Both sides are converted to RGB32, so indexed and direct depths are compared the same
        // way and row padding plays no part.
        QCOMPARE(part.ToQImage().convertToFormat(QImage::Format_RGB32),
            picture.ToQImage().convertToFormat(QImage::Format_RGB32).copy(area));
        // A rectangle starting at x 40 lies wholly right of the 37-pixel width and gives an empty
        // picture.
        QVERIFY(CopyPictureRect(picture, QRect(40, 0, 5, 5)).IsEmpty());
    }

    void helpButtonsOpenTheirPages_data()
    {
        QTest::addColumn<int>("dialog"); // 0 rotate, 1 scale, 2 print, 3 crop
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("page");
        QTest::newRow("rotate") << 0 << "BitBtn2"
                                << "capture"
                                << "orientation.htm";
        QTest::newRow("scale") << 1 << "BitBtn2"
                               << "thumb"
                               << "image_scale.htm";
        QTest::newRow("print") << 2 << "ButHelp"
                               << "capture"
                               << "printing_options.htm";
        QTest::newRow("crop") << 3 << "BitBtn2"
                              << "capture"
                              << "crop.htm";
    }
    void helpButtonsOpenTheirPages()
    {
        QFETCH(int, dialog);
        QFETCH(QString, button);
        QFETCH(QString, helpFile);
        QFETCH(QString, page);
        // Installs the help page under the test root and returns the path the button should open.
        const QString expected = InstallHelpPage(m_env.root(), helpFile, page);
        // Lets Print reach its options form, whose ButHelp is pressed.
        SetPrintDialogRunner([](QPrinter&, QWidget*) { return true; });
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        // Only the help button is pressed; the checks need just the one opened URL.
        DialogSeam::QueueModalHandler([&](QDialog& shown) { Find<QPushButton>(shown, button.toLatin1())->click(); });
        if (dialog == 0)
            img.RotArb();
        else if (dialog == 1)
            img.Scale();
        else if (dialog == 2)
            img.Print();
        else
            img.Crop();
        // Exactly one URL is opened: the local file of the installed page.
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(expected) });
    }
};

MORVELL_TEST_MAIN(TestQbsImgDialogs)
#include "test_qbsimg_dialogs.moc"
