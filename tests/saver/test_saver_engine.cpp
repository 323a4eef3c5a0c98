/*
 * Unit tests for the screen saver's logic, with no window involved. They cover the order and draws
 * of SaverShow, placement of a picture and its name by PlaceOnScreen, timer and command-line
 * parsing, responses to input, the picture-folder scan, and settings kept through TRegistry.
 * Random draws go through a RandomFunction, so ScriptedRandom can fix the results and record each
 * bound asked for. Table tests pair a _data slot, which fills rows, with a slot that reads them
 * back using QFETCH.
 */
#include "paths.h"
#include "regstore.h"
#include "saverfolder.h"
#include "saverrules.h"
#include "saversettings.h"
#include "savershow.h"
#include "testenv.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>

namespace {
// Hands out scripted values and records every n it was asked for.
struct ScriptedRandom {
    // Consumed from the front, one per draw.
    QList<int> values;
    QList<int> asked;
    RandomFunction function()
    {
        // The lambda captures this, so the ScriptedRandom must outlive any SaverShow that uses the
        // function. Once the scripted values run out, every draw returns 0.
        return [this](int n) {
            asked.append(n);
            return values.isEmpty() ? 0 : values.takeFirst();
        };
    }
};

// Creates an empty file. On failure QVERIFY returns only from this helper, so the calling test
// goes on and the run is still marked failed.
void touch(const QString& path)
{
    QVERIFY(QFile(path).open(QIODevice::WriteOnly));
}
} // namespace

class TestSaverEngine : public QObject {
    Q_OBJECT
private slots:
    // With 3 pictures in list order, the first Next gives index 1, then 2, 0 and round again. A
    // single picture is always index 0.
    void listOrderStartsWithTheSecondPicture()
    {
        SaverSettings settings;
        settings.RandomOrder = false;
        SaverShow show(3, settings);
        QList<int> shown;
        for (int i = 0; i < 7; ++i)
            shown.append(show.Next(QSize(800, 600)).Index);
        QCOMPARE(shown, QList<int>({ 1, 2, 0, 1, 2, 0, 1 }));

        SaverShow single(1, settings);
        QCOMPARE(single.Next(QSize(800, 600)).Index, 0);
        QCOMPARE(single.Next(QSize(800, 600)).Index, 0);
    }

    // Draws come in a fixed order: x below the screen width, y below the height, the picture below
    // the count, then the stretch width below the width. The height follows the screen's
    // proportions: 512 × 768 / 1024 = 384.
    void randomDrawsPositionPictureAndSize()
    {
        SaverSettings settings;
        settings.RandomPosition = settings.RandomOrder = settings.RandomSize = true;
        ScriptedRandom random { { 300, 200, 4, 512 }, {} };
        SaverShow show(7, settings, random.function());
        const SaverStep step = show.Next(QSize(1024, 768));
        QCOMPARE(random.asked, QList<int>({ 1024, 768, 7, 1024 }));
        QCOMPARE(step.Position, QPoint(300, 200));
        QCOMPARE(step.Index, 4);
        // The height keeps the screen's proportions.
        QCOMPARE(step.StretchSize, QSize(512, 384));
    }

    // With all three random settings off, the function is never called.
    void fixedSettingsDrawNothing()
    {
        SaverSettings settings;
        settings.RandomPosition = settings.RandomOrder = settings.RandomSize = false;
        ScriptedRandom random;
        SaverShow show(2, settings, random.function());
        const SaverStep step = show.Next(QSize(1024, 768));
        QVERIFY(random.asked.isEmpty());
        QCOMPARE(step.Position, QPoint(0, 0));
        QCOMPARE(step.StretchSize, QSize(768, 768));
    }

