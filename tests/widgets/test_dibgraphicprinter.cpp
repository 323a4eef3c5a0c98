#include "dibgraphicprinter.h"
#include "pdfraster.h"
#include "testenv.h"
#include "testpictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}

TDibGraphic picture(int width, int height, QRgb colour, double dpi)
{
    TDibGraphic p = FlatPicture(width, height, colour);
    p.XResolution = p.YResolution = dpi;
    return p;
}

// Edges within a couple of raster pixels: the device and the rasteriser round.
bool closeTo(const QRect& found, const QRect& expected)
{
    return qAbs(found.left() - expected.left()) <= 2 && qAbs(found.top() - expected.top()) <= 2
        && qAbs(found.right() - expected.right()) <= 2 && qAbs(found.bottom() - expected.bottom()) <= 2;
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

// Every test prints to a PDF on US Letter at 300 dpi with half-inch margins
// and reads it back rasterised at 100 dpi: one raster pixel is 1/100 inch.
class TestDibGraphicPrinter : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    QString m_pdf;
    int m_printed = 0;

private slots:
    void init()
    {
        m_pdf = m_folder.filePath(QStringLiteral("print%1.pdf").arg(++m_printed));
        // The user picks the PDF printer in the print dialog.
        SetPrintDialogRunner([this](QPrinter& device, QWidget*) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(m_pdf);
            device.setResolution(300);
            device.setPageSize(QPageSize(QPageSize::Letter));
            device.setPageOrientation(QPageLayout::Portrait);
            device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
            return true;
        });
        QVERIFY(ExecutePrintDialog());
    }

    void printModesPlaceThePicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("dpi"); // of the 200 x 100 picture; 0 for none
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("place");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("original size from the resolution")
            << int(pmOriginalSize) << 100.0 << QSizeF() << QPointF(1.5, 2) << QRect(150, 200, 200, 100);
        QTest::newRow("original size without a resolution: 96 dpi")
            << int(pmOriginalSize) << 0.0 << QSizeF() << QPointF(1, 1) << QRect(100, 100, 200, 100);
        QTest::newRow("a place in the margin moves to the printable edge")
            << int(pmOriginalSize) << 100.0 << QSizeF() << QPointF(0.2, 0.1) << QRect(50, 50, 200, 100);
        QTest::newRow("full page keeps proportions, centred")
            << int(pmFullPage) << 100.0 << QSizeF() << QPointF(3, 3) << QRect(50, 362, 750, 375);
        QTest::newRow("specific width") << int(pmSpecificWidth) << 100.0 << QSizeF(3, 9) << QPointF(1, 1)
                                        << QRect(100, 100, 300, 150);
        QTest::newRow("specific height") << int(pmSpecificHeight) << 100.0 << QSizeF(9, 2) << QPointF(1, 1)
                                         << QRect(100, 100, 400, 200);
        QTest::newRow("specific width and height")
            << int(pmSpecificWidthAndHeight) << 100.0 << QSizeF(3, 3) << QPointF(1, 2) << QRect(100, 200, 300, 300);
        QTest::newRow("stretch to page") << int(pmStretchToPage) << 100.0 << QSizeF(3, 3) << QPointF(1, 1)
                                         << QRect(50, 50, 750, 1000);
    }
    void printModesPlaceThePicture()
    {
        QFETCH(int, mode);
        QFETCH(double, dpi);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, place);
        QFETCH(QRect, expected);
        TDibGraphicPrinter printer;
        printer.SetPrintMode(TEnvisionPrintMode(mode));
        printer.SetWidth(size.width());
        printer.SetHeight(size.height());
        printer.SetLeft(place.x());
        printer.SetTop(place.y());
        printer.SetAutoOrientation(false);
        QVERIFY2(printer.Print(dpi > 0 ? picture(200, 100, Red, dpi) : picture(192, 96, Red, 0)),
            qPrintable(printer.ErrorText()));
        const QList<QImage> pages = RasterisePdf(m_pdf, 100);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].size(), QSize(850, 1100));
        const QRect found = BoundsOf(pages[0], isRed);
        QVERIFY2(closeTo(found, expected), qPrintable(describe(found)));
    }

    // The album and the card begin the document themselves and place several
    // pictures on one page.
    void picturesShareAPageTheCallerBegan()
    {
        QVERIFY(Printer().BeginDoc());
        Printer().Canvas()->translate(500, 700); // left behind by the caller's own drawing
        TDibGraphicPrinter printer;
        printer.SetOwnDocument(false);
        printer.SetPrintMode(pmSpecificWidthAndHeight);
        printer.SetWidth(2);
        printer.SetHeight(1);
        printer.SetLeft(1);
        printer.SetTop(1);
        QVERIFY2(printer.Print(picture(40, 40, Red, 100)), qPrintable(printer.ErrorText()));
        printer.SetLeft(4);
        printer.SetTop(5);
        QVERIFY2(printer.Print(picture(30, 60, Blue, 100)), qPrintable(printer.ErrorText()));
        QVERIFY(Printer().Printing());
        QVERIFY(Printer().EndDoc());

        const QList<QImage> pages = RasterisePdf(m_pdf, 100);
        QCOMPARE(pages.size(), 1);
        const QRect red = BoundsOf(pages[0], isRed);
        const QRect blue = BoundsOf(pages[0], isBlue);
        QVERIFY2(closeTo(red, QRect(100, 100, 200, 100)), qPrintable(describe(red)));
        QVERIFY2(closeTo(blue, QRect(400, 500, 200, 100)), qPrintable(describe(blue)));
    }

    void ownDocumentTurnsThePageToThePicture_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QSize>("page");
        QTest::newRow("wide picture") << QSize(300, 200) << true << QSize(1100, 850);
        QTest::newRow("wide picture, turning off") << QSize(300, 200) << false << QSize(850, 1100);
        QTest::newRow("tall picture on a landscape setup") << QSize(200, 300) << true << QSize(850, 1100);
    }
    void ownDocumentTurnsThePageToThePicture()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(bool, automatic);
        QFETCH(QSize, page);
        Printer().SetOrientation(QPageLayout::Landscape);
        TDibGraphicPrinter printer;
        printer.SetAutoOrientation(automatic);
        if (!automatic)
            Printer().SetOrientation(QPageLayout::Portrait);
        QVERIFY(printer.Print(picture(pictureSize.width(), pictureSize.height(), Red, 100)));
        const QList<QImage> pages = RasterisePdf(m_pdf, 100);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].size(), page);
    }

    // Shrinking is done here, to the device's own pixels; enlarging is left to
    // the device, so the document never holds a copy larger than the picture.
    void pictureReachesTheDeviceAtItsPixelsOrSmaller_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QSizeF>("inches");
        QTest::addColumn<QSize>("embedded");
        QTest::newRow("shrunk to device pixels") << QSize(400, 400) << QSizeF(1, 1) << QSize(100, 100);
        QTest::newRow("never enlarged") << QSize(10, 10) << QSizeF(2, 2) << QSize(10, 10);
        QTest::newRow("one side shrunk, one enlarged") << QSize(400, 40) << QSizeF(1, 1) << QSize(100, 40);
    }
    void pictureReachesTheDeviceAtItsPixelsOrSmaller()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(QSizeF, inches);
        QFETCH(QSize, embedded);
        Printer().Device().setResolution(100);
        TDibGraphicPrinter printer;
        printer.SetPrintMode(pmSpecificWidthAndHeight);
        printer.SetWidth(inches.width());
        printer.SetHeight(inches.height());
        QVERIFY(printer.Print(picture(pictureSize.width(), pictureSize.height(), Red, 100)));
        QCOMPARE(PdfImageSizes(m_pdf), QList<QSize> { embedded });
    }

    // A one-pixel checkerboard shrunk to the device must come out grey: the
    // shrink averages every pixel instead of picking some.
    void shrinkingAveragesThePicture()
    {
        Printer().Device().setResolution(100);
        TDibGraphic board(400, 400, 8);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                board.ScanLine(y)[x] = ((x + y) & 1) ? 255 : 0;
        TDibGraphicPrinter printer;
        printer.SetPrintMode(pmSpecificWidthAndHeight);
        printer.SetWidth(1);
        printer.SetHeight(1);
        printer.SetLeft(1);
        printer.SetTop(1);
        QVERIFY(printer.Print(board));
        const QImage page = RasterisePdf(m_pdf, 100).value(0);
        const QRect grey = BoundsOf(page, [](QRgb c) { return qAbs(qGray(c) - 128) <= 8; });
        QVERIFY2(closeTo(grey, QRect(100, 100, 100, 100)), qPrintable(describe(grey)));
    }

    // Printing to a file replaces it only with a complete document.
    void anAbortedPrintLeavesAnOldFileWhole()
    {
        QFile old(m_pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the good old document");
        old.close();
        QVERIFY(Printer().BeginDoc());
        TDibGraphicPrinter printer;
        printer.SetOwnDocument(false);
        QVERIFY(printer.Print(picture(20, 20, Red, 100)));
        Printer().Abort();
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the good old document"));
        QCOMPARE(QDir(m_folder.path()).entryList({ ".printing-*" }, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(Printer().Device().outputFileName(), m_pdf);
    }

    // A printed file gets the permissions any new file of the user gets;
    // one printed over keeps its own.
    void printedFileHasTheUsersPermissions_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("oldMode"); // 0: no file before
        QTest::addColumn<int>("mode");
        QTest::newRow("new, mask 022") << 022 << 0 << 0644;
        QTest::newRow("new, mask 027") << 027 << 0 << 0640;
        QTest::newRow("new, mask 002") << 002 << 0 << 0664;
        QTest::newRow("over a file of mode 0604") << 022 << 0604 << 0604;
    }
    void printedFileHasTheUsersPermissions()
    {
        QFETCH(int, mask);
        QFETCH(int, oldMode);
        QFETCH(int, mode);
        if (oldMode) {
            QFile old(m_pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            QCOMPARE(::chmod(QFile::encodeName(m_pdf).constData(), mode_t(oldMode)), 0);
        }
        const mode_t before = ::umask(mode_t(mask));
        TDibGraphicPrinter printer;
        const bool printed = printer.Print(picture(20, 20, Red, 100));
        ::umask(before);
        QVERIFY(printed);
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(m_pdf).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), mode);
        QVERIFY(PdfInfo(m_pdf, "Pages") == QLatin1String("1"));
    }

    void titleNamesTheDocument()
    {
        TDibGraphicPrinter printer;
        printer.SetTitle(QStringLiteral("Beach at noon"));
        QVERIFY(printer.Print(picture(20, 20, Red, 100)));
        QCOMPARE(PdfInfo(m_pdf, "Title"), QStringLiteral("Beach at noon"));
    }

    void refusesWhatItCannotPrint_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("no picture") << "no picture";
        QTest::newRow("size of 0") << "size of 0";
        QTest::newRow("no document begun") << "no document begun";
        QTest::newRow("document already begun") << "document already begun";
        QTest::newRow("output folder missing") << "output folder missing";
    }
    void refusesWhatItCannotPrint()
    {
        QFETCH(QString, problem);
        TDibGraphicPrinter printer;
        TDibGraphic red = picture(20, 20, Red, 100);
        if (problem == "no picture")
            red = TDibGraphic();
        if (problem == "size of 0") {
            printer.SetPrintMode(pmSpecificWidth);
            printer.SetWidth(0);
        }
        if (problem == "no document begun")
            printer.SetOwnDocument(false);
        if (problem == "document already begun")
            QVERIFY(Printer().BeginDoc());
        if (problem == "output folder missing")
            Printer().Device().setOutputFileName(m_folder.filePath("missing/print.pdf"));
        QVERIFY(!printer.Print(red));
        QVERIFY(!printer.ErrorText().isEmpty());
        if (problem == "document already begun") {
            QVERIFY(Printer().Printing());
            Printer().Abort();
        }
        QVERIFY(!Printer().Printing());
        QVERIFY(!QFile::exists(m_pdf));
    }
};

MORVELL_TEST_MAIN(TestDibGraphicPrinter)
#include "test_dibgraphicprinter.moc"
