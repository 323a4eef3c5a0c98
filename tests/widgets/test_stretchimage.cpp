/*
 * Checks how the image control places a 100 x 50 picture, maps mouse points into it, sizes itself
 * to it, redraws after changes and draws a trail over it. Each test builds a Shown, which is a
 * white parent with the control on it, and reads pixels from a grab of that parent. Any white
 * pixel is therefore background the picture does not cover. The red left half and blue right half
 * of the test picture show which side of it a screen pixel came from.
 */
#include "mouserecord.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"

namespace {
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb White = qRgb(255, 255, 255);

// A 100 x 50 picture, red on the left half and blue on the right.
TDibGraphic halves()
{
    // FlatPicture gives a single-colour picture, and PaintColumns then colours columns 50 up to
    // 100, so the two halves differ.
    TDibGraphic picture = FlatPicture(100, 50, Red);
    PaintColumns(picture, 50, 100, Blue);
    return picture;
}

// An image control on a white parent, shown.
struct Shown {
    QWidget parent;
    TStretchImage* image;
    explicit Shown(const QSize& size)
    {
        // A white-filled parent makes every pixel the picture leaves uncovered read as White in
        // the grabs.
        parent.setAutoFillBackground(true);
        parent.setPalette(QPalette(Qt::white));
        parent.resize(size);
        image = new TStretchImage(&parent);
        image->resize(size);
        parent.show();
    }
    // Grabs the parent, not the control, so the checks also see the white around the picture.
    QImage screen() { return parent.grab().toImage(); }
};
} // namespace

