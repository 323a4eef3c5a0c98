// The panorama from two pictures and the places of their views.
#include "stitchengine.h"
#include "testenv.h"

#include <QTest>

Q_DECLARE_METATYPE(StitchRefusal)

namespace {
// A 24 bpp picture whose red (left) or green (right) channel holds the row
// number, and whose blue channel tells the pictures apart.
TDibGraphic RowPicture(int width, int height, bool right)
{
    TDibGraphic picture(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uchar* p = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = right ? 200 : 100;
            p[1] = right ? uchar(y) : 0;
            p[2] = right ? 0 : uchar(y);
        }
    }
    return picture;
}

QRgb Pixel(const TDibGraphic& picture, int x, int y)
{
    return reinterpret_cast<const quint32*>(picture.ConstScanLine(y))[x] & 0xFFFFFF;
}

QRgb LeftPixel(int row)
{
    return qRgb(row & 255, 0, 100) & 0xFFFFFF;
}
QRgb RightPixel(int row)
{
    return qRgb(0, row & 255, 200) & 0xFFFFFF;
}

// Two views of 320 x 240 stretching their pictures, the left one at 56, 64.
StitchViews Views(int rightLeft, int rightTop, QSize left = QSize(640, 480), QSize right = QSize(640, 480))
{
    return { { QRect(56, 64, 320, 240), left }, { QRect(rightLeft, rightTop, 320, 240), right } };
}
} // namespace

class TestStitchEngine : public QObject {
    Q_OBJECT
private slots:
    void stitch_data()
    {
        QTest::addColumn<int>("rightLeft");
        QTest::addColumn<int>("rightTop");
        QTest::addColumn<int>("seam");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("leftStartRow");
        QTest::addColumn<int>("rightStartRow");
        QTest::newRow("250 to the right, same height") << 306 << 64 << 500 << 480 << 0 << 0;
        QTest::newRow("right view 10 lower") << 306 << 74 << 500 << 460 << 20 << 0;
        QTest::newRow("right view 10 higher") << 306 << 54 << 500 << 460 << 0 << 20;
        QTest::newRow("views touching") << 376 << 64 << 640 << 480 << 0 << 0;
        QTest::newRow("views on top of each other") << 56 << 64 << 0 << 480 << 0 << 0;
    }
    // Two 640 x 480 pictures: the left one up to the seam, the whole right
    // one after it, the vertical offset removed.
    void stitch()
    {
        QFETCH(int, rightLeft);
        QFETCH(int, rightTop);
        QFETCH(int, seam);
        QFETCH(int, height);
        QFETCH(int, leftStartRow);
        QFETCH(int, rightStartRow);
        StitchRefusal refusal = StitchRefusal::Apart;
        const StitchPlan plan = PlanStitch(Views(rightLeft, rightTop), refusal);
        QCOMPARE(refusal, StitchRefusal::None);
        QCOMPARE(plan.seam, seam);
        QCOMPARE(plan.width, seam + 640);
        QCOMPARE(plan.height, height);
        const TDibGraphic panorama = StitchPictures(RowPicture(640, 480, false), RowPicture(640, 480, true), plan);
        QCOMPARE(panorama.Width(), seam + 640);
        QCOMPARE(panorama.Height(), height);
        for (int y : { 0, 1, height / 2, height - 1 }) {
            if (seam > 0) {
                QCOMPARE(Pixel(panorama, 0, y), LeftPixel(y + leftStartRow));
                QCOMPARE(Pixel(panorama, seam - 1, y), LeftPixel(y + leftStartRow));
            }
            QCOMPARE(Pixel(panorama, seam, y), RightPixel(y + rightStartRow));
            QCOMPARE(Pixel(panorama, seam + 639, y), RightPixel(y + rightStartRow));
        }
    }

