#include "imagescrollbox.h"
#include "mouserecord.h"
#include "testenv.h"
#include "testpictures.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Grey = qRgb(100, 100, 100);

int scrollBarExtent()
{
    return QScrollBar(Qt::Vertical).sizeHint().width();
}

QImage screenOf(TImageScrollBox& view)
{
    return view.viewport()->grab().toImage();
}

// Shows the view at the given size and waits until it is on screen.
void showView(TImageScrollBox& view, int width, int height)
{
    view.resize(width, height);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}
} // namespace

class TestImageScrollBox : public QObject {
    Q_OBJECT
private slots:
    void zoomModesGiveZoomAndScrollRanges_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("custom");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("hRange");
        QTest::addColumn<int>("vRange");
        // The view is 200 x 150; a scroll bar takes sb pixels.
        const int sb = scrollBarExtent();
        const QSize tall(400, 600);
        const int fitWidthHeight = qRound(600 * (200.0 - sb) / 400);
        QTest::newRow("full page") << tall << int(zmFullPage) << 0.0 << true << 25.0 << 0 << 0;
        QTest::newRow("fit width takes room for the vertical bar")
            << tall << int(zmFitWidth) << 0.0 << true << (200.0 - sb) / 4 << 0 << fitWidthHeight - 150;
        QTest::newRow("fit height") << tall << int(zmFitHeight) << 0.0 << true << 25.0 << 0 << 0;
        QTest::newRow("original size") << tall << int(zmOriginalSize) << 0.0 << true << 100.0 << 400 - (200 - sb)
                                       << 600 - (150 - sb);
        QTest::newRow("50 percent needs both bars")
            << tall << int(zmCustom) << 50.0 << true << 50.0 << sb << 300 - (150 - sb);
        QTest::newRow("original size, bars hidden")
            << tall << int(zmOriginalSize) << 0.0 << false << 100.0 << 200 << 450;
        const QSize wide(800, 300);
        const int fitHeightWidth = qRound(800 * (150.0 - sb) / 300);
        QTest::newRow("fit height takes room for the horizontal bar")
            << wide << int(zmFitHeight) << 0.0 << true << (150.0 - sb) / 3 << fitHeightWidth - 200 << 0;
        QTest::newRow("fit width, bars hidden") << wide << int(zmFitWidth) << 0.0 << false << 25.0 << 0 << 0;
    }
    void zoomModesGiveZoomAndScrollRanges()
    {
        QFETCH(QSize, picture);
        QFETCH(int, mode);
        QFETCH(double, custom);
        QFETCH(bool, bars);
        QFETCH(double, percent);
        QFETCH(int, hRange);
        QFETCH(int, vRange);
        TImageScrollBox view;
        view.Graphic() = FlatPicture(picture.width(), picture.height(), Grey);
        view.SetScrollBarsVisible(bars);
        if (mode == zmCustom)
            view.SetZoomPercent(custom);
        else
            view.SetZoomMode(TZoomMode(mode));
        showView(view, 200, 150);
        view.Redraw(true);
        QVERIFY2(qAbs(view.ZoomPercent() - percent) < 1e-9, qPrintable(QString::number(view.ZoomPercent())));
        QCOMPARE(view.horizontalScrollBar()->maximum(), hRange);
        QCOMPARE(view.verticalScrollBar()->maximum(), vRange);
        QCOMPARE(view.horizontalScrollBar()->isVisible(), bars && hRange > 0);
        QCOMPARE(view.verticalScrollBar()->isVisible(), bars && vRange > 0);
        // The ranges match the viewport the scroll area really has.
        QCOMPARE(qMax(0, view.ZoomedSize().width() - view.viewport()->width()), hRange);
        QCOMPARE(qMax(0, view.ZoomedSize().height() - view.viewport()->height()), vRange);
    }

    // The whole picture is seen, centred, and no scroll bar ever appears.
    void fullPageShowsTheWholePictureWithoutScrollBars()
    {
        TImageScrollBox view;
        view.Graphic() = FlatPicture(600, 200, Red);
        PaintColumns(view.Graphic(), 0, 1, Blue);
        PaintColumns(view.Graphic(), 599, 600, Blue);
        view.SetZoomMode(zmFullPage);
        view.SetColor(Qt::white);
        showView(view, 300, 300);
        view.Redraw(true);
        QVERIFY(!view.horizontalScrollBar()->isVisible());
        QVERIFY(!view.verticalScrollBar()->isVisible());
        QCOMPARE(view.PictureRect(), QRect(0, 100, 300, 100));
        const QImage screen = screenOf(view);
        QCOMPARE(screen.pixel(150, 50), qRgb(255, 255, 255));
        QCOMPARE(screen.pixel(150, 150), Red);
        QCOMPARE(qBlue(screen.pixel(0, 150)), 255 / 2 + 1); // the blue edge column, averaged with red
        QCOMPARE(qBlue(screen.pixel(299, 150)), 255 / 2 + 1);
    }

    // The album sizes a hidden view and reads the zoom at once.
    void zoomFollowsASizeChangeWhileHidden()
    {
        TImageScrollBox view;
        view.Graphic() = FlatPicture(400, 400, Grey);
        view.SetZoomMode(zmFullPage);
        view.resize(200, 100);
        QCOMPARE(view.ZoomPercent(), 25.0);
        view.resize(800, 600);
        QCOMPARE(view.ZoomPercent(), 150.0);
        QCOMPARE(view.ZoomedSize(), QSize(600, 600));
    }

    void mouseIsReportedInPicturePixels_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("50%") << QSize(400, 400) << 50.0 << QPoint() << QPoint(10, 11) << QPoint(20, 22);
        QTest::newRow("50%, last pixel") << QSize(400, 400) << 50.0 << QPoint() << QPoint(199, 199) << QPoint(398, 398);
        QTest::newRow("50%, centred picture") << QSize(300, 300) << 50.0 << QPoint() << QPoint(25, 26) << QPoint(0, 2);
        QTest::newRow("50%, left of a centred picture")
            << QSize(300, 300) << 50.0 << QPoint() << QPoint(24, 30) << QPoint(-2, 10);
        QTest::newRow("200%, scrolled") << QSize(400, 400) << 200.0 << QPoint(100, 40) << QPoint(10, 10)
                                        << QPoint(55, 25);
        QTest::newRow("200%, scrolled, odd pixel")
            << QSize(400, 400) << 200.0 << QPoint(100, 40) << QPoint(11, 11) << QPoint(55, 25);
    }
    void mouseIsReportedInPicturePixels()
    {
        QFETCH(QSize, picture);
        QFETCH(double, percent);
        QFETCH(QPoint, scroll);
        QFETCH(QPoint, at);
        QFETCH(QPoint, expected);
        TImageScrollBox view;
        view.Graphic() = FlatPicture(picture.width(), picture.height(), Grey);
        view.SetScrollBarsVisible(false);
        view.SetZoomPercent(percent);
        showView(view, 200, 200);
        view.Redraw(true);
        view.horizontalScrollBar()->setValue(scroll.x());
        view.verticalScrollBar()->setValue(scroll.y());
        const QList<TPictureMouse> seen
            = ClickAndRecord(view.Mouse(), view.viewport(), Qt::RightButton, Qt::ShiftModifier, at);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].Picture, expected);
        QCOMPARE(seen[0].Widget, at);
        QCOMPARE(seen[0].Button, Qt::RightButton);
        QCOMPARE(seen[0].Modifiers, Qt::ShiftModifier);
        QCOMPARE(seen[1].Picture, expected);
        QCOMPARE(seen[1].Button, Qt::NoButton);
        QCOMPARE(seen[2].Picture, expected);
        QCOMPARE(seen[2].Button, Qt::RightButton);
    }

    void overlayIsDrawnOnScreenButNeverIntoThePicture()
    {
        TImageScrollBox view;
        view.Graphic() = FlatPicture(100, 100, Grey);
        const TDibGraphic before = view.Graphic().ConvertedTo24(); // a copy to compare with
        const QByteArray pixelsBefore(reinterpret_cast<const char*>(before.ConstBits()), before.ByteCount());
        view.SetScrollBarsVisible(false);
        view.SetZoomPercent(200);
        showView(view, 200, 200);
        view.Redraw(true);

        view.Overlay().SetRubberBand(QPoint(40, 30), QPoint(10, 10), 1); // corners in any order
        view.Overlay().AddTrailPoint(QPoint(60, 80));
        view.Overlay().AddTrailPoint(QPoint(90, 80));
        view.Overlay().SetPainter([](QPainter& painter) { painter.fillRect(QRect(70, 20, 1, 1), Qt::red); });
        QImage screen = screenOf(view);
        const QRgb inverted = qRgb(155, 155, 155);
        QCOMPARE(screen.pixel(21, 21), inverted); // band corner (10, 10) at 200%
        QCOMPARE(screen.pixel(81, 40), inverted); // band's right edge
        QCOMPARE(screen.pixel(50, 40), Grey); // inside the band
        QCOMPARE(screen.pixel(150, 161), inverted); // the trail
        QCOMPARE(screen.pixel(140, 40), Red); // the caller's mark, picture pixel (70, 20)
        QCOMPARE(screen.pixel(141, 41), Red);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(view.Graphic().ConstBits()), view.Graphic().ByteCount()),
            pixelsBefore);

        view.Overlay().Clear();
        screen = screenOf(view);
        for (const QPoint p : { QPoint(21, 21), QPoint(150, 161), QPoint(140, 40) })
            QCOMPARE(screen.pixel(p), Grey);
    }

    void redrawShowsAChangeMadeInPlace_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("original size, drawn from the picture") << int(zmOriginalSize);
        QTest::newRow("full page, drawn from the scaled copy") << int(zmFullPage);
    }
    void redrawShowsAChangeMadeInPlace()
    {
        QFETCH(int, mode);
        TImageScrollBox view;
        view.Graphic() = FlatPicture(300, 200, Red);
        view.SetZoomMode(TZoomMode(mode));
        showView(view, 150, 100);
        view.Redraw(true);
        QCOMPARE(screenOf(view).pixel(75, 50), Red);
        PaintColumns(view.Graphic(), 0, 300, Blue);
        view.Redraw(false);
        QCOMPARE(screenOf(view).pixel(75, 50), Blue);
    }

    // At 200% a large picture is cached only around the view: every scroll
    // position must still show the right part.
    void zoomedInPictureIsRightAtEveryScrollPosition()
    {
        TImageScrollBox view;
        view.Graphic() = FlatPicture(2000, 1000, Red);
        PaintColumns(view.Graphic(), 1000, 2000, Blue);
        view.SetScrollBarsVisible(false);
        view.SetZoomPercent(200);
        showView(view, 300, 200);
        view.Redraw(true);
        QScrollBar* h = view.horizontalScrollBar();
        QCOMPARE(h->maximum(), 4000 - 300);
        QCOMPARE(screenOf(view).pixel(299, 199), Red);
        h->setValue(h->maximum());
        QCOMPARE(screenOf(view).pixel(0, 0), Blue);
        h->setValue(2000 - 150); // the colour border in the middle of the view
        view.verticalScrollBar()->setValue(1700);
        const QImage screen = screenOf(view);
        QCOMPARE(screen.pixel(148, 100), Red);
        QCOMPARE(screen.pixel(151, 100), Blue);
    }

    void loadsAPictureFileAndKeepsItsPictureOnFailure()
    {
        QTemporaryDir folder;
        const QString good = folder.filePath("red.bmp");
        QImage red(30, 20, QImage::Format_RGB32);
        red.fill(Red);
        QVERIFY(red.save(good, "BMP"));
        const QString broken = folder.filePath("broken.bmp");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM\x10\x00\x00\x00garbage", 13);
        file.close();

        TImageScrollBox view;
        QVERIFY2(view.LoadFromFile(good), qPrintable(view.ErrorText()));
        QCOMPARE(QSize(view.Graphic().Width(), view.Graphic().Height()), QSize(30, 20));
        for (const QString& bad : { broken, folder.filePath("missing.bmp") }) {
            QVERIFY(!view.LoadFromFile(bad));
            QVERIFY(!view.ErrorText().isEmpty());
            QCOMPARE(view.Graphic().Width(), 30);
        }
        view.Clear();
        QVERIFY(view.Graphic().IsEmpty());
    }

    void alignClientCoversAndFollowsTheParent()
    {
        QWidget parent;
        parent.resize(300, 200);
        auto* view = new TImageScrollBox(&parent);
        view->Graphic() = FlatPicture(100, 100, Grey);
        view->SetZoomMode(zmFullPage);
        view->SetAlignClient(true);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(view->geometry(), parent.rect());
        parent.resize(500, 400);
        QCOMPARE(view->geometry(), parent.rect());
        QCOMPARE(view->ZoomPercent(), 400.0);
        view->SetAlignClient(false);
        parent.resize(600, 600);
        QCOMPARE(view->geometry(), QRect(0, 0, 500, 400));
    }
};

MORVELL_TEST_MAIN(TestImageScrollBox)
#include "test_imagescrollbox.moc"