class TestStretchImage : public QObject {
    Q_OBJECT
private slots:
    void placesThePictureByItsSettings_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<bool>("center");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("stretched to fill") << true << false << false << QRect(0, 0, 200, 200);
        // 100 x 50 scaled by 2 to fill the 200-wide control is 200 x 100, and centring leaves (200
        // - 100) / 2 = 50 above it.
        QTest::newRow("proportional, centred") << true << true << true << QRect(0, 50, 200, 100);
        QTest::newRow("proportional, at the top") << true << true << false << QRect(0, 0, 200, 100);
        // Unscaled and centred: (200 - 100) / 2 = 50 across and (200 - 50) / 2 = 75 down.
        QTest::newRow("own size, centred") << false << false << true << QRect(50, 75, 100, 50);
        QTest::newRow("own size, top-left") << false << false << false << QRect(0, 0, 100, 50);
    }
    void placesThePictureByItsSettings()
    {
        QFETCH(bool, stretch);
        QFETCH(bool, proportional);
        QFETCH(bool, center);
        QFETCH(QRect, expected);
        Shown shown(QSize(200, 200));
        TStretchImage& image = *shown.image;
        image.SetStretch(stretch);
        image.SetProportional(proportional);
        image.SetCenter(center);
        image.SetGraphic(halves());
        QCOMPARE(image.PictureRect(), expected);
        const QImage screen = shown.screen();
        QCOMPARE(screen.pixel(expected.left(), expected.top()), Red);
        // QRect right() and bottom() are the last pixels inside, so these corners fall on the red
        // and the blue half.
        QCOMPARE(screen.pixel(expected.right(), expected.bottom()), Blue);
        if (expected.top() > 0)
            QCOMPARE(screen.pixel(expected.left(), expected.top() - 1), White);
        // At 199 the picture reaches the control's last column, and there is no pixel beyond it to
        // test.
        if (expected.right() < 199)
            QCOMPARE(screen.pixel(expected.right() + 1, expected.bottom()), White);
    }

    void mouseIsReportedInWidgetAndPicturePixels_data()
    {
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("expected");
        // Centred at (0, 50) and scaled by 2, so (100, 100) maps to (100 / 2, (100 - 50) / 2) =
        // (50, 25).
        QTest::newRow("proportional, middle") << true << QPoint(100, 100) << QPoint(50, 25);
        // (49 - 50) / 2 is -0.5, and the expected -1 means the mapping rounds down rather than
        // toward zero, so a point just above the picture stays outside it.
        QTest::newRow("proportional, above the picture") << true << QPoint(0, 49) << QPoint(0, -1);
        // This row leaves stretching at the control's default: 199 * 100 / 200 = 99.5 and 199 * 50
        // / 200 = 49.75 both cut down to the last pixel, (99, 49).
        QTest::newRow("stretched, last pixel") << false << QPoint(199, 199) << QPoint(99, 49);
        // 3 * 100 / 200 = 1.5 and 3 * 50 / 200 = 0.75, so (1, 0).
        QTest::newRow("stretched, uneven") << false << QPoint(3, 3) << QPoint(1, 0);
    }
    void mouseIsReportedInWidgetAndPicturePixels()
    {
        QFETCH(bool, proportional);
        QFETCH(QPoint, at);
        QFETCH(QPoint, expected);
        Shown shown(QSize(200, 200));
        TStretchImage& image = *shown.image;
        image.SetProportional(proportional);
        image.SetCenter(true);
        image.SetGraphic(halves());
        const QList<TPictureMouse> seen = ClickAndRecord(image.Mouse(), &image, Qt::LeftButton, {}, at);
        // A click gives three reports, each carrying both the widget point and the picture point;
        // only the middle one has no button.
        QCOMPARE(seen.size(), 3);
        for (const TPictureMouse& m : seen) {
            QCOMPARE(m.Widget, at);
            QCOMPARE(m.Picture, expected);
        }
        QCOMPARE(seen[0].Button, Qt::LeftButton);
        QCOMPARE(seen[1].Button, Qt::NoButton);
        QCOMPARE(seen[2].Button, Qt::LeftButton);
    }

    void autoSizeTakesThePicturesOwnSize()
    {
        Shown shown(QSize(300, 300));
        TStretchImage& image = *shown.image;
        image.SetStretch(false);
        image.SetAutoSize(true);
        image.SetGraphic(halves());
        QCOMPARE(image.size(), QSize(100, 50));
        // Graphic() gives the picture for changing in place, and Redraw is what makes the control
        // take the new 70 x 80 size.
        image.Graphic() = FlatPicture(70, 80, Red);
        image.Redraw();
        QCOMPARE(image.size(), QSize(70, 80));
    }

    // The stretched copy is made again after a change in place or a resize.
    void showsAChangeInPlaceAndANewSize()
    {
        Shown shown(QSize(200, 200));
        TStretchImage& image = *shown.image;
        image.SetGraphic(halves());
        QCOMPARE(shown.screen().pixel(10, 10), Red);
        // Painting through Graphic() leaves the screen as it was until Redraw rebuilds the
        // stretched copy.
        PaintColumns(image.Graphic(), 0, 100, Blue);
        image.Redraw();
        QCOMPARE(shown.screen().pixel(10, 10), Blue);
        // Shrunk to 100 x 100, the all-blue picture covers exactly rows and columns 0 to 99, and
        // the larger parent shows white from 100 on.
        image.resize(100, 100);
        shown.parent.resize(300, 300);
        const QImage screen = shown.screen();
        QCOMPARE(screen.pixel(99, 99), Blue);
        QCOMPARE(screen.pixel(100, 100), White);
    }

    // A drag's trail follows the stretched picture and leaves its pixels alone.
    void trailIsDrawnOverTheStretchedPicture()
    {
        Shown shown(QSize(200, 100));
        TStretchImage& image = *shown.image;
        image.SetGraphic(FlatPicture(100, 50, qRgb(100, 100, 100)));
        // Trail points are in picture pixels, so at scale 2 this line runs from (20, 40) to (80,
        // 40) in the widget.
        image.Overlay().AddTrailPoint(QPoint(10, 20));
        image.Overlay().AddTrailPoint(QPoint(40, 20));
        const QImage screen = shown.screen();
        // 155 is 255 - 100, the grey turned over, one row below the line; four rows below it, the
        // grey is untouched.
        QCOMPARE(screen.pixel(50, 41), qRgb(155, 155, 155));
        QCOMPARE(screen.pixel(50, 45), qRgb(100, 100, 100));
        // Picture row 20, pixel 25, at three bytes a pixel, lies on the trail yet still holds the
        // grey, so the trail lives only on screen.
        QCOMPARE(image.Graphic().ConstScanLine(20)[25 * 3], uchar(100));
    }
};

MORVELL_TEST_MAIN(TestStretchImage)
#include "test_stretchimage.moc"
