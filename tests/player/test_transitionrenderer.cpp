#include "dibgraphic.h"
#include "testenv.h"
#include "transitionrenderer.h"

#include <QPainter>

namespace {
constexpr QRgb Red = 0xFF0000, Blue = 0x0000FF, White = 0xFFFFFF, Black = 0x000000;
constexpr QRgb Green = 0x00FF00, Magenta = 0xFF00FF;
constexpr QRgb FrameGrey = 0x9E9E9E, CurtainColour = 0x0A141E;
const QSize PanelSize(200, 150);

// The incoming picture: red, blue / white, black quadrants, so a pixel tells
// which part of the picture a layer shows.
QImage quadrants(QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, QColor(Red));
    p.fillRect(w, 0, size.width() - w, h, QColor(Blue));
    p.fillRect(0, h, w, size.height() - h, QColor(White));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(Black));
    return image;
}

// The picture on screen: green left half, magenta right half.
QImage halves()
{
    QImage image(40, 30, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 30, QColor(Green));
    p.fillRect(20, 0, 20, 30, QColor(Magenta));
    return image;
}

TransitionScene scene()
{
    TransitionScene s;
    s.image1 = QRect(40, 30, 120, 90);
    s.image2 = QRect(50, 40, 100, 60);
    s.bevel = s.image1.adjusted(-2, -2, 2, 2);
    return s;
}

bool near(QRgb got, QRgb want)
{
    return qAbs(qRed(got) - qRed(want)) <= 2 && qAbs(qGreen(got) - qGreen(want)) <= 2
        && qAbs(qBlue(got) - qBlue(want)) <= 2;
}

QByteArray describe(QRgb got, QRgb want)
{
    return QByteArray::number(got & 0xFFFFFF, 16) + " where " + QByteArray::number(want & 0xFFFFFF, 16)
        + " was expected";
}
} // namespace

class TestTransitionRenderer : public QObject {
    Q_OBJECT
    TransitionRenderer m_renderer;

private slots:
    void initTestCase()
    {
        m_renderer.SetColours(QColor(FrameGrey), QColor(CurtainColour));
        m_renderer.SetOldPicture(halves(), scene().image1.size());
        m_renderer.SetNewPicture(quadrants(), scene().image2.size());
    }