    // RandomSize would scale by the screen's proportions; a 0 x 0 screen must give zeros rather
    // than a fault.
    void emptyScreenDividesByNothing()
    {
        SaverSettings settings;
        settings.RandomSize = true;
        SaverShow show(1, settings);
        const SaverStep step = show.Next(QSize(0, 0));
        QCOMPARE(step.StretchSize, QSize(0, 0));
        QCOMPARE(step.Position, QPoint(0, 0));
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("wished");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("image");
        QTest::addColumn<QPoint>("label");
        // Screen 1024 x 768, name 60 x 13.
        // clang-format off
        QTest::newRow("fits") << QPoint(100, 100) << QSize(200, 100) << QRect(100, 100, 200, 100) << QPoint(100, 87);
        // 900 + 200 passes 1024, so x becomes 824. 700 + 100 passes 768, so y becomes 668. The
        // name sits 13 above, at 655.
        QTest::newRow("past right and bottom") << QPoint(900, 700) << QSize(200, 100) << QRect(824, 668, 200, 100) << QPoint(824, 655);
        QTest::newRow("exactly at the edges") << QPoint(824, 668) << QSize(200, 100) << QRect(824, 668, 200, 100) << QPoint(824, 655);
        // The name at 5 − 13 = −8 would leave the screen, so the name stays at 5 and the picture
        // moves down to 18.
        QTest::newRow("name would leave the top") << QPoint(10, 5) << QSize(100, 100) << QRect(10, 18, 100, 100) << QPoint(10, 5);
        // The 60-wide name is the wider part, so it sets the right limit: 1024 − 60 = 964.
        QTest::newRow("name wider than the picture, at the right") << QPoint(1000, 300) << QSize(20, 20) << QRect(964, 300, 20, 20) << QPoint(964, 287);
        // Only 768 − 13 = 755 rows fit under the name. The width scales to 300 × 755 / 768, about
        // 294.9, and is cut to 294.
        QTest::newRow("as high as the screen: shrunk below its name") << QPoint(50, 400) << QSize(300, 768) << QRect(50, 13, 294, 755) << QPoint(50, 0);
        QTest::newRow("taller than the screen") << QPoint(50, 400) << QSize(300, 1510) << QRect(50, 13, 150, 755) << QPoint(50, 0);
        QTest::newRow("wider than the screen") << QPoint(500, 100) << QSize(2048, 100) << QRect(0, 100, 1024, 50) << QPoint(0, 87);
        // Height limited to 755, so the width becomes 4000 × 755 / 3000, about 1006.7, cut to
        // 1006. Then x = 1024 − 1006 = 18.
        QTest::newRow("larger both ways") << QPoint(700, 700) << QSize(4000, 3000) << QRect(18, 13, 1006, 755) << QPoint(18, 0);
        // clang-format on
    }
    void placement()
    {
        QFETCH(QPoint, wished);
        QFETCH(QSize, size);
        QFETCH(QRect, image);
        QFETCH(QPoint, label);
        // The screen and name sizes match the ones the rows were worked out for.
        const SaverLayout layout = PlaceOnScreen(wished, size, QSize(1024, 768), QSize(60, 13));
        QCOMPARE(layout.Image, image);
        QCOMPARE(layout.Label, label);
    }

    // Random places and sizes, and pictures of every shape up to twice the
    // screen: the picture and its name stay wholly on the screen.
    void randomPlacesStayOnScreen()
    {
        const QSize screen(640, 480);
        const QRect whole(QPoint(0, 0), screen);
        const QSize label(90, 13);
        // With randomSize false, the show's own stretch size is ignored and pictures of 1 to 1280
        // by 1 to 960 pixels are drawn instead, up to twice the 640 x 480 screen.
        for (const bool randomSize : { true, false }) {
            SaverSettings settings;
            settings.RandomSize = randomSize;
            SaverShow show(5, settings);
            for (int i = 0; i < 2000; ++i) {
                const SaverStep step = show.Next(screen);
                const QSize picture = randomSize ? step.StretchSize : QSize(1 + CRandom(1280), 1 + CRandom(960));
                const SaverLayout layout = PlaceOnScreen(step.Position, picture, screen, label);
                // An empty image rectangle passes. The name must always fit wholly on the screen.
                QVERIFY2((layout.Image.isEmpty() || whole.contains(layout.Image)) && whole.contains(QRect(layout.Label, label)),
                    qPrintable(QStringLiteral("%1: %2 x %3 at %4, %5").arg(i).arg(picture.width()).arg(picture.height())
                            .arg(layout.Image.x()).arg(layout.Image.y())));
                // Shrunk pictures keep their proportions (to the pixel).
                if (layout.Image.size() != picture && !picture.isEmpty())
                    QVERIFY(qAbs(qint64(layout.Image.width()) * picture.height()
                                - qint64(layout.Image.height()) * picture.width())
                        <= qMax(picture.width(), picture.height()));
            }
        }
    }

