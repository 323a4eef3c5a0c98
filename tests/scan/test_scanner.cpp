// The scanner object against SANE's "test" backend: formats, depths, frame
// layouts, feeders and failures, each checked on the pictures that arrive.
#include "dialogs.h"
#include "regstore.h"
#include "sanetestbackend.h"
#include "scanner.h"
#include "scannerdialogs.h"
#include "testenv.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// Everything one acquisition delivered: whether Acquire accepted it, each page with its dpi pair
// at the same index, and the final error text, which is empty on success.
struct Scan {
    bool started = false;
    QList<TDibGraphic> pages;
    QList<QPoint> dpis;
    QString error;
};

using Options = QList<QPair<QString, QString>>;

// Alpha is forced to opaque, so the result compares equal to qRgb values whether or not the
// picture's format carries alpha.
QRgb PixelAt(const TDibGraphic& picture, int x, int y)
{
    return picture.ToQImage().pixel(x, y) | 0xFF000000u;
}

} // namespace

class TestScanner : public QObject {
    Q_OBJECT

    // Runs one acquisition to its end.
    Scan Run(TScanner& scanner, const std::function<void(TScanner&, int)>& onPage = {})
    {
        Scan scan;
        // The spy is made before Acquire so that a finish signalled while Acquire is still running
        // is not lost. The isEmpty check below then skips the wait.
        QSignalSpy finished(&scanner, &TScanner::AcquireFinished);
        scan.started = scanner.Acquire(
            [&](const TDibGraphic& picture, int xDpi, int yDpi, void* userData) {
                // The last argument given to Acquire must come back unchanged with each page.
                Q_ASSERT(userData == &scan);
                scan.pages.append(picture);
                scan.dpis.append({ xDpi, yDpi });
                if (onPage)
                    onPage(scanner, int(scan.pages.size()));
            },
            &scan);
        if (!scan.started) {
            // Refused at once: the reason is in LastError, and no finish signal is awaited.
            scan.error = scanner.LastError();
            return scan;
        }
        if (finished.isEmpty() && !finished.wait(60000)) {
            scan.error = QStringLiteral("no end");
            return scan;
        }
        // The first argument of the first finish signal is the error text, empty when the run
        // succeeded.
        scan.error = finished.first().first().toString();
        return scan;
    }

private slots:
    void initTestCase()
    {
        // Must come before any TScanner is made. A false result means the backend's own
        // configuration could not be copied, and every later test would be meaningless.
        QVERIFY(UseSaneTestBackend(QDir::homePath() + QStringLiteral("/sane")));
    }

