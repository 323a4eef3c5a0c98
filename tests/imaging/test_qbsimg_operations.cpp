/*
 * Checks each TQBSImg picture operation against the same change made directly on a TDibGraphic,
 * and checks the status texts and gauge paints it leaves. OperationCases is a table that pairs
 * every operation with its direct equivalent, its expected status texts and whether it moves the
 * gauge; the data-driven tests pick rows from it by index. Each test builds a PictureWindow and
 * binds some of its view, status bar and gauge to a TQBSImg. It then sets a starting text and
 * progress and calls StartRecording before the operation, so only texts and paints the operation
 * causes are compared. Further tests cover the gauge range, thrown failures, toning into 32 bits
 * and the members of a new object.
 */
#include "colourbalance.h"
#include "imagetransforms.h"
#include "picturewindow.h"
#include "qbsimg.h"
#include "testenv.h"
#include "testpictures.h"

#include <QPointer>
#include <functional>
#include <stdexcept>

namespace {
using Operation = std::function<void(TQBSImg&)>;
using Expected = std::function<void(TDibGraphic&)>;

// A picture with a left and a right half, so flips and turns show.
TDibGraphic TwoColourPicture()
{
    // A flat picture gets a band of another colour at its left edge, so the picture differs from
    // its mirror image and a wrong flip or turn shows as a pixel mismatch.
    TDibGraphic picture = FlatPicture(40, 30, qRgb(200, 120, 40));
    PaintColumns(picture, 0, 10, qRgb(10, 60, 230));
    return picture;
}

// One table row. The name serves both as the QTest row name and as the failure message in
// viewAloneRunsEveryOperation.
struct OperationCase {
    const char* name;
    Operation run;
    Expected expected; // the same change made directly on the picture
    QStringList statusTexts; // from a bar that showed "Ready"
    // When false, the gauge must not be painted at all and must keep the progress the test gave
    // it.
    bool movesGauge;
};

// Darken and brighten use the object's steps; these differ from the
// defaults so a test sees which one was taken.
constexpr int TestDarkenStep = 7;
constexpr int TestLightenStep = 11;

// The list is rebuilt on every call. failedTransformIsThrownAndLeavesTheVerb picks rows 0, 6 and
// 10 by position, so inserting or reordering rows changes which operations that test runs.
QList<OperationCase> OperationCases()
{
    // Rows up to contrast end with "Ready" put back on the bar, while grey, emboss, sharpen,
    // smooth and negative end with an empty text instead.
    const QString ready = QStringLiteral("Ready");
    return {
        { "rotate 90", [](TQBSImg& img) { img.Rotate(90); }, [](TDibGraphic& p) { RotatePicture(p, 90); },
            { "Rotating", ready }, true },
        { "rotate -30", [](TQBSImg& img) { img.Rotate(-30); }, [](TDibGraphic& p) { RotatePicture(p, -30); },
            { "Rotating", ready }, true },
        { "flip horizontally", [](TQBSImg& img) { img.FlipHorz(); }, [](TDibGraphic& p) { FlipPictureHorizontally(p); },
            { "Flipping", ready }, true },
        { "flip vertically", [](TQBSImg& img) { img.FlipVert(); }, [](TDibGraphic& p) { FlipPictureVertically(p); },
            { "Flipping", ready }, true },
        { "brightness 0", [](TQBSImg& img) { img.BrightNess(0); },
            [](TDibGraphic& p) { ChangePictureBrightness(p, 0); }, { "Adjusting brightness", ready }, true },
        { "brightness -20", [](TQBSImg& img) { img.BrightNess(-20); },
            [](TDibGraphic& p) { ChangePictureBrightness(p, -20); }, { "Adjusting brightness", ready }, true },
        { "darken", [](TQBSImg& img) { img.Darken(); },
            [](TDibGraphic& p) { ChangePictureBrightness(p, -TestDarkenStep); },
            { "Reducing brightness", "Adjusting brightness", "Reducing brightness", ready }, true },
        { "brighten", [](TQBSImg& img) { img.Brighten(); },
            [](TDibGraphic& p) { ChangePictureBrightness(p, TestLightenStep); },
            { "Increasing brightness", "Adjusting brightness", "Increasing brightness", ready }, true },
        { "contrast up", [](TQBSImg& img) { img.Contrast(true); },
            [](TDibGraphic& p) { ChangePictureContrast(p, true); }, { "Adjusting contrast", ready }, true },
        { "contrast up then down",
            [](TQBSImg& img) {
                // Each call restores its own closing text, so the expected list holds the verb and
                // "Ready" once for each of the two calls.
                img.Contrast(true);
                img.Contrast(false);
            },
            [](TDibGraphic& p) {
                ChangePictureContrast(p, true);
                ChangePictureContrast(p, false);
            },
            { "Adjusting contrast", ready, "Adjusting contrast", ready }, true },
        { "grey", [](TQBSImg& img) { img.ToGrey(); }, [](TDibGraphic& p) { ConvertPictureToGrey(p); },
            { "Converting to greyscale", "" }, true },
        { "emboss", [](TQBSImg& img) { img.Emboss(); }, [](TDibGraphic& p) { EmbossPicture(p); }, { "Embossing", "" },
            true },
        { "sharpen", [](TQBSImg& img) { img.Sharpen(); }, [](TDibGraphic& p) { SharpenPicture(p); },
            { "Sharpening", "" }, true },
        { "smooth", [](TQBSImg& img) { img.Smooth(); }, [](TDibGraphic& p) { SmoothPicture(p); }, { "Smoothing", "" },
            false },
        { "negative", [](TQBSImg& img) { img.Negative(); }, [](TDibGraphic& p) { MakePictureNegative(p); },
            { "Creating negative", "" }, false },
    };
}

// The alpha byte is masked off, because a qRgb value carries full alpha; callers mask the expected
// value the same way.
QRgb ColourAt(const TDibGraphic& picture, int x, int y)
{
    return picture.ToQImage().pixel(x, y) & 0xFFFFFF;
}
} // namespace

