/*
 * Runs the capture tool and snapgrab_driver as separate programs on a private Xvfb server, so the
 * grab sees a real screen. One test finds the running tool by its caption, closes it with WM_CLOSE
 * and expects exit code 0. The other runs the driver once per drag direction and checks the BMP
 * and JPEG it saved against the matching part of the pattern.
 */
#include "messagebus.h"
#include "picturefiles.h"
#include "testenv.h"
#include "testpattern.h"
#include "xvfbserver.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// The capture tool as a real program on a private X server.
class TestSnapgrabScreen : public QObject {
    Q_OBJECT
    XvfbServer m_server;

private slots:
    // One server serves every test; each child process gets its display through
    // m_server.Environment().
    void initTestCase() { MORVELL_START_XVFB(m_server); }

    void launcherFindsItByCaption()
    {
        QProcess tool;
        tool.setProcessEnvironment(m_server.Environment());
        tool.start(ProgramBesideTest("snapgrab"), {});
        QVERIFY(tool.waitForStarted());
        const WindowHandle window
            = WaitForWindow("Screenshot", 15000, [&tool] { return tool.state() == QProcess::Running; });
        QVERIFY(window.IsValid());
        QVERIFY(PostMessage(window, WM_CLOSE, 0, 0));
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
    }

    void savesTheCropOfTheScreen_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // The pattern stands at (300, 200); the crop is its part (30, 20, 90 x 90).
        QTest::newRow("down and right") << QPoint(330, 220) << QPoint(420, 310);
        QTest::newRow("up and left") << QPoint(420, 310) << QPoint(330, 220);
        QTest::newRow("down and left") << QPoint(420, 220) << QPoint(330, 310);
        QTest::newRow("up and right") << QPoint(330, 310) << QPoint(420, 220);
    }
    void savesTheCropOfTheScreen()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QTemporaryDir out;
        QProcess driver;
        driver.setProcessEnvironment(m_server.Environment());
        driver.setProcessChannelMode(QProcess::ForwardedChannels);
        driver.start(ProgramBesideTest("snapgrab_driver"),
            { out.filePath("shot"), QString::number(from.x()), QString::number(from.y()), QString::number(to.x()),
                QString::number(to.y()) });
        QVERIFY(driver.waitForFinished(60000));
        // Without a JPEG writer the driver exits with 1. The BMP is still checked before the test
        // fails on the missing writer.
        const bool jpegWriter = CreateGraphicForType(1) != nullptr;
        // 1: the tool stayed open after a failed write.
        QCOMPARE(driver.exitCode(), jpegWriter ? 0 : 1);

        const QImage expected = TestPattern(QSize(200, 150)).copy(30, 20, 90, 90);
        // The four drags all mark (330, 220) to (420, 310), which is the pattern's part at (30,
        // 20), 90 x 90.
        QCOMPARE(QImage(out.filePath("shot.bmp")).convertToFormat(QImage::Format_RGB32), expected);
        QVERIFY2(jpegWriter, "the suite writes JPEG pictures");
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({ "shot.bmp", "shot.jpg" }));
        const QImage jpeg(out.filePath("shot.jpg"));
        QCOMPARE(jpeg.size(), expected.size());
        QVERIFY2(MeanDifference(jpeg, expected) < 12, qPrintable(QString::number(MeanDifference(jpeg, expected))));
    }
};

MORVELL_TEST_MAIN(TestSnapgrabScreen)
#include "test_snapgrab_screen.moc"
