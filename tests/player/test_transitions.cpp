/*
 * Tests the geometry behind picture changes: how FitPicture places a picture in a frame, the
 * per-frame layer rectangles that TransitionSequence builds for transition numbers 1 to 15, the
 * EndShrink and SettledFrame helpers, and the rectangles VideoCloseSteps yields while a video
 * window closes. Each case builds a TransitionScene with sceneFor, which holds the old place, the
 * new place and a bevel around the old place. It then constructs a sequence and checks the frame
 * count and chosen frames against hand-worked rectangles. Frames are read by index with FrameAt or
 * by iterating the sequence, and most checks are data-driven: a _data slot fills QTest columns
 * that the slot of the same name fetches.
 */
#include "fitting.h"
#include "testenv.h"
#include "transitionframes.h"
#include "videoclose.h"

#include <QList>

namespace {
// The old picture on screen and its bevel; each case names the new place.
TransitionScene sceneFor(const QRect& image2, const QRect& image1 = QRect(30, 20, 120, 90))
{
    TransitionScene scene;
    scene.image1 = image1;
    scene.image2 = image2;
    // The bevel is always the old place grown by two pixels on every side, so the default (30, 20,
    // 120, 90) gives (28, 18, 124, 94).
    scene.bevel = image1.adjusted(-2, -2, 2, 2);
    return scene;
}

// Picks a frame's rectangle by the name given in a data column; any name other than the three
// tested here, "image2" included, falls through to image2.
QRect layerOf(const TransitionFrame& frame, const QString& layer)
{
    if (layer == "image1")
        return frame.image1;
    if (layer == "curtain1")
        return frame.curtain1;
    if (layer == "curtain2")
        return frame.curtain2;
    return frame.image2;
}

// Builds a list of `times` copies of `value`, so an expected run such as twenty steps of 5 can be
// written in one call.
QList<int> repeated(int value, int times)
{
    return QList<int>(times, value);
}
} // namespace

