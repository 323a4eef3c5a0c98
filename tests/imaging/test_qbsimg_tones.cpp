/*
 * Drives the tint, brightness and contrast dialogs of TQBSImg through a queued modal handler. It
 * checks both what each dialog previews and what it leaves in the picture view. Run queues a Steps
 * callable with DialogSeam and then opens one dialog. The callable gets the live dialog, moves its
 * sliders or spin edits, reads the preview and ends the dialog with an action or a close. Expected
 * pictures are built separately by Shifted and ContrastSteps from RampPicture or a large pattern,
 * and SamePicture compares them.
 */
#include "dialogs.h"
#include "formkit.h"
#include "imagescrollbox.h"
#include "imagetransforms.h"
#include "picturewindow.h"
#include "qbsimg.h"
#include "regstore.h"
#include "spinedit.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "toneforms.h"
#include "tonepreview.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QWheelEvent>
#include <functional>

namespace {
// Every level of every channel somewhere, differing between channels.
TDibGraphic RampPicture()
{
    // 64 by 4 pixels gives 256 pixels, so level = y*64+x runs through 0..255 once. The bytes are
    // blue, green, red, as Shifted's offsets show. Red is level*7 mod 256, which reaches every
    // value because 7 is odd: for x=37, y=1, level is 101 and red is 707 mod 256 = 195.
    TDibGraphic picture(64, 4, 24);
    for (int y = 0; y < 4; ++y) {
        uchar* p = picture.ScanLine(y);
        for (int x = 0; x < 64; ++x, p += 3) {
            const int level = (y * 64 + x) % 256;
            p[0] = uchar(level);
            p[1] = uchar(255 - level);
            p[2] = uchar((level * 7) % 256);
        }
    }
    return picture;
}

// Adds a shift to each channel of a 32 bpp copy, limited to 0..255.
TDibGraphic Shifted(const TDibGraphic& picture, int red, int green, int blue)
{
    // Works on a 32 bpp copy, so each pixel is four bytes with blue first, and the fourth byte is
    // left as it is. Clamping means 250 with +30 gives 255, and 20 with -40 gives 0.
    TDibGraphic result = picture.ConvertedTo32();
    for (int y = 0; y < result.Height(); ++y) {
        uchar* p = result.ScanLine(y);
        for (int x = 0; x < result.Width(); ++x, p += 4) {
            p[0] = uchar(std::clamp(p[0] + blue, 0, 255));
            p[1] = uchar(std::clamp(p[1] + green, 0, 255));
            p[2] = uchar(std::clamp(p[2] + red, 0, 255));
        }
    }
    return result;
}

// Builds the expected contrast result by calling ChangePictureContrast once per step on a 32 bpp
// copy, passing true for positive steps and false for negative ones. Zero steps gives the plain 32
// bpp copy, which the "up and back to 0" row relies on.
TDibGraphic ContrastSteps(const TDibGraphic& picture, int steps)
{
    TDibGraphic result = picture.ConvertedTo32();
    for (int i = 0; i < std::abs(steps); ++i)
        ChangePictureContrast(result, steps > 0);
    return result;
}

// Fires the named QAction found in the dialog, the way a button or shortcut would. The tests use
// it for ActOk, ActCancel, ActUndo and ActHelp.
void Trigger(QDialog& dialog, const char* action)
{
    Find<QAction>(dialog, action)->trigger();
}

// Returns the picture the dialog currently shows. It takes it from the TStretchImage named Image1
// when the dialog has one, and otherwise from the TImageScrollBox named IS1.
const TDibGraphic& Preview(QDialog& dialog)
{
    if (auto* image = dialog.findChild<TStretchImage*>("Image1"))
        return image->Graphic();
    return Find<TImageScrollBox>(dialog, "IS1")->Graphic();
}

using Steps = std::function<void(QDialog&)>;
} // namespace