class TestQbsImgOperations : public QObject {
    Q_OBJECT

private slots:
    // Each row carries only an index into OperationCases and takes its row name from the case.
    void operationChangesPictureStatusAndGauge_data()
    {
        QTest::addColumn<int>("index");
        const QList<OperationCase> cases = OperationCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void operationChangesPictureStatusAndGauge()
    {
        QFETCH(int, index);
        const OperationCase c = OperationCases()[index];
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        // Non-default steps make the darken and brighten rows fail unless the object's own fields
        // were used.
        img.DarkenPercent = TestDarkenStep;
        img.LightenPercent = TestLightenStep;
        parts.view->Graphic() = TwoColourPicture();
        parts.status->SetSimpleText("Ready");
        // 37 is a marker: operations that do not move the gauge must leave it exactly there.
        parts.gauge->SetProgress(37);
        // Recording starts after setup, so the "Ready" and the 37 set above are not counted among
        // the operation's texts and paints.
        parts.StartRecording();

        c.run(img);

        TDibGraphic expected = TwoColourPicture();
        c.expected(expected);
        QVERIFY(SamePicture(parts.view->Graphic(), expected));
        QCOMPARE(parts.StatusTexts(), c.statusTexts);
        // The bar must end on the last recorded text, not only have passed through it.
        QCOMPARE(parts.status->SimpleText(), c.statusTexts.last());
        if (c.movesGauge) {
            QVERIFY(!parts.gaugePaints.values.isEmpty());
            // A moving gauge must start its paints at 0 and finish at 100.
            QCOMPARE(parts.gaugePaints.values.first(), 0);
            QCOMPARE(parts.gaugePaints.values.last(), 100);
            QCOMPARE(parts.gauge->Progress(), 100);
        } else {
            QCOMPARE(parts.gaugePaints.values, QList<int>());
            QCOMPARE(parts.gauge->Progress(), 37);
        }
    }

    // A TQBSImg bound only to a view must still change the picture for every row, yet write no
    // status text and paint no gauge.
    void viewAloneRunsEveryOperation()
    {
        PictureWindow parts;
        TQBSImg img(parts.view);
        img.DarkenPercent = TestDarkenStep;
        img.LightenPercent = TestLightenStep;
        parts.status->SetSimpleText("untouched");
        parts.gauge->SetProgress(37);
        parts.StartRecording();
        for (const OperationCase& c : OperationCases()) {
            parts.view->Graphic() = TwoColourPicture();
            c.run(img);
            TDibGraphic expected = TwoColourPicture();
            c.expected(expected);
            QVERIFY2(SamePicture(parts.view->Graphic(), expected), c.name);
        }
        // Sepia1 is not in the table; it is run once here so the silence checks below cover it
        // too.
        img.Sepia1();
        QCOMPARE(parts.StatusTexts(), QStringList());
        QCOMPARE(parts.gaugePaints.values, QList<int>());
        QCOMPARE(parts.gauge->Progress(), 37);
    }

    // With a gauge bound and a range of 200 to 500, Rotate resets the range to 0 to 100 before
    // painting from 0.
    void rotateStartsTheGaugeFromZeroOfAHundred()
    {
        PictureWindow parts;
        TQBSImg img(parts.view, parts.gauge);
        parts.view->Graphic() = TwoColourPicture();
        parts.gauge->SetMaxValue(500);
        parts.gauge->SetMinValue(200);
        parts.gauge->SetProgress(300);
        parts.StartRecording();
        img.Rotate(180);
        QCOMPARE(parts.gauge->MinValue(), 0);
        QCOMPARE(parts.gauge->MaxValue(), 100);
        QCOMPARE(parts.gaugePaints.values.first(), 0);
        QCOMPARE(parts.gauge->Progress(), 100);
        QCOMPARE(parts.StatusTexts(), QStringList()); // no status bar bound
    }

    // FlipHorz paints the gauge but must keep the range it was given, unlike Rotate.
    void otherOperationsLeaveTheGaugeRangeAlone()
    {
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = TwoColourPicture();
        parts.gauge->SetMaxValue(500);
        parts.gauge->SetMinValue(200);
        img.FlipHorz();
        QCOMPARE(parts.gauge->MinValue(), 200);
        QCOMPARE(parts.gauge->MaxValue(), 500);
    }

    // Rows 0, 6 and 10 are rotate 90, darken and grey. For darken the verb left showing is
    // "Adjusting brightness", so the throw comes from the brightness change after Darken's own
    // verb was replaced.
    void failedTransformIsThrownAndLeavesTheVerb_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("verb");
        QTest::newRow("rotate") << 0 << "Rotating";
        QTest::newRow("darken") << 6 << "Adjusting brightness";
        QTest::newRow("grey") << 10 << "Converting to greyscale";
    }
    void failedTransformIsThrownAndLeavesTheVerb()
    {
        QFETCH(int, index);
        QFETCH(QString, verb);
        const OperationCase c = OperationCases()[index];
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.status->SetSimpleText("Ready");
        // No picture was put in the view, so each operation must throw std::runtime_error and the
        // graphic must remain empty.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.run(img));
        QVERIFY(parts.view->Graphic().IsEmpty());
        // The verb stays on show: the operation did not end.
        QCOMPARE(parts.status->SimpleText(), verb);
    }