    // One case a point: which picture, which part of it, or which colour a
    // frame shows there. A layer that is smaller than its picture shows the
    // whole picture squeezed, never a cut-out.
    void framePixels_data()
    {
        QTest::addColumn<int>("transition");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("frameIndex");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRgb>("colour");
        // Grow from the left, frame 1: Image2 is (50, 40, 50, 60), the whole picture at half width.
        QTest::newRow("grow: right quarter shows the right half") << 1 << 4 << 1 << QPoint(90, 50) << Blue;
        QTest::newRow("grow: bottom left") << 1 << 4 << 1 << QPoint(60, 90) << White;
        QTest::newRow("grow: beside the layer the old picture") << 1 << 4 << 1 << QPoint(120, 50) << Magenta;
        // Slide up, frame 1: Image2 at (50, 70, 100, 60), whole and unscaled.
        QTest::newRow("slide: the picture's top row rides on top") << 4 << 4 << 1 << QPoint(60, 75) << Red;
        QTest::newRow("slide: bottom right") << 4 << 4 << 1 << QPoint(140, 125) << Black;
        QTest::newRow("slide: above it the old picture") << 4 << 4 << 1 << QPoint(60, 50) << Green;
        // Shrink, frame 1: Image1 at (70, 52, 60, 46) over Image2.
        QTest::newRow("shrink: old layer's right edge is its right half") << 6 << 4 << 1 << QPoint(125, 75) << Magenta;
        QTest::newRow("shrink: old layer's left edge") << 6 << 4 << 1 << QPoint(75, 75) << Green;
        QTest::newRow("shrink: the new picture below it") << 6 << 4 << 1 << QPoint(55, 45) << Red;
        // Curtains, frame 3 (step 5): curtains (50, 40, 30, 60) and (120, 40, 30, 60).
        QTest::newRow("curtains: left curtain") << 11 << 20 << 3 << QPoint(60, 50) << CurtainColour;
        QTest::newRow("curtains: right curtain") << 11 << 20 << 3 << QPoint(140, 90) << CurtainColour;
        QTest::newRow("curtains: the gap shows the new picture") << 11 << 20 << 3 << QPoint(85, 50) << Red;
        QTest::newRow("curtains: gap, lower right") << 11 << 20 << 3 << QPoint(110, 90) << Black;
        QTest::newRow("curtains: the old picture is hidden") << 11 << 20 << 3 << QPoint(45, 35) << FrameGrey;
        // Fade of a small picture: the frame index is the alpha.
        QTest::newRow("fade: alpha 0 is the old picture") << 15 << 20 << 0 << QPoint(60, 50) << Green;
        QTest::newRow("fade: alpha 128 is half of each") << 15 << 20 << 128 << QPoint(60, 50) << QRgb(0x807E00);
        QTest::newRow("fade: alpha 255 is the new picture") << 15 << 20 << 255 << QPoint(60, 50) << Red;
        QTest::newRow("fade: only over the new picture's place") << 15 << 20 << 128 << QPoint(45, 110) << Green;
    }
    void framePixels()
    {
        QFETCH(int, transition);
        QFETCH(int, speed);
        QFETCH(int, frameIndex);
        QFETCH(QPoint, point);
        QFETCH(QRgb, colour);
        const TransitionSequence sequence(transition, speed, scene(), true);
        QVERIFY(frameIndex < sequence.FrameCount());
        QImage panel;
        m_renderer.Render(sequence.FrameAt(frameIndex), PanelSize, panel);
        QCOMPARE(panel.size(), PanelSize);
        const QRgb got = panel.pixel(point);
        QVERIFY2(near(got, colour), describe(got, colour));
    }

    void wideLayerIsClippedToThePanel()
    {
        // A picture wider than the panel (negative left), drawn at its resting
        // size and stretched to twice that, its middle at x = 100 both times.
        TransitionRenderer renderer;
        renderer.SetNewPicture(quadrants(QSize(40, 20)), QSize(400, 150));
        for (int stretch : { 1, 2 }) {
            TransitionFrame frame;
            frame.image2Visible = true;
            frame.image2 = QRect(100 - 200 * stretch, 0, 400 * stretch, 150 * stretch);
            QImage panel;
            renderer.Render(frame, PanelSize, panel);
            QVERIFY(near(panel.pixel(80, 10), Red));
            QVERIFY(near(panel.pixel(120, 10), Blue));
        }
    }

    void hugeRestingSizeIsCachedSmallerAndStillDrawn()
    {
        TransitionRenderer renderer;
        renderer.SetNewPicture(quadrants(), QSize(200000, 1000));
        const qint64 cached = qint64(renderer.NewLayer().width()) * renderer.NewLayer().height();
        QVERIFY(cached > 0 && cached <= TransitionRenderer::MaxLayerPixels);
        // The panel shows the layer's left end, then its right end.
        const struct {
            int left;
            QRgb top, bottom;
        } ends[] = { { 0, Red, White }, { 200 - 200000, Blue, Black } };
        for (const auto& end : ends) {
            TransitionFrame frame;
            frame.image2Visible = true;
            frame.image2 = QRect(end.left, -425, 200000, 1000);
            QImage panel;
            renderer.Render(frame, PanelSize, panel);
            QVERIFY(near(panel.pixel(100, 10), end.top));
            QVERIFY(near(panel.pixel(100, 115), end.bottom));
        }
    }