// Registers the step, picture and change types with Qt's meta-type system, so they can be QTest
// data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(TDibGraphic)
Q_DECLARE_METATYPE(std::function<TDibGraphic(const TDibGraphic&)>)

class TestQbsImgTones : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

    // Runs a tone operation (0 tint, 1 brightness, 2 contrast) with steps.
    void Run(TQBSImg& img, int dialog, const Steps& steps)
    {
        // The handler must be queued before the call, because the dialog opens modally and the
        // seam hands it to the queued steps. Any dialog number other than 0 or 1 runs Contrast.
        DialogSeam::QueueModalHandler(steps);
        if (dialog == 0)
            img.Tint();
        else if (dialog == 1)
            img.Brightness();
        else
            img.Contrast();
    }

private slots:
    void init()
    {
        // Qt runs this before every test row, so each row starts from a reset seam that is then
        // enabled; cleanup disables it again.
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup() { DialogSeam::Disable(); }

    // Each row pairs a dialog and its steps with the picture that both the preview and the final
    // view must equal. Sliders carry the opposite sign to their spins: red slider -255 means +255
    // red, green slider 20 means -20 green, brightness slider 60 means 60 darker, and contrast
    // slider 3 means three steps down. Spin values are taken as given.
    void previewFollowsTheValues_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<TDibGraphic>("expected");
        const TDibGraphic start = RampPicture();
        QTest::newRow("tint: red slider at the top")
            << 0 << Steps([](QDialog& d) { Find<QSlider>(d, "TBRed")->setValue(-255); }) << Shifted(start, 255, 0, 0);
        QTest::newRow("tint: -40 typed into green")
            << 0 << Steps([](QDialog& d) { Find<TCSpinEdit>(d, "SpinGreen")->SetValue(-40); })
            << Shifted(start, 0, -40, 0);
        QTest::newRow("tint: three channels") << 0 << Steps([](QDialog& d) {
            Find<QSlider>(d, "TBRed")->setValue(-10);
            Find<QSlider>(d, "TBGreen")->setValue(20);
            Find<TCSpinEdit>(d, "SpinBlue")->SetValue(30);
        }) << Shifted(start, 10, -20, 30);
        // Moving away and then back to 0 must leave nothing but the 32 bpp conversion.
        QTest::newRow("brightness: up 100 and back") << 1 << Steps([](QDialog& d) {
            Find<QSlider>(d, "TBBright")->setValue(-100);
            Find<QSlider>(d, "TBBright")->setValue(0);
        }) << start.ConvertedTo32();
        QTest::newRow("brightness: darker by 60")
            << 1 << Steps([](QDialog& d) { Find<QSlider>(d, "TBBright")->setValue(60); })
            << Shifted(start, -60, -60, -60);
        QTest::newRow("contrast: two steps up")
            << 2 << Steps([](QDialog& d) { Find<TCSpinEdit>(d, "SpinContrast")->SetValue(2); })
            << ContrastSteps(start, 2);
        QTest::newRow("contrast: jump to three steps down")
            << 2 << Steps([](QDialog& d) { Find<QSlider>(d, "TBContrast")->setValue(3); }) << ContrastSteps(start, -3);
        QTest::newRow("contrast: up and back to 0") << 2 << Steps([](QDialog& d) {
            Find<TCSpinEdit>(d, "SpinContrast")->SetValue(5);
            Find<TCSpinEdit>(d, "SpinContrast")->SetValue(0);
        }) << start.ConvertedTo32();
    }
    void previewFollowsTheValues()
    {
        QFETCH(int, dialog);
        QFETCH(Steps, steps);
        QFETCH(TDibGraphic, expected);
        PictureWindow parts;
        // This constructor also takes the window's status and gauge; the other tests pass only the
        // view.
        TQBSImg img(parts.view, parts.status, parts.gauge);
        parts.view->Graphic() = RampPicture();
        bool previewShown = false;
        Run(img, dialog, [&](QDialog& d) {
            steps(d);
            // This is checked inside the handler while the dialog is still open. After that, OK
            // must leave exactly that picture in the view.
            previewShown = SamePicture(Preview(d), expected);
            Trigger(d, "ActOk");
        });
        QVERIFY(previewShown);
        QVERIFY(SamePicture(parts.view->Graphic(), expected));
    }

    // A picture larger than the screen is previewed at the screen's size,
    // but OK hands the whole picture back, changed by the same values.
    void largePicturePreviewsSmallAndKeepsItsSize_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<std::function<TDibGraphic(const TDibGraphic&)>>("change");
        QTest::newRow("tint") << 0 << Steps([](QDialog& d) {
            Find<QSlider>(d, "TBRed")->setValue(-30);
            Find<TCSpinEdit>(d, "SpinBlue")->SetValue(-50);
        }) << std::function([](const TDibGraphic& p) { return Shifted(p, 30, 0, -50); });
        QTest::newRow("brightness") << 1 << Steps([](QDialog& d) { Find<QSlider>(d, "TBBright")->setValue(-70); })
                                    << std::function([](const TDibGraphic& p) { return Shifted(p, 70, 70, 70); });
        QTest::newRow("contrast") << 2 << Steps([](QDialog& d) { Find<TCSpinEdit>(d, "SpinContrast")->SetValue(4); })
                                  << std::function([](const TDibGraphic& p) { return ContrastSteps(p, 4); });
    }
    void largePicturePreviewsSmallAndKeepsItsSize()
    {
        QFETCH(int, dialog);
        QFETCH(Steps, steps);
        using Change = std::function<TDibGraphic(const TDibGraphic&)>;
        QFETCH(Change, change);
        // The picture is just over twice the screen limit wide and 7 rows taller, so the preview
        // has to be reduced.
        const QSize screen = TToneForm::ScreenLimit();
        const TDibGraphic start = PatternPicture(screen.width() * 2 + 1, screen.height() + 7);
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = start;
        TDibGraphic before;
        TDibGraphic after;
        Run(img, dialog, [&](QDialog& d) {
            before = Preview(d);
            steps(d);
            after = Preview(d);
            Trigger(d, "ActOk");
        });
        QVERIFY(before.Width() <= screen.width() && before.Height() <= screen.height());
        QVERIFY(before.Width() < start.Width());
        // The preview keeps the picture's shape. For example, a 1920-wide preview of a 3841 by
        // 1087 picture must be round(1087*1920/3841) = round(543.36) = 543 high.
        QCOMPARE(qRound(double(start.Height()) * before.Width() / start.Width()), before.Height());
        // The change seen on the reduced preview must equal the same change applied to the reduced
        // start. OK then applies it to the full-size picture, which keeps its width.
        QVERIFY(SamePicture(after, change(before)));
        QCOMPARE(parts.view->Graphic().Width(), start.Width());
        QVERIFY(SamePicture(parts.view->Graphic(), change(start)));
    }

    void slidersAndSpinsShowOppositeSigns()
    {
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = RampPicture();
        int spinRed = 0;
        int sliderGreen = 0;
        // No action is triggered, so only the two readings taken while the dialog is open are
        // checked. Slider -255 shows 255 in the spin, and spin -40 shows 40 on the slider.
        Run(img, 0, [&](QDialog& d) {
            Find<QSlider>(d, "TBRed")->setValue(-255);
            spinRed = Find<TCSpinEdit>(d, "SpinRed")->Value();
            Find<TCSpinEdit>(d, "SpinGreen")->SetValue(-40);
            sliderGreen = Find<QSlider>(d, "TBGreen")->value();
        });
        QCOMPARE(spinRed, 255);
        QCOMPARE(sliderGreen, 40);
    }

    // The handle moves the way the keys and the wheel point: Up, Page Up and
    // the wheel turned away from the viewer go towards the top label
    // ("Brighter", "Increase"), and the value rises.
    void keysAndWheelMoveTowardsTheTop_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("input");
        for (const char* input : { "up", "pageup", "wheel" }) {
            QTest::newRow(qPrintable(QString("brightness, ") + input)) << 1 << "TBBright" << "SpinBright" << input;
            QTest::newRow(qPrintable(QString("contrast, ") + input)) << 2 << "TBContrast" << "SpinContrast" << input;
        }
    }
    void keysAndWheelMoveTowardsTheTop()
    {
        QFETCH(int, dialog);
        QFETCH(QString, slider);
        QFETCH(QString, spin);
        QFETCH(QString, input);
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = RampPicture();
        // Starting at -1000 makes the check fail if the handler never runs.
        int value = -1000;
        Run(img, dialog, [&](QDialog& d) {
            auto* control = Find<QSlider>(d, slider.toLatin1());
            if (input == "up")
                QTest::keyClick(control, Qt::Key_Up);
            else if (input == "pageup")
                QTest::keyClick(control, Qt::Key_PageUp);
            else {
                // An angle delta of (0, 120) is one standard wheel notch turned away from the
                // viewer. The pixel delta is empty and the direction is not inverted.
                QWheelEvent wheel(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(control, &wheel);
            }
            // The spin is read rather than the slider because the two show opposite signs. A
            // positive spin value means the handle moved towards the top label.
            value = Find<TCSpinEdit>(d, spin.toLatin1())->Value();
        });
        QVERIFY2(value > 0, qPrintable(QString::number(value)));
    }

    void onlyCancelDiscardsThePreview_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("ending"); // the action, or "" for the close box
        QTest::addColumn<bool>("kept");
        QTest::newRow("tint, cancel") << 0 << "ActCancel" << false;
        QTest::newRow("tint, close box") << 0 << "" << true;
        QTest::newRow("brightness, cancel") << 1 << "ActCancel" << false;
        QTest::newRow("brightness, OK") << 1 << "ActOk" << true;
        QTest::newRow("contrast, cancel") << 2 << "ActCancel" << false;
        QTest::newRow("contrast, close box") << 2 << "" << true;
    }
    void onlyCancelDiscardsThePreview()
    {
        QFETCH(int, dialog);
        QFETCH(QString, ending);
        QFETCH(bool, kept);
        PictureWindow parts;
        TQBSImg img(parts.view);
        const TDibGraphic start = RampPicture();
        parts.view->Graphic() = start;
        // Indexed by dialog number, so the tint row changes only red.
        const char* spins[] = { "SpinRed", "SpinBright", "SpinContrast" };
        TDibGraphic preview;
        Run(img, dialog, [&](QDialog& d) {
            Find<TCSpinEdit>(d, spins[dialog])->SetValue(9);
            preview = Preview(d);
            // An empty ending closes the window directly. The tests expect this to keep the
            // change, just as OK does.
            if (ending.isEmpty())
                d.close();
            else
                Trigger(d, ending.toLatin1());
        });
        // The first check proves that 9 changed the preview at all, so the second can tell kept
        // from discarded. A discarded change must leave the original picture itself.
        QVERIFY(!SamePicture(preview, start.ConvertedTo32()));
        QVERIFY(SamePicture(parts.view->Graphic(), kept ? preview : start));
    }

    void largePicturePreviewIsMadeStraightFromIt_data()
    {
        QTest::addColumn<int>("bitCount");
        QTest::newRow("24 bpp") << 24;
        QTest::newRow("8 bpp grey") << 8;
        QTest::newRow("32 bpp") << 32;
    }
    void largePicturePreviewIsMadeStraightFromIt()
    {
        // Larger than the screen, so the preview is a reduced copy made from
        // the picture as it is, not from a full-size 32 bpp copy.
        QFETCH(int, bitCount);
        const QSize limit = TToneForm::ScreenLimit();
        // One and a half screen widths plus 7, and one screen height plus 11, so the picture
        // exceeds both limits.
        const int width = limit.width() * 3 / 2 + 7;
        const int height = limit.height() + 11;
        TDibGraphic start(width, height, bitCount);
        if (bitCount == 8)
            start.SetGreyPalette();
        for (int y = 0; y < height; ++y) {
            uchar* p = start.ScanLine(y);
            // width*bitCount/8 is the number of pixel bytes in a row, for example 3 per pixel at
            // 24 bpp. Each of those bytes gets a value that varies along the row and from row to
            // row.
            for (int i = 0; i < width * bitCount / 8; ++i)
                p[i] = uchar((i * 5 + y * 3) % 251);
        }
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = start;
        TDibGraphic preview;
        Run(img, 1, [&](QDialog& d) {
            preview = Preview(d);
            Find<TCSpinEdit>(d, "SpinBright")->SetValue(9);
            Trigger(d, "ActOk");
        });
        QCOMPARE(preview.BitCount(), 32);
        // Whatever the starting depth, the preview must be 32 bpp and equal FitWithin of the 32
        // bpp conversion.
        QVERIFY(SamePicture(preview, FitWithin(start.ConvertedTo32(), limit)));
        // The kept result is the whole picture brightened.
        QCOMPARE(parts.view->Graphic().BitCount(), 32);
        // Spin value 9 brightens, so Shifted adds 9 to each channel of the full-size picture.
        QVERIFY(SamePicture(parts.view->Graphic(), Shifted(start, 9, 9, 9)));
    }

    void undoReturnsToTheStart_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QStringList>("spins");
        QTest::newRow("tint") << 0 << QStringList { "SpinRed", "SpinGreen", "SpinBlue" };
        QTest::newRow("brightness") << 1 << QStringList { "SpinBright" };
        QTest::newRow("contrast") << 2 << QStringList { "SpinContrast" };
    }
    void undoReturnsToTheStart()
    {
        QFETCH(int, dialog);
        QFETCH(QStringList, spins);
        PictureWindow parts;
        TQBSImg img(parts.view);
        const TDibGraphic start = RampPicture();
        parts.view->Graphic() = start;
        QList<int> values;
        Run(img, dialog, [&](QDialog& d) {
            for (const QString& spin : spins)
                Find<TCSpinEdit>(d, spin.toLatin1())->SetValue(-7);
            // After every spin is set to -7, Undo must bring each one back to 0 while the dialog
            // stays open. OK then keeps an unchanged picture.
            Trigger(d, "ActUndo");
            for (const QString& spin : spins)
                values << Find<TCSpinEdit>(d, spin.toLatin1())->Value();
            Trigger(d, "ActOk");
        });
        // Expects one zero for each spin that was set.
        QCOMPARE(values, QList<int>(spins.size(), 0));
        // OK without a change still hands back the 32 bpp copy.
        QCOMPARE(parts.view->Graphic().BitCount(), 32);
        QVERIFY(SamePicture(parts.view->Graphic(), start.ConvertedTo32()));
    }

    void helpOpensTheDialogsPage_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("page");
        QTest::newRow("tint") << 0 << "tint.htm";
        QTest::newRow("brightness") << 1 << "brightness.htm";
        QTest::newRow("contrast") << 2 << "contrast.htm";
    }
    void helpOpensTheDialogsPage()
    {
        QFETCH(int, dialog);
        QFETCH(QString, page);
        // Installs this dialog's page under the test environment's root and returns its local
        // path. The help action must open exactly one URL, and it must be that file.
        const QString expected = InstallHelpPage(m_env.root(), "morvell", page);
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = RampPicture();
        Run(img, dialog, [](QDialog& d) { Trigger(d, "ActHelp"); });
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(expected) });
    }
};

MORVELL_TEST_MAIN(TestQbsImgTones)
#include "test_qbsimg_tones.moc"