    void scaleOfEachView_data()
    {
        QTest::addColumn<QSize>("left");
        QTest::addColumn<QSize>("right");
        QTest::addColumn<QPoint>("rightView");
        QTest::addColumn<int>("seam");
        QTest::addColumn<int>("leftStartRow");
        QTest::addColumn<int>("rightStartRow");
        QTest::addColumn<int>("height");
        // Views of 320 x 240 at 56, 64; each stretches its own picture.
        // clang-format off
        QTest::newRow("1400 x 800: 35/8 across, 10/3 down") << QSize(1400, 800) << QSize(1400, 800) << QPoint(280, 73) << 980 << 30 << 0 << 770;
        QTest::newRow("4000 x 3000, right view higher") << QSize(4000, 3000) << QSize(4000, 3000) << QPoint(306, 58) << 3125 << 0 << 75 << 2925;
        QTest::newRow("portrait 600 x 800") << QSize(600, 800) << QSize(600, 800) << QPoint(216, 64) << 300 << 0 << 0 << 800;
        QTest::newRow("9.375 columns round down") << QSize(1000, 700) << QSize(1000, 700) << QPoint(59, 64) << 9 << 0 << 0 << 700;
        QTest::newRow("15.6 columns, 2.9 rows round up") << QSize(1000, 700) << QSize(1000, 700) << QPoint(61, 65) << 16 << 3 << 0 << 697;
        // The right picture is twice as large: its rows count at its scale.
        QTest::newRow("pictures of two sizes") << QSize(640, 480) << QSize(1280, 960) << QPoint(206, 54) << 300 << 0 << 40 << 480;
        // clang-format on
    }
    // The seam and the offsets in each picture's own pixels, at the scale
    // its view really draws it; the whole right picture after the seam.
    void scaleOfEachView()
    {
        QFETCH(QSize, left);
        QFETCH(QSize, right);
        QFETCH(QPoint, rightView);
        QFETCH(int, seam);
        QFETCH(int, leftStartRow);
        QFETCH(int, rightStartRow);
        QFETCH(int, height);
        StitchRefusal refusal = StitchRefusal::Apart;
        const StitchPlan plan = PlanStitch(Views(rightView.x(), rightView.y(), left, right), refusal);
        QCOMPARE(refusal, StitchRefusal::None);
        QCOMPARE(plan.seam, seam);
        QCOMPARE(plan.leftStartRow, leftStartRow);
        QCOMPARE(plan.rightStartRow, rightStartRow);
        QCOMPARE(plan.height, height);
        QCOMPARE(plan.rightWidth, right.width());
        QCOMPARE(plan.width, seam + right.width());
    }

    void refused_data()
    {
        QTest::addColumn<int>("rightLeft");
        QTest::addColumn<int>("rightTop");
        QTest::addColumn<StitchRefusal>("refusal");
        QTest::newRow("a gap of one view pixel") << 377 << 64 << StitchRefusal::Apart;
        QTest::newRow("right view left of the left view") << 50 << 64 << StitchRefusal::RightBeforeLeft;
        QTest::newRow("offset of the whole height") << 306 << 304 << StitchRefusal::NoCommonRows;
        QTest::newRow("offset beyond the height, upwards") << 306 << -400 << StitchRefusal::NoCommonRows;
    }
    void refused()
    {
        QFETCH(int, rightLeft);
        QFETCH(int, rightTop);
        QFETCH(StitchRefusal, refusal);
        StitchRefusal found = StitchRefusal::None;
        const StitchPlan plan = PlanStitch(Views(rightLeft, rightTop), found);
        QCOMPARE(found, refusal);
        QCOMPARE(plan.width, 0);
        QVERIFY(StitchPictures(RowPicture(640, 480, false), RowPicture(640, 480, true), plan).IsEmpty());
    }

    // Pictures smaller than the plan made for them: what they lack stays black.
    void smallerPicturesLeaveBlank()
    {
        StitchRefusal refusal;
        const StitchPlan plan = PlanStitch(Views(306, 64), refusal);
        const TDibGraphic left = RowPicture(300, 480, false); // narrower than the seam
        const TDibGraphic right = RowPicture(400, 200, true); // narrower and shorter
        const TDibGraphic panorama = StitchPictures(left, right, plan);
        QCOMPARE(panorama.Width(), 1140);
        QCOMPARE(panorama.Height(), 480);
        QCOMPARE(Pixel(panorama, 299, 10), LeftPixel(10));
        QCOMPARE(Pixel(panorama, 300, 10), QRgb(0));
        QCOMPARE(Pixel(panorama, 899, 10), RightPixel(10));
        QCOMPARE(Pixel(panorama, 900, 10), QRgb(0));
        // From the first row the right picture lacks, every row is blank.
        QCOMPARE(Pixel(panorama, 0, 199), LeftPixel(199));
        QCOMPARE(Pixel(panorama, 0, 200), QRgb(0));
        QCOMPARE(Pixel(panorama, 1139, 479), QRgb(0));
    }

    // Grey and palette pictures (after Black and white) stitch too.
    void otherDepths()
    {
        TDibGraphic grey(640, 480, 8);
        grey.ScanLine(5)[3] = 77;
        StitchRefusal refusal;
        const StitchPlan plan = PlanStitch(Views(306, 64), refusal);
        const TDibGraphic panorama = StitchPictures(grey, RowPicture(640, 480, true).ConvertedTo32(), plan);
        QCOMPARE(Pixel(panorama, 3, 5), qRgb(77, 77, 77) & 0xFFFFFF);
        QCOMPARE(Pixel(panorama, 600, 5), RightPixel(5));
    }
};

MORVELL_TEST_MAIN(TestStitchEngine)
#include "test_stitchengine.moc"