    void timerInterval_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("interval");
        QTest::newRow("five seconds") << 5 << 5000;
        QTest::newRow("zero keeps the first picture") << 0 << 0;
        QTest::newRow("negative") << -3 << 0;
        // The delay is in seconds: 3000000 × 1000 exceeds INT_MAX (2147483647), so the interval is
        // capped rather than wrapped.
        QTest::newRow("too long for the timer") << 3000000 << INT_MAX;
    }
    void timerInterval()
    {
        QFETCH(int, delay);
        QFETCH(int, interval);
        QCOMPARE(SaverTimerInterval(delay), interval);
    }

    void mode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        // Only the first argument counts. An absent argument or an exact lower-case "/s" runs the
        // show, and "/c" with or without a suffix opens the options. Anything else quits,
        // including a preview request.
        QTest::newRow("none") << QStringList() << int(SaverMode::Run);
        QTest::newRow("/s") << QStringList { "/s" } << int(SaverMode::Run);
        QTest::newRow("/c") << QStringList { "/c" } << int(SaverMode::Options);
        QTest::newRow("/c with a window") << QStringList { "/c:1234" } << int(SaverMode::Options);
        QTest::newRow("preview") << QStringList { "/p", "1234" } << int(SaverMode::Quit);
        QTest::newRow("upper case") << QStringList { "/S" } << int(SaverMode::Quit);
        QTest::newRow("only the first counts") << QStringList { "-x", "/s" } << int(SaverMode::Quit);
        QTest::newRow("empty argument") << QStringList { "" } << int(SaverMode::Quit);
    }
    void mode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QCOMPARE(int(SaverModeFromArguments(arguments)), mode);
    }

    void input_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("response");
        const int move = int(SaverInputKind::MouseMove);
        const int none = int(SaverResponse::None);
        const int close = int(SaverResponse::Close);
        const int key = int(SaverInputKind::KeyDown);
        // The show started with the pointer at (100, 100).
        QTest::newRow("5 right") << move << 0 << QPoint(105, 100) << none;
        QTest::newRow("5 left and up") << move << 0 << QPoint(95, 95) << none;
        QTest::newRow("6 right") << move << 0 << QPoint(106, 100) << close;
        QTest::newRow("6 left") << move << 0 << QPoint(94, 100) << close;
        QTest::newRow("6 down") << move << 0 << QPoint(100, 106) << close;
        QTest::newRow("6 up") << move << 0 << QPoint(100, 94) << close;
        // P pauses or resumes. Every other key, including a lone modifier, closes.
        QTest::newRow("key P") << key << int(Qt::Key_P) << QPoint() << int(SaverResponse::TogglePause);
        QTest::newRow("key Q") << key << int(Qt::Key_Q) << QPoint() << close;
        QTest::newRow("Escape") << key << int(Qt::Key_Escape) << QPoint() << close;
        QTest::newRow("Shift") << key << int(Qt::Key_Shift) << QPoint() << close;
        QTest::newRow("button") << int(SaverInputKind::ButtonDown) << 0 << QPoint(100, 100) << close;
        QTest::newRow("another window") << int(SaverInputKind::Deactivated) << 0 << QPoint() << close;
    }
    void input()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(QPoint, pointer);
        QFETCH(int, response);
        const SaverInput in { SaverInputKind(kind), key, pointer };
        // The pointer position the show started with is given with each call.
        QCOMPARE(int(RespondToInput(in, QPoint(100, 100))), response);
    }

    // JPEG names come before bitmaps, each group sorted regardless of case. ".jpeg", ".bak"
    // endings, other files and a folder named like a picture are left out. ShownName is the
    // lower-case form of FileName.
    void folderScanTakesJpegThenBitmapInAnyCase()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        for (const char* name : { "b.jpg", "A.JPG", "c.Bmp", "notes.txt", "x.jpeg", "old.bmp.bak", "a.bmp" })
            touch(folder + "/" + name);
        QDir(folder).mkdir("folder.jpg");
        const QList<SaverPicture> pictures = ScanSaverFolder(folder);
        QStringList real, shown;
        for (const SaverPicture& picture : pictures) {
            real << picture.FileName;
            shown << picture.ShownName;
        }
        QCOMPARE(real, QStringList({ "A.JPG", "b.jpg", "a.bmp", "c.Bmp" }));
        QCOMPARE(shown, QStringList({ "a.jpg", "b.jpg", "a.bmp", "c.bmp" }));

        // A missing folder and an empty path both give an empty list rather than an error.
        QVERIFY(ScanSaverFolder(folder + "/missing").isEmpty());
        QVERIFY(ScanSaverFolder(QString()).isEmpty());
    }

    // Relies on QTest running slots in declaration order, so no settings have been written yet.
    // The given folder and the built-in defaults come back.
    void settingsDefaultWithoutKey()
    {
        const SaverSettings settings = ReadSaverSettings("/the/default");
        QCOMPARE(settings.ImageDirectory, QString("/the/default"));
        QVERIFY(settings.RandomPosition);
        QVERIFY(settings.RandomOrder);
        QVERIFY(!settings.RandomSize);
        QCOMPARE(settings.Delay, 5);
        // Reading creates nothing.
        QVERIFY(!TRegistry().KeyExists("\\Software"));
    }

    void settingsWrittenReadBack()
    {
        SaverSettings written;
        written.ImageDirectory = "/pictures/of the holiday";
        written.RandomPosition = false;
        written.RandomOrder = false;
        written.RandomSize = true;
        written.Delay = 0;
        QString error;
        // The error text is shown only when writing fails.
        QVERIFY2(WriteSaverSettings(written, &error), qPrintable(error));

        TRegistry raw;
        QVERIFY(raw.OpenKey("\\Software\\Quorbin\\qbssaver", false));
        QCOMPARE(raw.ReadString("Image Directory"), written.ImageDirectory);
        // Flags are stored as the strings "0" and "1", and the delay as decimal text.
        QCOMPARE(raw.ReadString("Position"), QString("0"));
        QCOMPARE(raw.ReadString("Order"), QString("0"));
        QCOMPARE(raw.ReadString("Size"), QString("1"));
        QCOMPARE(raw.ReadString("Delay"), QString("0"));

        const SaverSettings read = ReadSaverSettings("/unused");
        QCOMPARE(read.ImageDirectory, written.ImageDirectory);
        QCOMPARE(read.RandomPosition, false);
        QCOMPARE(read.RandomOrder, false);
        QCOMPARE(read.RandomSize, true);
        QCOMPARE(read.Delay, 0);
        // Removes the key so that later tests start without stored settings.
        TRegistry().DeleteKey("\\Software\\Quorbin\\qbssaver");
    }

    void folderHandedOverInAnotherCaseIsRead()
    {
        // Key path and value name differ in case from what WriteSaverSettings writes, yet the
        // value is found.
        TRegIniFile designer("\\software\\quorbin\\qbssaver");
        QVERIFY(designer.WriteString("", "Image directory", "/from/the/designer"));
        QCOMPARE(ReadSaverSettings(DefaultSaverFolder()).ImageDirectory, QString("/from/the/designer"));
        QVERIFY(designer.WriteString("", "Delay", "soon"));
        // A delay that is not a number falls back to the default of 5.
        QCOMPARE(ReadSaverSettings(QString()).Delay, 5);
        TRegistry().DeleteKey("\\Software\\Quorbin\\qbssaver");
    }

    void defaultFolderFoundInAnyCase()
    {
        // With no such folder on disk, the lower-case path is given. Once a folder differing only
        // in case exists, its real spelling is returned.
        QCOMPARE(DefaultSaverFolder(), JoinPath(WindowsFolder(), "qbssaver/pictures"));
        QVERIFY(QDir().mkpath(WindowsFolder() + "QBSSaver/Pictures"));
        QCOMPARE(DefaultSaverFolder(), JoinPath(WindowsFolder(), "QBSSaver/Pictures"));
    }
};

MORVELL_TEST_MAIN(TestSaverEngine)
#include "test_saver_engine.moc"