    void settledPictureFromDibColoursAndBevel()
    {
        // A 24-bit picture (B, G, R in memory) handed over as the player holds it.
        TDibGraphic dib(10, 10, 24);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                uchar* px = dib.ScanLine(y) + 3 * x;
                px[0] = 10; // blue
                px[1] = 20;
                px[2] = 30; // red
            }
        TransitionRenderer renderer;
        renderer.SetNewPicture(dib, QSize(100, 60));
        renderer.PromoteNewPicture();
        QImage panel;
        renderer.Render(SettledFrame(scene()), PanelSize, panel);
        QVERIFY(near(panel.pixel(100, 70), qRgb(30, 20, 10)));
        QCOMPARE(panel.pixel(48, 38) & 0xFFFFFF, 0xFFFFFFu); // bevel: light outer corner
        QCOMPARE(panel.pixel(151, 101) & 0xFFFFFF, 0x696969u); // and dark far corner
        QCOMPARE(panel.pixel(5, 5) & 0xFFFFFF, QRgb(0x9E9E9E)); // the frame colour
    }

    // Pictures of one shape fade on one place, mixed in a single pass: every
    // pixel of the place is the exact mix of the two pictures' pixels, and
    // every pixel outside it is what the frame shows before the fade begins.
    // Odd widths and a place cut by the panel's edge exercise the ends of rows.
    void fadeOnOnePlaceMixesEveryPixel_data()
    {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<int>("alpha");
        QTest::newRow("even width, alpha 1") << QRect(40, 30, 120, 90) << 1;
        QTest::newRow("odd width, alpha 77") << QRect(41, 31, 37, 23) << 77;
        QTest::newRow("one pixel wide, alpha 128") << QRect(60, 40, 1, 9) << 128;
        QTest::newRow("cut by the panel's edges, alpha 254") << QRect(-13, -7, 223, 171) << 254;
    }
    void fadeOnOnePlaceMixesEveryPixel()
    {
        QFETCH(QRect, place);
        QFETCH(int, alpha);
        QImage oldPicture(place.size(), QImage::Format_RGB32);
        QImage newPicture(place.size(), QImage::Format_RGB32);
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x) {
                oldPicture.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
                newPicture.setPixel(x, y, qRgb(255 - ((y * 5) & 255), (x * 3) & 255, (x + y) & 255));
            }
        TransitionRenderer renderer;
        renderer.SetColours(QColor(FrameGrey), QColor(CurtainColour));
        renderer.SetOldPicture(oldPicture, place.size());
        renderer.SetNewPicture(newPicture, place.size());
        TransitionScene s;
        s.image1 = s.image2 = place;
        s.bevel = place.adjusted(-2, -2, 2, 2);
        const TransitionSequence sequence(15, 20, s, true);
        TransitionFrame frame = sequence.FrameAt(0);
        QImage before;
        renderer.Render(frame, PanelSize, before);
        frame.fadeAlpha = alpha;
        QImage panel;
        renderer.Render(frame, PanelSize, panel);

        const int weight = alpha + (alpha >> 7);
        const auto mix = [weight](int over, int under) { return (over * weight + under * (256 - weight)) >> 8; };
        for (int y = 0; y < PanelSize.height(); ++y)
            for (int x = 0; x < PanelSize.width(); ++x) {
                QRgb want = before.pixel(x, y);
                if (place.contains(x, y)) {
                    const QRgb o = oldPicture.pixel(x - place.left(), y - place.top());
                    const QRgb n = newPicture.pixel(x - place.left(), y - place.top());
                    want = qRgb(mix(qRed(n), qRed(o)), mix(qGreen(n), qGreen(o)), mix(qBlue(n), qBlue(o)));
                }
                if (panel.pixel(x, y) != (want | 0xFF000000u))
                    QFAIL(QByteArray("at ") + QByteArray::number(x) + "," + QByteArray::number(y) + ": "
                        + describe(panel.pixel(x, y), want));
            }
    }

    void emptyPicturesDrawNothing()
    {
        TransitionRenderer renderer;
        renderer.SetNewPicture(QImage(), QSize(100, 60));
        QVERIFY(renderer.NewLayer().isNull());
        QImage panel;
        renderer.Render(TransitionSequence(5, 20, scene(), true).FrameAt(3), PanelSize, panel);
        QCOMPARE(panel.pixel(100, 70) & 0xFFFFFF, QRgb(0x9E9E9E));
    }
};

MORVELL_TEST_MAIN(TestTransitionRenderer)
#include "test_transitionrenderer.moc"