    void imageFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<Options>("options");
        QTest::addColumn<int>("bitCount");
        QTest::addColumn<QRgb>("pixel");
        const auto picture = [](const char* name) { return Options { { "test-picture", name } }; };
        QTest::newRow("black and white, solid black is black")
            << int(sifBlackWhite) << picture("Solid black") << 1 << qRgb(0, 0, 0);
        QTest::newRow("black and white, solid white is white")
            << int(sifBlackWhite) << picture("Solid white") << 1 << qRgb(255, 255, 255);
        // 16 greys arrive as 4 bits per pixel, 256 greys as 8 bits.
        QTest::newRow("16 greys") << int(sifGrey16) << picture("Solid white") << 4 << qRgb(255, 255, 255);
        QTest::newRow("256 greys") << int(sifGrey256) << picture("Solid white") << 8 << qRgb(255, 255, 255);
        // 16-bit samples from the device are reduced to 8-bit greys.
        QTest::newRow("256 greys of 16-bit samples")
            << int(sifGrey256) << Options { { "test-picture", "Solid white" }, { "depth", "16" } } << 8
            << qRgb(255, 255, 255);
        QTest::newRow("true colour") << int(sifTrueColour) << picture("Solid white") << 24 << qRgb(255, 255, 255);
        QTest::newRow("true colour, black") << int(sifTrueColour) << picture("Solid black") << 24 << qRgb(0, 0, 0);
        QTest::newRow("true colour of 16-bit samples")
            << int(sifTrueColour) << Options { { "test-picture", "Solid white" }, { "depth", "16" } } << 24
            << qRgb(255, 255, 255);
        // A 256-colour request is answered with 24-bit true colour.
        QTest::newRow("256 colours come as true colour")
            << int(sifColour256) << picture("Solid white") << 24 << qRgb(255, 255, 255);
        // A 1-bit grey scan asked for as grey: 1 is black.
        QTest::newRow("1-bit samples for 256 greys")
            << int(sifGrey256) << Options { { "test-picture", "Solid black" }, { "depth", "1" } } << 1
            << qRgb(0, 0, 0);
    }

    void imageFormats()
    {
        QFETCH(int, format);
        QFETCH(Options, options);
        QFETCH(int, bitCount);
        QFETCH(QRgb, pixel);
        TScanner scanner;
        scanner.RequestedImageFormat = format;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 50;
        scanner.DeviceOptions = options;
        const Scan scan = Run(scanner);
        QVERIFY2(scan.started && scan.error.isEmpty(), qPrintable(scan.error));
        QCOMPARE(scan.pages.size(), 1);
        const TDibGraphic& page = scan.pages.first();
        QCOMPARE(page.BitCount(), bitCount);
        // 80 x 100 mm at 50 dpi.
        QCOMPARE(page.Width(), 157);
        // Both sizes are truncated: 80 mm is 157.48 pixels at 50 dpi and 100 mm is 196.85.
        QCOMPARE(page.Height(), 196);
        QCOMPARE(PixelAt(page, 0, 0), pixel);
        QCOMPARE(PixelAt(page, page.Width() - 1, page.Height() - 1), pixel);
        QCOMPARE(scan.dpis.first(), QPoint(50, 50));
    }

    // The same colour page in one pass and in three, and with padded lines.
    void frameLayouts()
    {
        const Options pattern { { "test-picture", "Color pattern" } };
        TScanner scanner;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 75;
        scanner.DeviceOptions = pattern;
        const Scan single = Run(scanner);
        QVERIFY2(single.error.isEmpty(), qPrintable(single.error));
        // value(0) gives an empty graphic instead of failing when no page came, so the comparisons
        // below simply fail.
        const TDibGraphic one = single.pages.value(0);
        QCOMPARE(one.BitCount(), 24);

        for (const char* order : { "RGB", "BGR" }) {
            // Three passes in either colour order must give exactly the single-pass image, so each
            // pass must land in its own channel.
            scanner.DeviceOptions = pattern + Options { { "three-pass", "yes" }, { "three-pass-order", order } };
            const Scan threePass = Run(scanner);
            QVERIFY2(threePass.error.isEmpty(), qPrintable(threePass.error));
            QCOMPARE(threePass.pages.size(), 1);
            QCOMPARE(threePass.pages.first().ToQImage(), one.ToQImage());
        }

        // Lines padded by 7 pixels: the picture is the pixels, not the line.
        scanner.DeviceOptions = pattern + Options { { "ppl-loss", "7" } };
        const Scan padded = Run(scanner);
        QVERIFY2(padded.error.isEmpty(), qPrintable(padded.error));
        const TDibGraphic cut = padded.pages.value(0);
        // The 7 padding pixels are dropped from each line, and what remains matches the left part
        // of the single-pass page.
        QCOMPARE(cut.Width(), one.Width() - 7);
        QCOMPARE(cut.Height(), one.Height());
        QCOMPARE(cut.ToQImage(), one.ToQImage().copy(0, 0, cut.Width(), cut.Height()));

        // 1-bit lines of an odd width, padded too.
        scanner.RequestedImageFormat = sifBlackWhite;
        // The dpi is still 75 from above, so the width stays comparable with the colour page; the
        // format set just above is black and white.
        scanner.DeviceOptions = Options { { "test-picture", "Grid" }, { "ppl-loss", "3" } };
        const Scan bits = Run(scanner);
        QVERIFY2(bits.error.isEmpty(), qPrintable(bits.error));
        QCOMPARE(bits.pages.value(0).BitCount(), 1);
        QCOMPARE(bits.pages.value(0).Width(), one.Width() - 3);
    }

    // A hand scanner has no fixed page length; the test expects only a non-empty picture and a
    // proper end.
    void handScannerGivesAFinitePicture()
    {
        TScanner scanner;
        scanner.RequestedImageFormat = sifGrey256;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 50;
        scanner.DeviceOptions = { { "hand-scanner", "yes" } };
        const Scan scan = Run(scanner);
        QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
        QCOMPARE(scan.pages.size(), 1);
        QVERIFY(scan.pages.first().Width() > 0);
        QVERIFY(scan.pages.first().Height() > 0);
    }

    void pagesBySource_data()
    {
        QTest::addColumn<bool>("feederBatch");
        QTest::addColumn<Options>("options");
        QTest::addColumn<int>("maxPages");
        QTest::addColumn<int>("pages");
        // Without FeederBatch, only one page is taken, even from a device with a feeder.
        QTest::newRow("single page from a device with a feeder") << false << Options {} << 500 << 1;
        // A batch from the flatbed still gives a single page.
        QTest::newRow("batch from the flatbed") << true << Options { { "source", "Flatbed" } } << 500 << 1;
        // The feeder runs out after 10 pages, and the run ends without error.
        QTest::newRow("batch from the feeder until it is empty") << true << Options {} << 500 << 10;
        // MaxPages caps a feeder batch: 4 pages, not 10.
        QTest::newRow("batch from the feeder up to the page cap") << true << Options {} << 4 << 4;
    }

    void pagesBySource()
    {
        QFETCH(bool, feederBatch);
        QFETCH(Options, options);
        QFETCH(int, maxPages);
        QFETCH(int, pages);
        TScanner scanner;
        scanner.RequestedImageFormat = sifGrey256;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 25;
        scanner.FeederBatch = feederBatch;
        scanner.MaxPages = maxPages;
        scanner.DeviceOptions = options;
        const Scan scan = Run(scanner);
        QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
        QCOMPARE(scan.pages.size(), pages);
    }

    void cancelStopsAFeederBatch()
    {
        TScanner scanner;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 25;
        scanner.FeederBatch = true;
        // Cancelling from inside the page callback after page 2 ends the run with no error and no
        // third page, and the scanner is no longer busy.
        const Scan scan = Run(scanner, [](TScanner& s, int page) {
            if (page == 2)
                s.Cancel();
        });
        QCOMPARE(scan.error, QString());
        QCOMPARE(scan.pages.size(), 2);
        QVERIFY(!scanner.Busy());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("format");
        QTest::addColumn<Options>("options");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("error");
        // The test backend's reader thread is stopped under a failed read and
        // can leave the allocator locked, hanging later scans of the same
        // process: this row runs in a process of its own (test_scanner_jam).
        if (qEnvironmentVariableIsSet("MORVELL_SCAN_JAM"))
            QTest::newRow("jammed feeder") << QString() << int(sifGrey256)
                                           << Options { { "read-return-value", "SANE_STATUS_JAMMED" } } << true
                                           << QStringLiteral("Document feeder jammed");
        // An unknown device is still accepted by Acquire, and the failure arrives as the finish
        // signal's error. A format of -1 is instead refused by Acquire itself.
        QTest::newRow("device missing") << QStringLiteral("nosuch:0") << int(sifGrey256) << Options {} << true
                                        << QStringLiteral("Unable to open the scanner \"nosuch:0\"");
        QTest::newRow("image type outside 0 to 5") << QString() << -1 << Options {} << false
                                                   << QStringLiteral("Invalid image type");
        QTest::newRow("option the device lacks") << QString() << int(sifGrey256) << Options { { "no-such", "1" } }
                                                 << true << QStringLiteral("no option \"no-such\"");
    }

    void failures()
    {
        QFETCH(QString, device);
        QFETCH(int, format);
        QFETCH(Options, options);
        QFETCH(bool, starts);
        QFETCH(QString, error);
        TScanner scanner;
        scanner.SetDeviceName(device);
        scanner.RequestedImageFormat = format;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 25;
        scanner.DeviceOptions = options;
        const Scan scan = Run(scanner);
        QCOMPARE(scan.started, starts);
        // The expected text needs only to be part of the message.
        QVERIFY2(scan.error.contains(error), qPrintable(scan.error));
        QVERIFY(scan.pages.isEmpty());
        QVERIFY(!scanner.Busy());
    }

    void secondAcquireWhileBusyIsRefused()
    {
        TScanner scanner;
        scanner.FeederBatch = true;
        scanner.RequestedXDpi = scanner.RequestedYDpi = 25;
        QSignalSpy finished(&scanner, &TScanner::AcquireFinished);
        int pages = 0;
        // Acquire returns at once while pages arrive later, so a second Acquire now finds the
        // scanner busy. The first run still delivers all 10 feeder pages.
        QVERIFY(scanner.Acquire([&](const TDibGraphic&, int, int, void*) { ++pages; }, nullptr));
        QVERIFY(!scanner.Acquire([](const TDibGraphic&, int, int, void*) {}, nullptr));
        QVERIFY(scanner.LastError().contains(QStringLiteral("busy")));
        QVERIFY(finished.wait(60000));
        QCOMPARE(pages, 10);
    }

    // The device list is looked up while the dialog shows; the choice is
    // remembered in the settings key and read by the next scanner.
    void selectScannerRemembersTheDevice()
    {
        // Written without a leading backslash, unlike the saver tests' keys.
        const QString key = QStringLiteral("Software\\Quorbin\\Morvell\\capture");
        ScopedDialogSeam seam;
        bool listed = false;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("LBDevices"));
            QVERIFY(list);
            // The device list fills while the dialog is shown, so the handler waits up to 30 s for
            // both test devices. Row 1 is "test:1".
            QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 30000);
            listed = true;
            list->setCurrentRow(1);
            dialog.accept();
        });
        {
            // This scanner is destroyed before the store is read below, so the chosen name must be
            // kept in the store, not only in the object.
            TScanner scanner(key);
            QVERIFY(scanner.SelectScanner());
            QVERIFY(listed);
            QCOMPARE(scanner.DeviceName(), QStringLiteral("test:1"));
        }
        QCOMPARE(TRegIniFile(key).ReadString(QString(), QStringLiteral("Scanner"), QString()), QStringLiteral("test:1"));
        TScanner again(key);
        QCOMPARE(again.DeviceName(), QStringLiteral("test:1"));

        // Cancelled: the device stays.
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.reject(); });
        // A rejected dialog makes SelectScanner return false and leaves the device as it was.
        QVERIFY(!again.SelectScanner());
        QCOMPARE(again.DeviceName(), QStringLiteral("test:1"));
    }

    // With ShowUI the device's own settings come first, and what the user
    // chooses there is what is scanned.
    void settingsDialogChoicesAreScanned()
    {
        ScopedDialogSeam seam;
        QStringList sources;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto* source = dialog.findChild<QComboBox*>(QStringLiteral("CBSource"));
            auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("CBMode"));
            auto* resolution = dialog.findChild<QComboBox*>(QStringLiteral("CBResolution"));
            QVERIFY(source && mode && resolution);
            for (int i = 0; i < source->count(); ++i)
                sources.append(source->itemText(i));
            mode->setCurrentText(QStringLiteral("Color"));
            resolution->setCurrentText(QStringLiteral("75"));
            dialog.accept();
        });
        TScanner scanner;
        scanner.ShowUI = true;
        scanner.RequestedImageFormat = sifBlackWhite; // the dialog's choice wins
        const Scan scan = Run(scanner);
        QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
        // The dialog offers the device's sources in the backend's order.
        QCOMPARE(sources, QStringList({ "Flatbed", "Automatic Document Feeder" }));
        QCOMPARE(scan.pages.size(), 1);
        // Choosing "Color" in the dialog gives a 24-bit page at the chosen 75 dpi, despite the
        // black-and-white request.
        QCOMPARE(scan.pages.first().BitCount(), 24);
        QCOMPARE(scan.dpis.first(), QPoint(75, 75));

        // Cancelled: nothing is scanned and nothing is wrong.
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.reject(); });
        // A rejected settings dialog still counts as started. The run finishes with an empty error
        // and no pages.
        const Scan cancelled = Run(scanner);
        QVERIFY(cancelled.started);
        QCOMPARE(cancelled.error, QString());
        QVERIFY(cancelled.pages.isEmpty());
    }

    // The resolution is held to what the device allows and read back.
    void resolutionIsReadBack()
    {
        TScanner scanner;
        scanner.RequestedImageFormat = sifGrey256;
        // 5000 dpi is asked for. The device allows at most 1200, and that value comes back both in
        // the page callback and in the picture's XResolution. The small area set by br-x and br-y
        // keeps the 1200 dpi picture small.
        scanner.RequestedXDpi = scanner.RequestedYDpi = 5000;
        scanner.DeviceOptions = { { "br-x", "5" }, { "br-y", "5" } };
        const Scan scan = Run(scanner);
        QVERIFY2(scan.error.isEmpty(), qPrintable(scan.error));
        QCOMPARE(scan.dpis.value(0), QPoint(1200, 1200));
        QCOMPARE(scan.pages.value(0).XResolution, 1200.0);
    }
};

MORVELL_TEST_MAIN(TestScanner)
#include "test_scanner.moc"
