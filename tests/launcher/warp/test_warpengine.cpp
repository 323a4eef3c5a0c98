// The warp over its two pixel buffers, without a window.
#include "testenv.h"
#include "warpengine.h"

#include <QTest>
#include <cstring>
#include <vector>

namespace {
// A picture whose pixel (x, y) holds the value y * width + x, so every
// sampled pixel tells where it came from.
TDibGraphic NumberedPicture(int width, int height)
{
    TDibGraphic picture(width, height, 32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.ScanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = quint32(y * width + x);
    }
    return picture;
}

quint32 At(const TWarpEngine& engine, int x, int y)
{
    return engine.WarpPixels()[qsizetype(y) * engine.Width() + x];
}

// The pixels of the warped copy that differ from the source.
QList<QPoint> ChangedPixels(const TWarpEngine& engine)
{
    QList<QPoint> changed;
    for (int y = 0; y < engine.Height(); ++y)
        for (int x = 0; x < engine.Width(); ++x)
            if (At(engine, x, y) != engine.SourcePixels()[qsizetype(y) * engine.Width() + x])
                changed << QPoint(x, y);
    return changed;
}

// The four squares of side r that meet at e.
QRect SquaresAround(const QPoint& e, qint64 r)
{
    return QRect(QPoint(int(e.x() - r), int(e.y() - r)), QPoint(int(e.x() + r - 1), int(e.y() + r - 1)));
}
// The warp as written down, column by column, for comparison with the
// engine's walk (a tile of rows, two columns at a time).
std::vector<quint32> ReferenceWarp(const TDibGraphic& picture, const QPoint& s, const QPoint& e)
{
    const int width = picture.Width();
    const int height = picture.Height();
    std::vector<quint32> source(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        memcpy(source.data() + size_t(y) * width, picture.ConstScanLine(y), size_t(width) * 4);
    std::vector<quint32> warp = source;
    const qint64 r = TWarpEngine::Radius(s, e);
    const struct {
        qint64 left, top, right, bottom;
        int corner; // 0 TL, 1 TR, 2 BL, 3 BR
    } squares[] = { { e.x() - r, e.y() - r, e.x(), e.y(), 3 }, { e.x(), e.y() - r, e.x() + r, e.y(), 2 },
        { e.x() - r, e.y(), e.x(), e.y() + r, 1 }, { e.x(), e.y(), e.x() + r, e.y() + r, 0 } };
    for (auto q : squares) {
        q.left = std::max<qint64>(q.left, 0);
        q.top = std::max<qint64>(q.top, 0);
        q.right = q.right >= width ? width - 1 : q.right;
        q.bottom = q.bottom >= height ? height - 1 : q.bottom;
        const qint64 w = q.right - q.left;
        const qint64 h = q.bottom - q.top;
        if (r == 0 || w <= 0 || h <= 0)
            continue;
        double cx[4] = { double(q.left), double(q.right), double(q.left), double(q.right) };
        double cy[4] = { double(q.top), double(q.top), double(q.bottom), double(q.bottom) };
        cx[q.corner] = s.x();
        cy[q.corner] = s.y();
        for (qint64 i = 0; i < w; ++i) {
            const double u = double(i) * (1.0 / double(w));
            const double tx = cx[0] + (cx[1] - cx[0]) * u, ty = cy[0] + (cy[1] - cy[0]) * u;
            const double bx = cx[2] + (cx[3] - cx[2]) * u, by = cy[2] + (cy[3] - cy[2]) * u;
            const double sx = (bx - tx) * (1.0 / double(h)), sy = (by - ty) * (1.0 / double(h));
            double px = tx, py = ty;
            for (qint64 j = 0; j < h; ++j) {
                px = px < 0 ? 0 : (px >= width ? width - 1 : px);
                py = py < 0 ? 0 : (py >= height ? height - 1 : py);
                warp[size_t((q.top + j) * width + q.left + i)] = source[size_t(qint64(py) * width + qint64(px))];
                px += sx;
                py += sy;
            }
        }
    }
    return warp;
}
} // namespace

Q_DECLARE_METATYPE(TWarpEngine::Vectors)

class TestWarpEngine : public QObject {
    Q_OBJECT
private slots:
    void radius_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<qint64>("radius");
        QTest::newRow("a drag of length 5") << QPoint(10, 10) << QPoint(13, 14) << qint64(10);
        QTest::newRow("one pixel") << QPoint(7, 7) << QPoint(8, 7) << qint64(2);
        QTest::newRow("a diagonal pixel (length 1.41)") << QPoint(7, 7) << QPoint(8, 8) << qint64(2);
        QTest::newRow("a click") << QPoint(5, 9) << QPoint(5, 9) << qint64(0);
        // Far outside the window: the squares overflow 32 bits.
        QTest::newRow("far outside") << QPoint(-2000000000, 0) << QPoint(2000000000, 0) << qint64(8000000000);
    }
    void radius()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(qint64, radius);
        QCOMPARE(TWarpEngine::Radius(start, end), radius);
    }

    // A drag from (2, 2) to (3, 2) on an 8 x 8 picture, worked by hand: the
    // squares above left and below right take their corner at E from S.
    void smallWarpByHand()
    {
        TWarpEngine engine;
        QCOMPARE(engine.Load(NumberedPicture(8, 8)), TWarpEngine::LoadResult::Loaded);
        engine.ApplyWarp(QPoint(2, 2), QPoint(3, 2));
        const struct {
            QPoint at;
            quint32 from;
        } expected[] = {
            { { 1, 0 }, 1 }, { { 1, 1 }, 9 }, { { 2, 0 }, 2 }, { { 2, 1 }, 9 }, // above left
            { { 3, 2 }, 18 }, { { 3, 3 }, 26 }, { { 4, 2 }, 19 }, { { 4, 3 }, 27 }, // below right
            { { 0, 0 }, 0 }, { { 5, 4 }, 37 }, { { 7, 7 }, 63 }, // outside the squares
        };
        for (const auto& pixel : expected)
            QVERIFY2(At(engine, pixel.at.x(), pixel.at.y()) == pixel.from,
                qPrintable(QStringLiteral("(%1, %2) holds %3")
                               .arg(pixel.at.x())
                               .arg(pixel.at.y())
                               .arg(At(engine, pixel.at.x(), pixel.at.y()))));
    }

    void warpProperties_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::newRow("inside") << QPoint(30, 20) << QPoint(36, 28);
        QTest::newRow("near the top-left corner") << QPoint(3, 2) << QPoint(1, 1);
        QTest::newRow("long drag, squares beyond every edge") << QPoint(5, 5) << QPoint(50, 40);
    }
    // The content at S lands on E, and nothing outside the four squares moves.
    void warpProperties()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        TWarpEngine engine;
        engine.Load(NumberedPicture(64, 48));
        engine.ApplyWarp(start, end);
        QCOMPARE(At(engine, end.x(), end.y()), quint32(start.y() * 64 + start.x()));
        const QRect squares = SquaresAround(end, TWarpEngine::Radius(start, end));
        const QList<QPoint> changed = ChangedPixels(engine);
        QVERIFY(!changed.isEmpty());
        for (const QPoint& pixel : changed) {
            QVERIFY2(squares.contains(pixel), qPrintable(QStringLiteral("(%1, %2)").arg(pixel.x()).arg(pixel.y())));
            QVERIFY(pixel.x() < 63 && pixel.y() < 47); // the last column and row are never rewritten
        }
    }

    // A second warp over the same place samples the picture as loaded.
    void secondWarpSamplesTheSource()
    {
        TWarpEngine twice;
        twice.Load(NumberedPicture(64, 48));
        twice.ApplyWarp(QPoint(20, 20), QPoint(26, 24));
        twice.ApplyWarp(QPoint(30, 20), QPoint(27, 23));
        TWarpEngine once;
        once.Load(NumberedPicture(64, 48));
        once.ApplyWarp(QPoint(30, 20), QPoint(27, 23));
        const QRect second = SquaresAround(QPoint(27, 23), TWarpEngine::Radius(QPoint(30, 20), QPoint(27, 23)));
        for (int y = second.top(); y <= second.bottom(); ++y)
            for (int x = second.left(); x <= second.right(); ++x)
                QCOMPARE(At(twice, x, y), At(once, x, y));
        // Outside the second warp's squares the first warp stays.
        QVERIFY(At(twice, 26, 30) != twice.SourcePixels()[30 * 64 + 26]);
    }

    void edgesAndNothing_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<int>("firstUnchangedColumn"); // columns from here on keep the source
        QTest::newRow("a click changes nothing") << QPoint(20, 20) << QPoint(20, 20) << 0;
        QTest::newRow("E in the last column: only the left squares") << QPoint(58, 20) << QPoint(63, 20) << 63;
        QTest::newRow("E right of the picture") << QPoint(60, 20) << QPoint(70, 20) << 63;
        QTest::newRow("E far below and right") << QPoint(60, 40) << QPoint(5000, 7000) << 63;
    }
    void edgesAndNothing()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        QFETCH(int, firstUnchangedColumn);
        TWarpEngine engine;
        engine.Load(NumberedPicture(64, 48));
        engine.ApplyWarp(start, end);
        const QList<QPoint> changed = ChangedPixels(engine);
        for (const QPoint& pixel : changed)
            QVERIFY(pixel.x() < firstUnchangedColumn);
        if (firstUnchangedColumn == 0)
            QVERIFY(changed.isEmpty());
    }

    void matchesTheWrittenWarp_data()
    {
        QTest::addColumn<TWarpEngine::Vectors>("vectors");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("end");
        const struct {
            const char* name;
            TWarpEngine::Vectors vectors;
        } paths[] = { { "AVX-512", TWarpEngine::Vectors::Avx512 }, { "AVX2", TWarpEngine::Vectors::Avx2 },
            { "SSE2", TWarpEngine::Vectors::Sse2 } };
        for (const auto& path : paths) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(path.name, name))) << path.vectors;
            };
            row("odd sizes, steps of thirds") << QSize(101, 77) << QPoint(40, 30) << QPoint(43, 34);
            row("long drag, every edge") << QSize(97, 61) << QPoint(10, 50) << QPoint(70, 20);
            // A press beyond the buffers (a picture turned since the load):
            // points are held at the picture's edges as they walk.
            row("start outside the picture") << QSize(64, 48) << QPoint(90, -20) << QPoint(50, 20);
            row("start left of the picture") << QSize(65, 49) << QPoint(-30, 60) << QPoint(10, 30);
            // Squares of 72 from column 108: strips of 52 and 20 columns
            // (strips end on the copy's cache lines) and tiles of rows with
            // one left over, every corner inside (the walk without holding).
            row("squares wider than a strip") << QSize(301, 203) << QPoint(150, 100) << QPoint(180, 120);
            // Squares of 200 from column 60: many strips, the bottom ones cut.
            row("wide squares, cut at the bottom") << QSize(517, 389) << QPoint(200, 150) << QPoint(260, 230);
        }
    }
    // The engine's walk gives exactly the pixels of the warp as written down,
    // with each width of vector instructions the processor has.
    void matchesTheWrittenWarp()
    {
        QFETCH(TWarpEngine::Vectors, vectors);
        QFETCH(QSize, size);
        QFETCH(QPoint, start);
        QFETCH(QPoint, end);
        const TDibGraphic picture = NumberedPicture(size.width(), size.height());
        TWarpEngine engine;
        engine.Load(picture);
        TWarpEngine::LimitVectors(vectors);
        engine.ApplyWarp(start, end);
        TWarpEngine::LimitVectors(TWarpEngine::Vectors::Avx512);
        const std::vector<quint32> expected = ReferenceWarp(picture, start, end);
        QVERIFY(expected != std::vector<quint32>(engine.SourcePixels(), engine.SourcePixels() + expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(engine.WarpPixels()[i] == expected[i],
                qPrintable(QStringLiteral("pixel %1, %2").arg(i % size_t(size.width())).arg(i / size_t(size.width()))));
    }

    void noPicture()
    {
        TWarpEngine engine;
        QCOMPARE(engine.Load(TDibGraphic()), TWarpEngine::LoadResult::Empty);
        engine.ApplyWarp(QPoint(0, 0), QPoint(10, 10));
        QCOMPARE(engine.Width(), 0);
        QVERIFY(engine.Picture().IsEmpty());
    }

    // Pictures of any depth become 32-bit values; the result is a picture of
    // the loaded size built from the warped buffer.
    void depthsAndResult()
    {
        TDibGraphic picture(5, 3, 24);
        picture.ScanLine(1)[3 * 2 + 0] = 10; // blue
        picture.ScanLine(1)[3 * 2 + 1] = 20; // green
        picture.ScanLine(1)[3 * 2 + 2] = 30; // red
        TWarpEngine engine;
        QCOMPARE(engine.Load(picture), TWarpEngine::LoadResult::Loaded);
        const TDibGraphic result = engine.Picture();
        QCOMPARE(result.Width(), 5);
        QCOMPARE(result.Height(), 3);
        QCOMPARE(result.BitCount(), 32);
        QCOMPARE(QColor::fromRgb(result.ToQImage().pixel(2, 1)), QColor(30, 20, 10));

        TDibGraphic grey(4, 2, 8);
        grey.ScanLine(1)[3] = 200;
        QCOMPARE(engine.Load(grey), TWarpEngine::LoadResult::Loaded);
        QCOMPARE(QColor::fromRgb(engine.Picture().ToQImage().pixel(3, 1)), QColor(200, 200, 200));
    }

    // Too many pixels for the two buffers: refused before anything is
    // allocated, and the picture loaded before stays.
    void tooLarge()
    {
        TWarpEngine engine;
        engine.Load(NumberedPicture(8, 8));
        TDibGraphic huge(10001, 10000, 1);
        QCOMPARE(engine.Load(huge), TWarpEngine::LoadResult::TooLarge);
        QCOMPARE(engine.Width(), 8);
        QCOMPARE(At(engine, 7, 7), quint32(63));
    }
};

MORVELL_TEST_MAIN(TestWarpEngine)
#include "test_warpengine.moc"
