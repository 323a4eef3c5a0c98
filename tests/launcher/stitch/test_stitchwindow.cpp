// The stitch window as the user drives it: the two pictures asked for at
// the first activation, the views moved by the bars, stitching, saving.
#include "dialogs.h"
#include "imagescrollbox.h"
#include "picturefiles.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "stitchwindow.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"

#include <QAction>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolBar>

namespace {
const QRgb Red = qRgb(220, 20, 20);
const QRgb Blue = qRgb(20, 20, 220);

TDibGraphic ReadPicture(const QString& path)
{
    TDibGraphic picture;
    LoadPictureFile(path, picture);
    return picture;
}

bool Near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 12 && qAbs(qGreen(a) - qGreen(b)) < 12 && qAbs(qBlue(a) - qBlue(b)) < 12;
}

// A scene whose every pixel tells its column and row.
QRgb ScenePixel(int x, int y)
{
    return qRgb(x & 255, y & 255, ((x >> 8) * 16 + (y >> 8)) & 255) & 0xFFFFFF;
}

// The part of the scene from (left, top) of the given size.
TDibGraphic ScenePart(int left, int top, QSize size)
{
    TDibGraphic picture(size.width(), size.height(), 24);
    for (int y = 0; y < size.height(); ++y) {
        uchar* p = picture.ScanLine(y);
        for (int x = 0; x < size.width(); ++x, p += 3) {
            const QRgb c = ScenePixel(left + x, top + y);
            p[0] = uchar(qBlue(c));
            p[1] = uchar(qGreen(c));
            p[2] = uchar(qRed(c));
        }
    }
    return picture;
}

// Clicks a scroll bar's arrow (the one that adds, or the one that takes
// away) as often as asked.
void ClickArrow(QScrollBar* bar, bool add, int times)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    const QRect arrow = bar->style()->subControlRect(
        QStyle::CC_ScrollBar, &option, add ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, bar);
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
}

// Moves the selected view by `by` view pixels with the bars' arrows: the
// coarse bar in steps of 10, the fine bar for the rest.
void MoveWithArrows(QScrollBar* coarse, QScrollBar* fine, int by)
{
    ClickArrow(coarse, by > 0, qAbs(by) / 10);
    ClickArrow(fine, by > 0, qAbs(by) % 10);
}
} // namespace

class TestStitchForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_left; // 640 x 480 red
    QString m_right; // 640 x 480 blue
    QString m_portrait; // 300 x 400 red
    TestToolHost m_host;

    // A shown window that has taken both pictures at its first activation.
    std::unique_ptr<TStitchWindow> LoadedForm(const QString& left, const QString& right)
    {
        DialogSeam::QueueFileName(left);
        DialogSeam::QueueFileName(right);
        auto form = std::make_unique<TStitchWindow>(&m_host);
        form->show();
        if (!QTest::qWaitFor([&] { return !form->RightFile.isEmpty(); }, 5000))
            qWarning("the pictures were not asked for");
        return form;
    }
    // Moves the right view to the given place with the coarse bars.
    static void PlaceRightView(TStitchWindow& form, int left, int top)
    {
        QTest::mouseClick(form.Image2, Qt::LeftButton);
        form.SBHorz1->setValue(form.SBHorz1->value() + left - form.Image2->x());
        form.SBVert1->setValue(form.SBVert1->value() + top - form.Image2->y());
    }