class TestTransitions : public QObject {
    Q_OBJECT
private slots:
    void fitsByHeightAlone_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("maxEnlarge");
        QTest::addColumn<QRect>("fitted");
        // clang-format off
        QTest::newRow("enlargement capped at 150") << QSize(400, 300) << QSize(1200, 1000) << 150 << QRect(300, 275, 600, 450);
        // Worked case: 1000 / 300 is 3.33, kept as 333 percent, so the width is 400 * 333 / 100 =
        // 1332 and the height 999. The left is (1200 - 1332) / 2 = -66, and the spare pixel of
        // height leaves the top at 0.
        QTest::newRow("whole percents: 333") << QSize(400, 300) << QSize(1200, 1000) << 400 << QRect(-66, 0, 1332, 999);
        QTest::newRow("wide picture overlaps the sides") << QSize(3000, 1000) << QSize(1000, 600) << 150 << QRect(-400, 0, 1800, 600);
        // (1001 - 1800) / 2 is -399.5, and integer division takes it to -399 rather than -400.
        QTest::newRow("odd overlap truncates toward zero") << QSize(3000, 1000) << QSize(1001, 600) << 150 << QRect(-399, 0, 1800, 600);
        // 768 / 1000 gives 76 percent, so the picture is 760 square, with left (1024 - 760) / 2 =
        // 132 and top (768 - 760) / 2 = 4.
        QTest::newRow("shrunk to 76 percent") << QSize(1000, 1000) << QSize(1024, 768) << 150 << QRect(132, 4, 760, 760);
        // A zero or negative enlargement limit, or a zero picture or frame dimension, yields an
        // empty QRect instead of a placement.
        QTest::newRow("MaxEnlarge 0") << QSize(400, 300) << QSize(1200, 1000) << 0 << QRect();
        QTest::newRow("MaxEnlarge negative") << QSize(400, 300) << QSize(1200, 1000) << -5 << QRect();
        QTest::newRow("picture without height") << QSize(400, 0) << QSize(1200, 1000) << 150 << QRect();
        QTest::newRow("picture without width") << QSize(0, 300) << QSize(1200, 1000) << 150 << QRect();
        QTest::newRow("frame without height") << QSize(400, 300) << QSize(1200, 0) << 150 << QRect();
        // clang-format on
    }
    void fitsByHeightAlone()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, frame);
        QFETCH(int, maxEnlarge);
        QFETCH(QRect, fitted);
        const QRect got = FitPicture(picture.width(), picture.height(), frame.width(), frame.height(), maxEnlarge);
        QCOMPARE(got, fitted);
        QCOMPARE(got.isEmpty(), fitted.isEmpty());
    }

    // The frame is 16000 times the strip's height and the limit is near INT_MAX. The result must
    // still have positive width, overlap both sides of a 1024 wide frame and fill its height.
    void hugeEnlargementStaysInRange()
    {
        // A panorama strip with an absurd MaxEnlarge: no overflow, still centred.
        const QRect got = FitPicture(30000, 1, 1024, 16000, 2000000000);
        QVERIFY(got.width() > 0);
        QVERIFY(got.left() < 0 && got.right() > 1024);
        QCOMPARE(got.height(), 16000);
    }

    void framesAndEnds_data()
    {
        QTest::addColumn<int>("transition");
        QTest::addColumn<QRect>("image2");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("last");
        const QRect odd(50, 40, 101, 80);
        const QRect even(50, 40, 100, 80);
        // clang-format off
        QTest::newRow("1 W 101 s 20") << 1 << odd << 20 << 21 << "image2" << QRect(50, 40, 5, 80) << odd;
        // Width 100 at speed 30 grows 3 a frame, 33 steps plus one of 1, anchored on the right
        // edge, so the first frame starts at 147.
        QTest::newRow("2 W 100 s 30") << 2 << even << 30 << 34 << "image2" << QRect(147, 40, 3, 80) << even;
        QTest::newRow("3 H 80 s 20") << 3 << odd << 20 << 20 << "image2" << QRect(50, 40, 101, 4) << odd;
        // Slides 2 pixels a frame (50 / 20), starting 48 pixels below its place and rising over 25
        // frames.
        QTest::newRow("4 slides up far below the top") << 4 << QRect(462, 475, 100, 50) << 20 << 25 << "image2" << QRect(462, 523, 100, 50) << QRect(462, 475, 100, 50);
        // The first frame is 5 x 4, centred: 50 + (100 - 5) / 2 = 97 and 40 + (80 - 4) / 2 = 78.
        QTest::newRow("5 from the centre") << 5 << even << 20 << 20 << "image2" << QRect(97, 78, 5, 4) << even;
        // The old place loses 6 of width and 4 of height a frame (120 / 20 and 90 / 20), so after
        // 20 frames its width is 0 while 10 of height remains.
        QTest::newRow("6 old shrinks") << 6 << even << 20 << 20 << "image1" << QRect(33, 22, 114, 86) << QRect(90, 60, 0, 10);
        QTest::newRow("7 top left") << 7 << even << 20 << 20 << "image2" << QRect(50, 40, 5, 4) << even;
        QTest::newRow("8 bottom left") << 8 << even << 20 << 20 << "image2" << QRect(50, 116, 5, 4) << even;
        QTest::newRow("9 top right") << 9 << even << 20 << 20 << "image2" << QRect(145, 40, 5, 4) << even;
        QTest::newRow("10 bottom right") << 10 << even << 20 << 20 << "image2" << QRect(145, 116, 5, 4) << even;
        // The curtains cover the two halves of the new place, each 50 wide, opening 5 a frame over
        // 10 frames.
        QTest::newRow("11 s 20: step 5") << 11 << even << 20 << 10 << "curtain1" << QRect(50, 40, 45, 80) << QRect(50, 40, 0, 80);
        // At speed 9 the row's step is 2, so the right curtain starts 48 wide, pinned to the
        // place's right edge at 150, and needs 25 frames.
        QTest::newRow("11 s 9: step 2") << 11 << even << 9 << 25 << "curtain2" << QRect(102, 40, 48, 80) << QRect(150, 40, 0, 80);
        QTest::newRow("12 up and down") << 12 << even << 20 << 8 << "curtain2" << QRect(50, 85, 100, 35) << QRect(50, 120, 100, 0);
        // The curtains close over the old place (half width 60, 12 steps of 5), then open over the
        // new place (half width 50, 10 steps).
        QTest::newRow("13 close then open") << 13 << even << 20 << 12 + 10 << "curtain1" << QRect(30, 20, 5, 90) << QRect(50, 40, 0, 80);
        QTest::newRow("13 closing from the right") << 13 << even << 20 << 22 << "curtain2" << QRect(145, 20, 5, 90) << QRect(150, 40, 0, 80);
        // Closing over the old place's 45-pixel half height takes 9 frames, and opening over the
        // new place's 40 takes 8.
        QTest::newRow("14 close then open") << 14 << even << 20 << 9 + 8 << "curtain2" << QRect(30, 105, 120, 5) << QRect(50, 120, 100, 0);
        // clang-format on
    }
    void framesAndEnds()
    {
        QFETCH(int, transition);
        QFETCH(QRect, image2);
        QFETCH(int, speed);
        QFETCH(int, frames);
        QFETCH(QString, layer);
        QFETCH(QRect, first);
        QFETCH(QRect, last);
        const TransitionSequence sequence(transition, speed, sceneFor(image2), true);
        QCOMPARE(sequence.FrameCount(), frames);
        QCOMPARE(layerOf(sequence.FrameAt(0), layer), first);
        QCOMPARE(layerOf(sequence.FrameAt(frames - 1), layer), last);
    }

    void growthSteps_data()
    {
        QTest::addColumn<int>("transition");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("1: steps of 5, the last clipped") << 1 << 101 << 20 << repeated(5, 20) + QList<int> { 1 };
        QTest::newRow("2: 33 steps of 3 and one of 1") << 2 << 100 << 30 << repeated(3, 33) + QList<int> { 1 };
    }
    // Records how much each frame widens the new layer and checks that the anchored edge never
    // moves.
    void growthSteps()
    {
        QFETCH(int, transition);
        QFETCH(int, width);
        QFETCH(int, speed);
        QFETCH(QList<int>, steps);
        const QRect place(200, 10, width, 60);
        QList<int> got;
        int previous = 0;
        // `previous` starts at 0, so the first recorded step is the first frame's full width.
        for (const TransitionFrame frame : TransitionSequence(transition, speed, sceneFor(place), true)) {
            got << frame.image2.width() - previous;
            previous = frame.image2.width();
            // 1 keeps its left edge, 2 its right edge
            if (transition == 2)
                QCOMPARE(frame.image2.right(), place.right());
            else
                QCOMPARE(frame.image2.left(), place.left());
        }
        QCOMPARE(got, steps);
    }

    // The cases put the edge between small and large fades at an area of 27800: up to it the alpha
    // rises by 1 over 256 frames, and above it by 10 over 26 frames, ending at 250.
    void fadeAlphas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("lastAlpha");
        QTest::newRow("160 x 160: 256 steps") << QSize(160, 160) << 256 << 255;
        QTest::newRow("200 x 150: 26 steps") << QSize(200, 150) << 26 << 250;
        QTest::newRow("27800 still small") << QSize(139, 200) << 256 << 255;
        QTest::newRow("27801 large") << QSize(3, 9267) << 26 << 250;
    }
    void fadeAlphas()
    {
        QFETCH(QSize, size);
        QFETCH(int, frames);
        QFETCH(int, lastAlpha);
        const QRect place(QPoint(7, 9), size);
        const TransitionSequence fade(15, 20, sceneFor(place), true);
        QCOMPARE(fade.FrameCount(), frames);
        // 255 / 255 gives a step of 1 and 250 / 25 a step of 10, matching the rows.
        const int step = lastAlpha / (frames - 1);
        int expected = 0;
        for (const TransitionFrame frame : fade) {
            QCOMPARE(frame.fadeAlpha, expected);
            QCOMPARE(frame.fade, place);
            QVERIFY(frame.image1Visible && !frame.image1ShowsNew); // the old picture stays under the fade
            QVERIFY(!frame.image2Visible);
            expected += step;
        }
    }

    // Without layered drawing, transition 15 must produce exactly the frames of transition 5 for
    // the same speed and scene.
    void fadeWithoutLayeredDrawingIsTransition5()
    {
        const TransitionScene scene = sceneFor(QRect(50, 40, 203, 151));
        const TransitionSequence fallback(15, 17, scene, false);
        const TransitionSequence centre(5, 17, scene, true);
        QCOMPARE(fallback.FrameCount(), centre.FrameCount());
        QVERIFY(fallback.FrameCount() > 1);
        for (int i = 0; i < centre.FrameCount(); ++i)
            QCOMPARE(fallback.FrameAt(i), centre.FrameAt(i));
    }

    void noFramesOutsideTheNumbers_data()
    {
        QTest::addColumn<int>("transition");
        QTest::addColumn<QRect>("image2");
        QTest::newRow("0") << 0 << QRect(0, 0, 100, 80);
        QTest::newRow("-1") << -1 << QRect(0, 0, 100, 80);
        QTest::newRow("16") << 16 << QRect(0, 0, 100, 80);
        // An empty new place yields no frames even for a valid transition number.
        QTest::newRow("empty picture") << 5 << QRect(0, 0, 0, 80);
    }
    void noFramesOutsideTheNumbers()
    {
        QFETCH(int, transition);
        QFETCH(QRect, image2);
        QCOMPARE(TransitionSequence(transition, 20, sceneFor(image2), true).FrameCount(), 0);
    }

    void layersOrderAndVisibility()
    {
        const TransitionScene scene = sceneFor(QRect(50, 40, 100, 80));
        const TransitionFrame shrink = TransitionSequence(6, 20, scene, true).FrameAt(3);
        QVERIFY(!shrink.image2AboveImage1); // the old picture shrinks over the new one
        QVERIFY(shrink.image1Visible && shrink.image2Visible);
        QCOMPARE(shrink.image2, scene.image2);

        const TransitionFrame grow = TransitionSequence(10, 20, scene, true).FrameAt(3);
        QVERIFY(grow.image2AboveImage1 && grow.image2Visible && grow.image1Visible);
        QCOMPARE(grow.bevel, scene.bevel); // the bevel moves only once the picture settles

        const TransitionSequence curtains(13, 20, scene, true);
        const TransitionFrame closing = curtains.FrameAt(0);
        QVERIFY(closing.curtainsVisible && closing.image1Visible && !closing.image2Visible);
        // Frame 12 is the first opening frame: closing over the 120 wide old place took 12 steps
        // of 5.
        const TransitionFrame opening = curtains.FrameAt(12);
        QVERIFY(opening.curtainsVisible && !opening.image1Visible && opening.image2Visible);
        QCOMPARE(opening.curtain1, QRect(50, 40, 45, 80)); // the halves of the new picture
    }

    void degenerateSpeedsEndInPlace_data()
    {
        QTest::addColumn<int>("speed");
        // Zero, negative, tiny and huge speeds must still give a finite sequence that ends with
        // the new picture in place.
        for (int speed : { 0, -5, 1, 2, 3, 10000 })
            QTest::addRow("s %d", speed) << speed;
    }
    void degenerateSpeedsEndInPlace()
    {
        QFETCH(int, speed);
        const QRect place(50, 40, 120, 96);
        const TransitionScene scene = sceneFor(place, QRect(30, 20, 132, 108));
        // The frame count must stay within twice the old place's width of 132 plus the 256 frames
        // of the longest fade.
        const int bound = 2 * 132 + 256;
        for (int transition = 1; transition <= 15; ++transition) {
            for (bool layered : { true, false }) {
                const TransitionSequence sequence(transition, speed, scene, layered);
                const QByteArray what = QByteArray::number(transition) + (layered ? " layered" : "");
                QVERIFY2(sequence.FrameCount() >= 1 && sequence.FrameCount() <= bound, what);
                for (const TransitionFrame frame : sequence)
                    QVERIFY2(frame.image1.width() >= 0 && frame.image1.height() >= 0 && frame.curtain1.width() >= 0
                            && frame.curtain2.height() >= 0,
                        what);
                const TransitionFrame last = sequence.FrameAt(sequence.FrameCount() - 1);
                using Kind = TransitionSequence::Kind;
                // The finished state is checked by kind: shrink leaves image1 empty, curtains end
                // at zero size, fade ends at alpha 250 or above, and the rest show image2 on its
                // place.
                switch (sequence.GetKind()) {
                case Kind::ShrinkOldToCentre:
                    QVERIFY2(last.image1.isEmpty() && last.image2 == place, what);
                    break;
                case Kind::OpenSideways:
                case Kind::CloseThenOpenSideways:
                    QVERIFY2(last.curtain1.width() == 0 && last.curtain2.width() == 0 && last.image2 == place, what);
                    break;
                case Kind::OpenUpDown:
                case Kind::CloseThenOpenUpDown:
                    QVERIFY2(last.curtain1.height() == 0 && last.curtain2.height() == 0 && last.image2 == place, what);
                    break;
                case Kind::Fade:
                    QVERIFY2(last.fadeAlpha >= 250 && last.fade == place, what);
                    break;
                default:
                    QVERIFY2(last.image2 == place && last.image2Visible, what);
                }
            }
        }
    }

    void endShrink_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("last");
        // 200 x 100 at speed 20 shrinks by 10 and 5 a frame; speed 0 collapses in one frame, and
        // speed 500 drops one pixel a frame from the top left.
        QTest::newRow("s 20: steps of 10 and 5") << 20 << 20 << QRect(105, 52, 190, 95) << QRect(200, 90, 0, 0);
        QTest::newRow("s 0: gone in one frame") << 0 << 1 << QRect(200, 100, 0, 0) << QRect(200, 100, 0, 0);
        QTest::newRow("s 500: one pixel a frame") << 500 << 200 << QRect(100, 50, 199, 99) << QRect(100, 50, 0, 0);
    }
    void endShrink()
    {
        QFETCH(int, speed);
        QFETCH(int, frames);
        QFETCH(QRect, first);
        QFETCH(QRect, last);
        const QRect place(100, 50, 200, 100);
        TransitionScene scene = sceneFor(place, place);
        const TransitionSequence shrink = TransitionSequence::EndShrink(speed, scene);
        QCOMPARE(shrink.FrameCount(), frames);
        QCOMPARE(shrink.FrameAt(0).image1, first);
        const TransitionFrame end = shrink.FrameAt(frames - 1);
        QCOMPARE(end.image1, last);
        // After the end shrink, image1 stands for the new picture, and image2 and the bevel are
        // hidden.
        QVERIFY(end.image1ShowsNew && !end.image2Visible && !end.bevelVisible);
    }

    void settledFrameShowsTheNewPictureInImage1()
    {
        TransitionScene scene = sceneFor(QRect(50, 40, 100, 80));
        scene.bevelVisible = false; // hidden by an earlier end shrink, it stays hidden
        // A settled frame moves the new place into image1, draws its bevel two pixels around it,
        // keeps the scene's bevel visibility and sets fadeAlpha to -1.
        const TransitionFrame settled = SettledFrame(scene);
        QCOMPARE(settled.image1, scene.image2);
        QVERIFY(settled.image1ShowsNew && settled.image1Visible && !settled.image2Visible);
        QCOMPARE(settled.bevel, QRect(48, 38, 104, 84));
        QVERIFY(!settled.bevelVisible);
        QCOMPARE(settled.fadeAlpha, -1);
    }

    void videoWindowClosingSteps_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QRect>("first");
        // 640 x 480 closes 3 pixels per side across and 4 down on each pass, and 1000 x 750 closes
        // 6 and 8, giving 79 and 62 passes.
        QTest::newRow("640 x 480: 79 passes of 3 and 4")
            << QRect(100, 100, 640, 480) << 79 << QRect(103, 104, 634, 472);
        QTest::newRow("1000 x 750: 62 passes of 6 and 8") << QRect(0, 0, 1000, 750) << 62 << QRect(6, 8, 988, 734);
        // A window with no width gives no steps, and StepAt(0) returns the window unchanged.
        QTest::newRow("no width") << QRect(0, 0, 0, 750) << 0 << QRect(0, 0, 0, 750);
    }
    void videoWindowClosingSteps()
    {
        QFETCH(QRect, window);
        QFETCH(int, steps);
        QFETCH(QRect, first);
        const VideoCloseSteps closing(window);
        QCOMPARE(closing.StepCount(), steps);
        QCOMPARE(closing.StepAt(0), first);
    }

    void videoWindowWiderThanHighStopsAtZeroHeight()
    {
        const VideoCloseSteps closing(QRect(100, 100, 640, 480));
        const QRect last = closing.StepAt(closing.StepCount() - 1);
        // After 79 passes the height has reached zero at the middle (100 + 240), while 640 - 474 =
        // 166 of width remains.
        QCOMPARE(last, QRect(100 + 79 * 3, 100 + 240, 640 - 79 * 6, 0));
    }
};

MORVELL_TEST_MAIN(TestTransitions)
#include "test_transitions.moc"
