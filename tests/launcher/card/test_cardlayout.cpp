// The card's layout on the folded sheet, and the print options it reads.
#include "cardlayout.h"
#include "cardsettings.h"
#include "regstore.h"
#include "testenv.h"

#include <QTest>

namespace {
// 600 dpi; a printable area of 8 x 11 inches with a quarter inch above and
// below it, turned for a landscape sheet.
CardPrinterMetrics Printer600(bool landscapeSheet)
{
    CardPrinterMetrics metrics;
    metrics.pixelsPerInchX = metrics.pixelsPerInchY = 600;
    metrics.printableWidth = landscapeSheet ? 6600 : 4800;
    metrics.printableHeight = landscapeSheet ? 4800 : 6600;
    metrics.topOffset = metrics.bottomMargin = 150;
    return metrics;
}

bool Close(float a, double b)
{
    return qAbs(double(a) - b) < 0.002;
}
} // namespace

class TestCardLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<float>("margin");
        QTest::addColumn<int>("caption");
        QTest::addColumn<bool>("landscapeSheet");
        QTest::addColumn<QRectF>("expected"); // left, top, width, height in inches
        // 14.4 x 10.8 inches before the fit; 55 % across, 50 % down: 48 %.
        QTest::newRow("landscape picture, lower half")
            << QSize(1600, 1200) << 100 << 0.0f << 0 << false << QRectF(0.544, 6.158, 6.912, 5.184);
        // Half a caption below the fold; the height shrinks by two and a half captions.
        QTest::newRow("landscape picture with a caption")
            << QSize(1600, 1200) << 100 << 0.0f << 300 << false << QRectF(1.336, 6.377, 5.328, 3.996);
        // Portrait (and square) pictures: right half of a landscape sheet;
        // the margin counts twice.
        QTest::newRow("portrait picture, right half")
            << QSize(1200, 1600) << 100 << 0.25f << 0 << true << QRectF(5.888, 0.434, 5.724, 7.632);
        QTest::newRow("portrait picture with a caption")
            << QSize(1200, 1600) << 100 << 0.0f << 600 << true << QRectF(5.766, 0.438, 4.968, 6.624);
        QTest::newRow("square picture") << QSize(100, 100) << 100 << 0.0f << 0 << true
                                        << QRectF(7.8, 3.8, 0.9, 0.9);
        QTest::newRow("small picture, not enlarged")
            << QSize(200, 100) << 100 << 0.0f << 0 << false << QRectF(3.1, 8.3, 1.8, 0.9);
        // "Image DPI" 0 counts as 10: 180 x 90 inches, a fit of 4 %, less 2.
        QTest::newRow("DPI 0") << QSize(200, 100) << 0 << 0.0f << 0 << false << QRectF(2.2, 7.85, 3.6, 1.8);
        // 1800 x 900 inches: a fit below 1 %; 2 % below it would be nothing,
        // so the exact fit is taken.
        QTest::newRow("a fit below 2 percent")
            << QSize(2000, 1000) << 0 << 0.0f << 0 << false << QRectF(0, 6.75, 8, 4);
    }
    void layout()
    {
        QFETCH(QSize, picture);
        QFETCH(int, dpi);
        QFETCH(float, margin);
        QFETCH(int, caption);
        QFETCH(bool, landscapeSheet);
        QFETCH(QRectF, expected);
        const CardLayout card = LayOutCard({ picture.width(), picture.height(), dpi, margin, caption },
            Printer600(landscapeSheet));
        QVERIFY2(card.ok, qPrintable(card.refusal));
        QCOMPARE(card.landscapeSheet, landscapeSheet);
        QCOMPARE(card.portraitPicture, landscapeSheet);
        QVERIFY2(Close(card.left, expected.left()) && Close(card.top, expected.top())
                && Close(card.width, expected.width()) && Close(card.height, expected.height()),
            qPrintable(QStringLiteral("%1, %2, %3 x %4").arg(card.left).arg(card.top).arg(card.width).arg(card.height)));
        // Proportions are kept.
        QVERIFY(qAbs(card.width / card.height - float(picture.width()) / float(picture.height())) < 0.01f);
    }

    void refused_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("caption");
        QTest::newRow("a caption taller than the lower half") << QSize(1600, 1200) << 1400;
        QTest::newRow("a caption as tall as the sheet") << QSize(1200, 1600) << 4800;
        QTest::newRow("no picture") << QSize(0, 0) << 0;
    }
    // A card that would print without its picture is refused with a reason.
    void refused()
    {
        QFETCH(QSize, picture);
        QFETCH(int, caption);
        const bool portrait = IsPortraitPicture(picture.width(), picture.height());
        const CardLayout card
            = LayOutCard({ picture.width(), picture.height(), 100, 0, caption }, Printer600(portrait));
        QVERIFY(!card.ok);
        QVERIFY(!card.refusal.isEmpty());
    }

    void placesOfText()
    {
        // Portrait picture: credits in the lower left corner (the back).
        const CreditPlaces back = PlaceCredits(true, 6600, 4800, 50);
        QVERIFY(!back.upsideDown);
        QCOMPARE(back.lines[0], QPoint(5, 4600));
        QCOMPARE(back.lines[2], QPoint(5, 4700));
        // Landscape picture: at the top, turned, from the right edge; the
        // first line lowest, so it reads first once the card is turned.
        const CreditPlaces top = PlaceCredits(false, 4800, 6600, 100);
        QVERIFY(top.upsideDown);
        QCOMPARE(top.lines[0], QPoint(4800, 300));
        QCOMPARE(top.lines[2], QPoint(4800, 100));
        QCOMPARE(PlaceCaption(false, 4800, 6600, QSize(1000, 100)), QPoint(1900, 6480));
        QCOMPARE(PlaceCaption(true, 6600, 4800, QSize(1001, 100)), QPoint(3300 + 1149, 4680));
    }

    void printOptions_data()
    {
        QTest::addColumn<QString>("dpi"); // empty: not written
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::addColumn<int>("expectedDpi");
        QTest::addColumn<float>("expectedHorizontal");
        QTest::addColumn<float>("expectedVertical");
        QTest::newRow("nothing stored") << QString() << QString() << QString() << 100 << 0.0f << 0.0f;
        QTest::newRow("values") << "300" << "0.5" << "0,25" << 300 << 0.5f << 0.25f;
        QTest::newRow("DPI 0 counts as 10") << "0" << "" << "" << 10 << 0.0f << 0.0f;
        QTest::newRow("DPI not a number") << "many" << "" << "" << 100 << 0.0f << 0.0f;
        QTest::newRow("a bad margin stops the reading") << "100" << "wide" << "1.5" << 100 << 0.0f << 0.0f;
    }
    void printOptions()
    {
        QFETCH(QString, dpi);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        QFETCH(int, expectedDpi);
        QFETCH(float, expectedHorizontal);
        QFETCH(float, expectedVertical);
        TRegistry registry;
        registry.DeleteKey(QStringLiteral("\\Software\\Quorbin\\morvell\\print options"));
        if (!dpi.isEmpty()) {
            QVERIFY(registry.OpenKey(QStringLiteral("\\Software\\Quorbin\\morvell\\print options"), true));
            registry.WriteString(QStringLiteral("Image DPI"), dpi);
            registry.WriteString(QStringLiteral("Horizontal margin"), horizontal);
            registry.WriteString(QStringLiteral("Vertical margin"), vertical);
            registry.CloseKey();
        }
        const CardPrintOptions options = ReadCardPrintOptions();
        QCOMPARE(options.imageDpi, expectedDpi);
        QCOMPARE(options.horizontalMargin, expectedHorizontal);
        QCOMPARE(options.verticalMargin, expectedVertical);
    }
};

MORVELL_TEST_MAIN(TestCardLayout)
#include "test_cardlayout.moc"