private slots:
    void initTestCase()
    {
        m_left = m_dir.filePath(QStringLiteral("left.bmp"));
        m_right = m_dir.filePath(QStringLiteral("right.bmp"));
        m_portrait = m_dir.filePath(QStringLiteral("portrait.bmp"));
        QVERIFY(SavePictureFile(FlatPicture(640, 480, Red), m_left, 0));
        QVERIFY(SavePictureFile(FlatPicture(640, 480, Blue), m_right, 0));
        QVERIFY(SavePictureFile(FlatPicture(300, 400, Red), m_portrait, 0));
    }

    void firstActivationAsksForBothPictures()
    {
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_left, m_right);
        QCOMPARE(form->LeftFile, m_left);
        QCOMPARE(form->RightFile, m_right);
        QVERIFY(!form->FirstActivation);
        QCOMPARE(form->Image1->Graphic().Width(), 640);
        QCOMPARE(form->Image2->Graphic().Width(), 640);
        QVERIFY(form->ActOk->isEnabled());
        QTRY_VERIFY(m_host.substitutes.contains(qMakePair(5, QStringLiteral("Stitch"))));
        // Only one round of questions, however often the window is activated.
        form->activateWindow();
        QCoreApplication::processEvents();
        QCOMPARE(DialogSeam::Dialogs().size(), 2);
        // The bars stand where they are remembered: a step moves the view one step.
        const QPoint before = form->Image1->pos();
        form->SBVert1->setValue(form->SBVert1->value() + 10);
        QCOMPARE(form->Image1->pos(), before + QPoint(0, 10));
    }

    // Selecting a view puts the bars back without moving anything; then
    // each bar moves the selected view by its change.
    void barsMoveTheSelectedView()
    {
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_left, m_right);
        form->SBHorz1->setValue(430); // moves the left view, selected at start
        QCOMPARE(form->Image1->x(), 56 + 30);
        QTest::mouseClick(form->Image2, Qt::LeftButton);
        QCOMPARE(form->Selected, 2);
        QCOMPARE(form->SBHorz1->value(), 400);
        QCOMPARE(form->SBHorz2->value(), 50);
        QCOMPARE(form->Image1->x(), 56 + 30);
        QCOMPARE(form->Image2->pos(), QPoint(400, 64));
        QVERIFY(form->SBHorz2->isEnabled() && form->SBVert2->isEnabled());
        form->SBHorz2->setValue(45);
        form->SBVert1->setValue(440);
        QCOMPARE(form->Image2->pos(), QPoint(395, 104));
    }

    // Stitch and save: a JPEG of the stitched size, red up to the seam.
    void stitchAndSave()
    {
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_left, m_right);
        PlaceRightView(*form, 306, 64);
        form->ActOk->trigger();
        QVERIFY(form->PanoramaMade);
        QVERIFY(form->Panorama && form->Panorama->isVisible());
        QCOMPARE(form->IS1->Graphic().Width(), 1140);
        QCOMPARE(form->IS1->Graphic().Height(), 480);

        QCOMPARE(form->SB1->SimpleText(), QStringLiteral("Panorama selected"));

        const QString saved = m_dir.filePath(QStringLiteral("panorama.jpg"));
        DialogSeam::QueueFileName(saved);
        QTest::mouseClick(form->ToolBar1->widgetForAction(form->ActSave), Qt::LeftButton);
        QVERIFY(DialogSeam::Boxes().isEmpty());
        // The status says what is true now: saved, and the right view is
        // what the operations work on.
        QCOMPARE(form->SB1->SimpleText(), QStringLiteral("Panorama saved as %1. Right picture selected").arg(saved));
        const QImage written = ReadPicture(saved).ToQImage();
        QCOMPARE(written.size(), QSize(1140, 480));
        QVERIFY(Near(written.pixel(10, 240), Red));
        QVERIFY(Near(written.pixel(490, 240), Red));
        QVERIFY(Near(written.pixel(510, 240), Blue));
        QVERIFY(Near(written.pixel(1130, 240), Blue));
        QVERIFY(!form->Panorama);
        QVERIFY(!form->ActSave->isEnabled());
    }

    void panoramaOfAnySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("viewOffset"); // the right view from the left one, in view pixels
        QTest::addColumn<QPoint>("sceneOffset"); // the right picture from the left one, in its pixels
        // Views of 320 x 240 stretch their pictures: 640 x 480 at 1/2,
        // 1400 x 800 at 8/35 across and 3/10 down, 4000 x 3000 at 2/25,
        // 600 x 800 at 8/15 across and 3/10 down.
        QTest::newRow("640 x 480") << QSize(640, 480) << QPoint(250, 10) << QPoint(500, 20);
        QTest::newRow("1400 x 800") << QSize(1400, 800) << QPoint(224, -9) << QPoint(980, -30);
        QTest::newRow("4000 x 3000") << QSize(4000, 3000) << QPoint(250, 6) << QPoint(3125, 75);
        QTest::newRow("portrait pair") << QSize(600, 800) << QPoint(160, 3) << QPoint(300, 10);
    }
    // Two pictures cut from one scene and lined up on screen with the bars'
    // arrows: the panorama is the scene, the left picture up to the seam and
    // the whole right one after it.
    void panoramaOfAnySize()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, viewOffset);
        QFETCH(QPoint, sceneOffset);
        const int leftTop = qMax(0, -sceneOffset.y());
        const int rightTop = qMax(0, sceneOffset.y());
        const QString left = m_dir.filePath(QStringLiteral("scene-left.bmp"));
        const QString right = m_dir.filePath(QStringLiteral("scene-right.bmp"));
        QVERIFY(SavePictureFile(ScenePart(0, leftTop, size), left, 0));
        QVERIFY(SavePictureFile(ScenePart(sceneOffset.x(), rightTop, size), right, 0));

        ScopedDialogSeam seam;
        auto form = LoadedForm(left, right);
        QTest::mouseClick(form->Image2, Qt::LeftButton);
        const QPoint target = form->Image1->pos() + viewOffset;
        MoveWithArrows(form->SBHorz1, form->SBHorz2, target.x() - form->Image2->x());
        MoveWithArrows(form->SBVert1, form->SBVert2, target.y() - form->Image2->y());
        QCOMPARE(form->Image2->pos(), target);

        if (size.width() < size.height())
            DialogSeam::QueueAnswer(IDYES); // the portrait question
        QTest::mouseClick(form->ToolBar1->widgetForAction(form->ActOk), Qt::LeftButton);
        QVERIFY(form->Panorama);
        const TDibGraphic& panorama = form->Panorama->Graphic();
        const QSize expected(sceneOffset.x() + size.width(), size.height() - qAbs(sceneOffset.y()));
        QCOMPARE(QSize(panorama.Width(), panorama.Height()), expected);
        const int sceneTop = qMax(leftTop, rightTop);
        for (int y = 0; y < expected.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(panorama.ConstScanLine(y));
            for (int x = 0; x < expected.width(); ++x)
                if ((row[x] & 0xFFFFFF) != ScenePixel(x, y + sceneTop))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not the scene's").arg(x).arg(y)));
        }

        const QString saved = m_dir.filePath(QStringLiteral("scene-panorama-%1.jpg").arg(QTest::currentDataTag()).replace(' ', '_'));
        DialogSeam::QueueFileName(saved);
        QTest::mouseClick(form->ToolBar1->widgetForAction(form->ActSave), Qt::LeftButton);
        const TDibGraphic written = ReadPicture(saved);
        QCOMPARE(QSize(written.Width(), written.Height()), expected);
    }

    // Neither a cancelled save nor a failed one loses the panorama.
    void saveCancelledOrFailedKeepsThePanorama()
    {
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_left, m_right);
        PlaceRightView(*form, 306, 64);
        form->ActOk->trigger();
        DialogSeam::QueueFileName(QString());
        form->ActSave->trigger();
        QVERIFY(form->Panorama && form->PanoramaMade);
        QVERIFY(form->ActSave->isEnabled());

        const QString unwritable = m_dir.filePath(QStringLiteral("missing/panorama.jpg"));
        DialogSeam::QueueFileName(unwritable);
        form->ActSave->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QStringLiteral("Morvell!"));
        QVERIFY(DialogSeam::Boxes()[0].text.contains(unwritable));
        QVERIFY(form->Panorama);
        QVERIFY(!QFile::exists(unwritable));
    }

    // A portrait picture brings the question before the overlap check.
    void portraitQuestionComesFirst()
    {
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_portrait, m_right);
        PlaceRightView(*form, 500, 64); // a gap between the views
        DialogSeam::QueueAnswer(IDNO);
        form->ActOk->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.startsWith(QStringLiteral("This version of Morvell! is optimised")));
        QVERIFY(!form->PanoramaMade);

        DialogSeam::QueueAnswer(IDYES);
        form->ActOk->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 3);
        QCOMPARE(DialogSeam::Boxes()[2].text, QStringLiteral("Please overlap the pictures before trying to stitch them"));
        QCOMPARE(DialogSeam::Boxes()[2].icon, BoxIcon::Error);
        QVERIFY(!form->Panorama);
    }

    void refusedPlaces_data()
    {
        QTest::addColumn<QPoint>("rightView");
        QTest::newRow("right view left of the left one") << QPoint(40, 64);
        QTest::newRow("no rows in common") << QPoint(306, 304);
    }
    // Places that would give no panorama are told, and nothing changes.
    void refusedPlaces()
    {
        QFETCH(QPoint, rightView);
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_left, m_right);
        PlaceRightView(*form, rightView.x(), rightView.y());
        form->ActOk->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
        QVERIFY(!form->Panorama);
    }

    // The operations work on the panorama while it is made; Cancel hides it
    // and Undo, after a stitch, stitches again from the views.
    void operationsCancelAndUndo()
    {
        ScopedDialogSeam seam;
        auto form = LoadedForm(m_left, m_right);
        PlaceRightView(*form, 306, 64);
        form->ActOk->trigger();
        form->Negative2->trigger();
        QVERIFY(Near(form->Panorama->Graphic().ToQImage().pixel(10, 10), qRgb(35, 235, 235)));
        QVERIFY(Near(form->Image1->Graphic().ToQImage().pixel(10, 10), Red));
        form->ActUndo->trigger();
        QVERIFY(Near(form->Panorama->Graphic().ToQImage().pixel(10, 10), Red));
        form->ActCancel->trigger();
        QVERIFY(!form->Panorama->isVisible());
        QVERIFY(!form->PanoramaMade);
        QCOMPARE(form->SB1->SimpleText(), QStringLiteral("Right picture selected"));
        // With the panorama cancelled the selected view (the right one after
        // a stitch) is the target.
        form->Negative2->trigger();
        QVERIFY(Near(form->Image2->Graphic().ToQImage().pixel(10, 10), qRgb(235, 235, 35)));
        QVERIFY(Near(form->Image1->Graphic().ToQImage().pixel(10, 10), Red));
    }
};

MORVELL_TEST_MAIN(TestStitchForm)
#include "test_stitchwindow.moc"
