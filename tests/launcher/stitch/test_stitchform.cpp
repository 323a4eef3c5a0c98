// The stitch window as the user drives it: the two pictures asked for at
// the first activation, the views moved by the bars, stitching, saving.
#include "dialogs.h"
#include "imagescrollbox.h"
#include "picturefiles.h"
#include "shelldialogs.h"
#include "stitch1.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"

#include <QAction>
#include <QScrollBar>
#include <QTest>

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
} // namespace

class TestStitchForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_left; // 640 x 480 red
    QString m_right; // 640 x 480 blue
    QString m_portrait; // 300 x 400 red
    TestToolHost m_host;

    // A shown window that has taken both pictures at its first activation.
    std::unique_ptr<TStitchForm1> LoadedForm(const QString& left, const QString& right)
    {
        DialogSeam::QueueFileName(left);
        DialogSeam::QueueFileName(right);
        auto form = std::make_unique<TStitchForm1>(&m_host);
        form->show();
        if (!QTest::qWaitFor([&] { return !form->RightFile.isEmpty(); }, 5000))
            qWarning("the pictures were not asked for");
        return form;
    }
    // Moves the right view to the given place with the coarse bars.
    static void PlaceRightView(TStitchForm1& form, int left, int top)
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

        const QString saved = m_dir.filePath(QStringLiteral("panorama.jpg"));
        DialogSeam::QueueFileName(saved);
        form->ActSave->trigger();
        QVERIFY(DialogSeam::Boxes().isEmpty());
        const QImage written = ReadPicture(saved).ToQImage();
        QCOMPARE(written.size(), QSize(1140, 480));
        QVERIFY(Near(written.pixel(10, 240), Red));
        QVERIFY(Near(written.pixel(490, 240), Red));
        QVERIFY(Near(written.pixel(510, 240), Blue));
        QVERIFY(Near(written.pixel(1130, 240), Blue));
        QVERIFY(!form->Panorama);
        QVERIFY(!form->ActSave->isEnabled());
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
        // With the panorama cancelled the selected view (the right one after
        // a stitch) is the target.
        form->Negative2->trigger();
        QVERIFY(Near(form->Image2->Graphic().ToQImage().pixel(10, 10), qRgb(235, 235, 35)));
        QVERIFY(Near(form->Image1->Graphic().ToQImage().pixel(10, 10), Red));
    }
};

MORVELL_TEST_MAIN(TestStitchForm)
#include "test_stitchform.moc"