    void balanceTonesAnyDepthIntoThirtyTwoBits_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("toning"); // 1, 2: the sepias; 0: Balance(0, 0, 0)
        QTest::addColumn<QRgb>("midGrey"); // what (128, 128, 128) becomes
        QTest::newRow("sepia1 of 24 bits") << 24 << 1 << qRgb(153, 128, 102);
        QTest::newRow("sepia1 of 8 bits grey") << 8 << 1 << qRgb(153, 128, 102);
        QTest::newRow("sepia2 of 32 bits") << 32 << 2 << qRgb(91, 85, 43);
        QTest::newRow("grey balance of 24 bits") << 24 << 0 << qRgb(128, 128, 128);
    }
    // A picture of white and mid grey is toned. Whatever its starting depth, the result must be 32
    // bits with white kept white and mid grey turned into the row's colour, and toning writes no
    // status text and paints no gauge.
    void balanceTonesAnyDepthIntoThirtyTwoBits()
    {
        QFETCH(int, depth);
        QFETCH(int, toning);
        QFETCH(QRgb, midGrey);
        PictureWindow parts;
        TQBSImg img(parts.view, parts.status, parts.gauge);
        TDibGraphic picture = FlatPicture(8, 4, qRgb(128, 128, 128));
        PaintColumns(picture, 0, 4, qRgb(255, 255, 255));
        if (depth == 8)
            ConvertPictureToGrey(picture);
        else if (depth == 32)
            picture.ConvertTo32();
        QCOMPARE(picture.BitCount(), depth);
        parts.view->Graphic() = picture;
        parts.status->SetSimpleText("Ready");
        parts.gauge->SetProgress(37);
        parts.StartRecording();

        if (toning == 1)
            img.Sepia1();
        else if (toning == 2)
            img.Sepia2();
        else
            img.Balance(0, 0, 0);

        const TDibGraphic& result = parts.view->Graphic();
        QCOMPARE(result.BitCount(), 32);
        // Pixel (6, 2) lies outside the white left band and pixel (1, 1) inside it.
        QCOMPARE(ColourAt(result, 6, 2), midGrey & 0xFFFFFF);
        QCOMPARE(ColourAt(result, 1, 1), qRgb(255, 255, 255) & 0xFFFFFF);
        QCOMPARE(parts.StatusTexts(), QStringList());
        QCOMPARE(parts.gaugePaints.values, QList<int>());
    }

    void newObjectStartsWithNothingLoaded()
    {
        PictureWindow parts;
        // QPointer turns null when its object is destroyed, so the checks after the block catch
        // any dialog deleted together with the TQBSImg.
        QPointer<QObject> dialogs[3];
        {
            TQBSImg img(parts.view, parts.status, parts.gauge);
            QCOMPARE(img.LoadedType, -1);
            QCOMPARE(img.CurrentFile, QString());
            // All crop values and the page count start at zero.
            for (int member : { img.CropLeft, img.CropTop, img.CropRight, img.CropBottom, img.CropViewWidth,
                     img.CropViewHeight, img.PageCount })
                QCOMPARE(member, 0);
            QCOMPARE(img.ImageBox, parts.view);
            QCOMPARE(img.StatusBar, parts.status);
            QCOMPARE(img.Gauge, parts.gauge);
            dialogs[0] = img.SaveDialog;
            dialogs[1] = img.OpenDialog;
            dialogs[2] = img.PrintDialog;
        }
        // The dialogs belong to the application and outlive the object.
        for (const QPointer<QObject>& dialog : dialogs) {
            QVERIFY(!dialog.isNull());
            QCOMPARE(dialog->parent(), qApp);
        }
    }
};

MORVELL_TEST_MAIN(TestQbsImgOperations)
#include "test_qbsimg_operations.moc"
