/*
 * Drives TSaverWindow inside the test process. init clears the settings key before each test. A
 * test then writes SaverSettings, builds an options dialog and a window with a command line, calls
 * Start and checks the label, image widget, timer and geometry. SetRandom replaces the random
 * source so that places and sizes come out fixed. Several tests also rely on the offscreen
 * platform's 800 x 800 screen. Between them, the tests cover which picture comes first, the
 * default folder, the random-size arithmetic, shrinking large pictures, a delay of 0, unreadable
 * files, input that closes or pauses the show, and other arguments.
 */
#include "saverwindow.h"
#include "saveroptionsdialog.h"
#include "paths.h"
#include "regstore.h"
#include "saversettings.h"
#include "stretchimage.h"
#include "testenv.h"
#include "ttimer.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// QVERIFY inside a void helper returns only from the helper. The failure is still recorded, but
// the calling test goes on.
void writePicture(const QString& path, QSize size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, format));
}

// Random position, order and size all switched off, so the first picture and its place are
// predictable. The delay is in seconds: 5 gives the 5000 ms timer interval checked below.
SaverSettings fixedShow(const QString& folder, int delay = 5)
{
    SaverSettings settings;
    settings.ImageDirectory = folder;
    settings.RandomPosition = settings.RandomOrder = settings.RandomSize = false;
    settings.Delay = delay;
    return settings;
}
} // namespace

class TestSaverWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { TRegistry().DeleteKey("\\Software\\Quorbin\\qbssaver"); }

    // With random order off, the test expects Second.bmp to come before FIRST.BMP and its name to
    // be shown in lower case.
    void showsTheSecondPictureFirstWithItsNameAbove()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("FIRST.BMP"), QSize(40, 30), Qt::red, "BMP");
        writePicture(dir.filePath("Second.bmp"), QSize(64, 48), Qt::blue, "BMP");
        QVERIFY(WriteSaverSettings(fixedShow(dir.path())));
        TSaverOptionsDialog options;
        TSaverWindow saver({ "/s" }, &options);
        QVERIFY(saver.Start());
        QVERIFY(saver.isVisible());
        QVERIFY(saver.isFullScreen());

        QCOMPARE(saver.Label1->text(), QString("second.bmp"));
        QVERIFY(saver.Image1->isVisible());
        QCOMPARE(saver.Image1->Graphic().Width(), 64);
        // (32, 24) is the centre of the 64 x 48 picture, so it must be blue.
        const QRgb centre = saver.Image1->Graphic().ToQImage().pixel(32, 24);
        QVERIFY2(qBlue(centre) > 200 && qRed(centre) < 50, qPrintable(QString::number(centre, 16)));
        // At the top-left corner, moved down to make room for the name.
        const int labelHeight = saver.Label1->height();
        QVERIFY(labelHeight > 0);
        // A picture that fits is shown at its own size, 64 x 48, at x 0 and just below the label.
        QCOMPARE(saver.Image1->geometry(), QRect(0, labelHeight, 64, 48));
        QCOMPARE(saver.Label1->pos(), QPoint(0, 0));
        QVERIFY(saver.Timer1->Enabled());
        QCOMPARE(saver.Timer1->Interval(), 5000);
    }

    void withoutSettingsShowsTheWindowsFoldersPictures()
    {
        // With no settings stored, the saver is expected to fall back to this folder under
        // WindowsFolder(). The test creates the folder and removes it afterwards.
        const QString folder = WindowsFolder() + "qbssaver/pictures";
        QVERIFY(QDir().mkpath(folder));
        writePicture(folder + "/Only.BMP", QSize(12, 8), Qt::red, "BMP");
        TSaverOptionsDialog options;
        // An empty command line runs the show, as "/s" does, so Start returns true.
        TSaverWindow saver({}, &options);
        QVERIFY(saver.Start());
        QCOMPARE(saver.Label1->text(), QString("only.bmp"));
        QCOMPARE(saver.Image1->Graphic().Width(), 12);
        saver.close();
        QDir(folder).removeRecursively();
    }

    // Random size: the width is random(client width), the height keeps the
    // screen's proportions (truncated), whatever the picture's own shape.
    void randomSizeStretchesToTheScreensProportions_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("shown");
        // random(1000) with n / 2 gives 500, and the height is 500 * 600 / 1000 = 300. The
        // picture's own 10 x 30 shape plays no part.
        QTest::newRow("1000 x 600") << QSize(1000, 600) << QSize(500, 300);
        QTest::newRow("1200 x 400") << QSize(1200, 400) << QSize(600, 200);
        // random(999) gives 499, and the height is 499 * 500 / 999 = 249.7, truncated to 249.
        QTest::newRow("999 x 500 truncates") << QSize(999, 500) << QSize(499, 249);
    }
    void randomSizeStretchesToTheScreensProportions()
    {
        QFETCH(QSize, client);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        writePicture(dir.filePath("a.bmp"), QSize(10, 30), Qt::green, "BMP");
        SaverSettings settings = fixedShow(dir.path());
        settings.RandomSize = true;
        QVERIFY(WriteSaverSettings(settings));
        TSaverOptionsDialog options;
        TSaverWindow saver({}, &options);
        // Every draw returns half of its range.
        saver.SetRandom([](int n) { return n / 2; });
        QVERIFY(saver.Start());
        // A screen of a known size; the next tick lays the picture out on it.
        saver.setWindowState(Qt::WindowNoState);
        saver.setGeometry(QRect(QPoint(0, 0), client));
        QTRY_COMPARE(saver.size(), client);
        // A 20 ms interval makes the next tick, which lays the picture out on the new client size,
        // come quickly. The wait then allows up to 20 s.
        saver.Timer1->SetInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(saver.Image1->size(), shown, 20000);
        // Not moved at random: at the left edge, below its name.
        QCOMPARE(saver.Image1->pos(), QPoint(0, saver.Label1->height()));
        // Laying out the picture must not change the window's size.
        QCOMPARE(saver.size(), client);
    }

    // The first picture is laid out for the whole screen, not for the
    // window's size before it went full screen.
    void firstPictureSeesTheWholeScreen()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("a.bmp"), QSize(10, 30), Qt::green, "BMP");
        SaverSettings settings = fixedShow(dir.path());
        settings.RandomSize = true;
        QVERIFY(WriteSaverSettings(settings));
        TSaverOptionsDialog options;
        TSaverWindow saver({}, &options);
        saver.SetRandom([](int n) { return n / 2; });
        // A precondition: with n / 2, the first width is 400 and the height is 400 * 800 / 800 =
        // 400.
        QCOMPARE(saver.screen()->geometry(), QRect(0, 0, 800, 800)); // the offscreen platform's screen
        QVERIFY(saver.Start());
        // 400 x 400 comes from the 800 x 800 screen. If the layout had used the window's size
        // before it went full screen, the result would differ.
        QCOMPARE(saver.Image1->size(), QSize(400, 400));
    }

    void largePictureShrinksToFitWithItsName_data()
    {
        QTest::addColumn<bool>("randomPosition");
        QTest::addColumn<int>("draw"); // what every random draw gives, as a part of its range
        QTest::newRow("top-left corner") << false << 0;
        // A draw of 9 gives nine tenths of each range, near the far edge, and 5 gives the middle.
        // Neither may push the picture or its name off the screen.
        QTest::newRow("random place, far right and down") << true << 9;
        QTest::newRow("random place, middle") << true << 5;
    }
    // A picture twice the screen's size (800 x 800 offscreen) is shown
    // whole, shrunk to fit and in its proportions, and it and its name
    // stay on the screen wherever the random place falls.
    void largePictureShrinksToFitWithItsName()
    {
        QFETCH(bool, randomPosition);
        QFETCH(int, draw);
        QTemporaryDir dir;
        // Red, with a blue corner at the bottom right.
        QImage picture(1600, 1000, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // A 100 x 100 blue block in the bottom-right corner. If the picture were cropped instead
        // of scaled, the block would fall off screen.
        for (int y = 900; y < 1000; ++y)
            for (int x = 1500; x < 1600; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        QVERIFY(picture.save(dir.filePath("a long name for a wide picture.bmp"), "BMP"));
        SaverSettings settings = fixedShow(dir.path());
        settings.RandomPosition = randomPosition;
        QVERIFY(WriteSaverSettings(settings));
        TSaverOptionsDialog options;
        TSaverWindow saver({ "/s" }, &options);
        // Each draw gives draw tenths of its range, rounded down by integer division.
        saver.SetRandom([draw](int n) { return n * draw / 10; });
        QVERIFY(saver.Start());

        const QRect screen = saver.rect();
        const QRect shown = saver.Image1->geometry();
        const QRect name = saver.Label1->geometry();
        QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1, %2 %3 x %4").arg(shown.x()).arg(shown.y())
                                                         .arg(shown.width()).arg(shown.height())));
        QVERIFY2(screen.contains(name), qPrintable(QStringLiteral("%1, %2").arg(name.x()).arg(name.y())));
        // QRect::bottom() is top + height - 1, so the + 1 means the name sits directly on top of
        // the picture with no gap.
        QCOMPARE(name.bottom() + 1, shown.top());
        QCOMPARE(shown.width(), screen.width());
        // Fitted to the width: 800 * 1000 / 1600 = 500, which also leaves room for the name in the
        // height.
        QCOMPARE(shown.height(), screen.width() * 1000 / 1600);
        // What is drawn is the whole picture: its blue corner is on screen.
        const QImage screenShot = saver.grab().toImage();
        // Two pixels in from the corner, to stay clear of the picture's edge.
        const QRgb corner = screenShot.pixel(shown.right() - 2, shown.bottom() - 2);
        QVERIFY2(qBlue(corner) > 200 && qRed(corner) < 50, qPrintable(QString::number(corner, 16)));
        const QRgb middle = screenShot.pixel(shown.center());
        QVERIFY2(qRed(middle) > 200 && qBlue(middle) < 50, qPrintable(QString::number(middle, 16)));
    }

    // With a delay of 0, the picture must not change: the same pixel buffer after 1.5 s shows it
    // was not even loaded again.
    void delayZeroKeepsTheFirstPicture()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath("a.bmp"), QSize(10, 10), Qt::green, "BMP");
        writePicture(dir.filePath("b.bmp"), QSize(10, 10), Qt::yellow, "BMP");
        QVERIFY(WriteSaverSettings(fixedShow(dir.path(), 0)));
        TSaverOptionsDialog options;
        TSaverWindow saver({ "/s" }, &options);
        QVERIFY(saver.Start());
        const QString first = saver.Label1->text();
        const uchar* pixels = saver.Image1->Graphic().ConstBits();
        QTest::qWait(1500);
        QCOMPARE(saver.Label1->text(), first);
        QCOMPARE(saver.Image1->Graphic().ConstBits(), pixels);
        QVERIFY(saver.isVisible());
    }

    void unreadablePictureLeavesTheScreenBlack()
    {
        QTemporaryDir dir;
        // A .jpg holding text cannot be loaded. The image widget stays hidden, but the timer keeps
        // running so the show can go on.
        QFile broken(dir.filePath("broken.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
        broken.close();
        QVERIFY(WriteSaverSettings(fixedShow(dir.path())));
        TSaverOptionsDialog options;
        TSaverWindow saver({ "/s" }, &options);
        QVERIFY(saver.Start());
        QVERIFY(saver.isVisible());
        QVERIFY(!saver.Image1->isVisible());
        QVERIFY(saver.Timer1->Enabled());
    }

    void input_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("paused");
        // Moves of 5 on each axis keep the saver open, while 6 on one axis closes it. -5, -5 is
        // over 7 pixels in a straight line and still keeps it open, so the limit applies to each
        // axis, not to the distance.
        QTest::newRow("pointer 5 right") << "move 5 0" << false << false;
        QTest::newRow("pointer 5 up and left") << "move -5 -5" << false << false;
        QTest::newRow("pointer 6 right") << "move 6 0" << true << false;
        QTest::newRow("pointer 6 up") << "move 0 -6" << true << false;
        // P toggles pause, which stops the timer without closing. A second P resumes. Q, Space and
        // a click close the saver.
        QTest::newRow("P pauses") << "P" << false << true;
        QTest::newRow("P again resumes") << "P P" << false << false;
        QTest::newRow("Q") << "Q" << true << false;
        QTest::newRow("Space") << "Space" << true << false;
        QTest::newRow("button") << "click" << true << false;
    }
    void input()
    {
        QFETCH(QString, input);
        QFETCH(bool, closes);
        QFETCH(bool, paused);
        QTemporaryDir dir;
        writePicture(dir.filePath("a.bmp"), QSize(10, 10), Qt::green, "BMP");
        QVERIFY(WriteSaverSettings(fixedShow(dir.path())));
        // The pointer is placed before Start, and the short wait lets the move settle. Movement is
        // then measured from this point.
        const QPoint start(300, 200);
        QCursor::setPos(start);
        QTest::qWait(20);
        TSaverOptionsDialog options;
        TSaverWindow saver({ "/s" }, &options);
        QVERIFY(saver.Start());
        QVERIFY(QTest::qWaitForWindowActive(&saver));
        // While the saver runs, the pointer is hidden with an application-wide override cursor.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);

        const QStringList words = input.split(' ');
        if (words.first() == "move") {
            const QPoint to = start + QPoint(words.at(1).toInt(), words.at(2).toInt());
            QTest::mouseMove(&saver, saver.mapFromGlobal(to));
        } else if (words.first() == "click") {
            QTest::mouseClick(&saver, Qt::LeftButton, {}, saver.mapFromGlobal(start));
        } else {
            for (const QString& key : words)
                QTest::keyClick(&saver, key == "Space" ? Qt::Key_Space : Qt::Key(QKeySequence(key)[0].key()));
        }
        QTest::qWait(50);
        QCOMPARE(saver.isVisible(), !closes);
        QCOMPARE(saver.Paused(), paused);
        // The timer runs only while the saver is shown and not paused.
        QCOMPARE(saver.Timer1->Enabled(), !closes && !paused);
        // The pointer comes back once the saver is gone.
        saver.close();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void otherArgumentsEndAtOnce()
    {
        TSaverOptionsDialog options;
        // "/p 4711" ends at once: Start returns false, nothing is shown, the timer stays off and
        // no override cursor is left behind.
        TSaverWindow saver({ "/p", "4711" }, &options);
        QVERIFY(!saver.Start());
        QVERIFY(!saver.isVisible());
        QVERIFY(!saver.Timer1->Enabled());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

MORVELL_TEST_MAIN(TestSaverWindow)
#include "test_saver_window.moc"
