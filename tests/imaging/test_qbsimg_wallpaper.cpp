/*
 * Checks SetAsWallpaper end to end: the dialog's style choice, the bitmap written into
 * WindowsFolder, the desktop values stored in the registry, and the call to the wallpaper runner.
 * init wipes the registry key and the folder and installs a runner that records each call in
 * m_applied and reports success. Each test queues a modal handler that picks a style and ends the
 * dialog, then calls SetAsWallpaper. Stored reads back what reached the registry.
 */
#include "bmpgraphic.h"
#include "dialogs.h"
#include "paths.h"
#include "picturewindow.h"
#include "qbsimg.h"
#include "regstore.h"
#include "testenv.h"
#include "testpictures.h"
#include "wallpaper.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

namespace {
const QString DesktopKey = "\\Control panel\\desktop";

QString Stored(const QString& name)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(DesktopKey) || !registry.ValueExists(name))
        return "<none>";
    return registry.ReadString(name);
}

// One recorded call to the wallpaper runner: the bitmap path and the chosen style.
struct Applied {
    QString path;
    TWallpaperStyle style;
};
} // namespace

Q_DECLARE_METATYPE(TWallpaperStyle)

class TestQbsImgWallpaper : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    QList<Applied> m_applied;

private slots:
    void init()
    {
        TRegistry registry;
        registry.DeleteKey("\\Control panel");
        QDir(WindowsFolder()).removeRecursively();
        m_applied.clear();
        // The recording runner returns true, meaning the desktop took the wallpaper.
        SetWallpaperRunner([this](const QString& path, TWallpaperStyle style) {
            m_applied << Applied { path, style };
            return true;
        });
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup()
    {
        DialogSeam::Disable();
        // Clears the runner so the recording lambda, which captures this, is not called after the
        // test.
        SetWallpaperRunner({});
    }

    // The expected bitmap name replaces the last four characters of the current file's name with
    // .bmp: holiday.jpg gives holiday.bmp, photo.jpeg gives photo..bmp, and an empty name gives
    // .bmp. Centre stores style 0 and stretch stores 2. Tile stores TileWallpaper 1 and leaves the
    // earlier WallpaperStyle as it was. Enter accepts the default, which is stretch.
    void writesTheBitmapAndTheDesktopValues_data()
    {
        QTest::addColumn<QString>("currentFile");
        QTest::addColumn<QString>("choice"); // a radio button, or "Enter" for the default
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<TWallpaperStyle>("applied");
        QTest::newRow("centre") << "/pics/holiday.jpg"
                                << "RadCentre"
                                << "holiday.bmp"
                                << "0"
                                << "0" << TWallpaperStyle::Centre;
        QTest::newRow("stretch, four-letter extension") << "/pics/photo.jpeg"
                                                        << "RadStretch"
                                                        << "photo..bmp"
                                                        << "2"
                                                        << "0" << TWallpaperStyle::Stretch;
        QTest::newRow("tile keeps the style") << "/pics/scan.tif"
                                              << "RadTile"
                                              << "scan.bmp"
                                              << "earlier"
                                              << "1" << TWallpaperStyle::Tile;
        QTest::newRow("nothing loaded") << ""
                                        << "RadCentre"
                                        << ".bmp"
                                        << "0"
                                        << "0" << TWallpaperStyle::Centre;
        QTest::newRow("enter takes the default") << "/pics/holiday.jpg"
                                                 << "Enter"
                                                 << "holiday.bmp"
                                                 << "2"
                                                 << "0" << TWallpaperStyle::Stretch;
    }
    void writesTheBitmapAndTheDesktopValues()
    {
        QFETCH(QString, currentFile);
        QFETCH(QString, choice);
        QFETCH(QString, fileName);
        QFETCH(QString, style);
        QFETCH(QString, tile);
        QFETCH(TWallpaperStyle, applied);
        TRegistry registry;
        QVERIFY(registry.OpenKey(DesktopKey, true));
        // A marker value, so the tile row can show that WallpaperStyle is left untouched.
        QVERIFY(registry.WriteString("WallpaperStyle", "earlier"));
        PictureWindow parts;
        TQBSImg img(parts.view);
        const TDibGraphic picture = FlatPicture(12, 7, qRgb(200, 100, 50));
        parts.view->Graphic() = picture;
        img.CurrentFile = currentFile;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            if (choice == "Enter") {
                QTest::keyClick(&dialog, Qt::Key_Return);
                return;
            }
            dialog.findChild<QRadioButton*>(choice)->setChecked(true);
            // ToolButton1 accepts the dialog with the chosen style.
            dialog.findChild<QToolButton*>("ToolButton1")->click();
        });
        img.SetAsWallpaper();

        const QString path = WindowsFolder() + fileName;
        TBitmapGraphic written;
        QVERIFY2(written.LoadFromFile(path), qPrintable(written.ErrorText()));
        // The written bitmap must read back as the same pixels. Its path must match both the
        // registry value and the single runner call.
        QVERIFY(SamePicture(written, picture));
        QCOMPARE(Stored("wallpaper"), path);
        QCOMPARE(Stored("WallpaperStyle"), style);
        QCOMPARE(Stored("TileWallpaper"), tile);
        QCOMPARE(m_applied.size(), 1);
        QCOMPARE(m_applied[0].path, path);
        QCOMPARE(m_applied[0].style, applied);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("escape") << "escape";
        QTest::newRow("cancel button") << "ToolButton2";
        QTest::newRow("closed by the window manager") << "close";
    }
    void cancelChangesNothing()
    {
        QFETCH(QString, ending);
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = FlatPicture(12, 7, qRgb(200, 100, 50));
        img.CurrentFile = "/pics/holiday.jpg";
        // Escape, the second tool button and a close by the window manager must each write no
        // bitmap, store no wallpaper value and make no runner call, even though a style was chosen
        // first.
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            dialog.findChild<QRadioButton*>("RadCentre")->setChecked(true);
            if (ending == "escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (ending == "close")
                QVERIFY(dialog.close());
            else
                dialog.findChild<QToolButton*>(ending)->click();
        });
        img.SetAsWallpaper();
        QVERIFY(!QFile::exists(WindowsFolder() + "holiday.bmp"));
        QCOMPARE(Stored("wallpaper"), QString("<none>"));
        QCOMPARE(m_applied.size(), 0);
    }

    void desktopRefusalIsSaidAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("desktop"); // "took", "refused", or "none" for no desktop mechanism
        QTest::addColumn<bool>("boxShown");
        QTest::newRow("desktop took it") << "took" << false;
        QTest::newRow("desktop refused") << "refused" << true;
        QTest::newRow("no desktop to tell") << "none" << false;
    }
    void desktopRefusalIsSaidAndKeepsTheFile()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, boxShown);
        // "none" clears the runner and unsets XDG_CURRENT_DESKTOP, so there is no desktop
        // mechanism to tell.
        if (desktop == "none") {
            SetWallpaperRunner({});
            qunsetenv("XDG_CURRENT_DESKTOP");
        } else {
            // The runner reports success only for "took".
            SetWallpaperRunner([desktop](const QString&, TWallpaperStyle) { return desktop == "took"; });
        }
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = FlatPicture(12, 7, qRgb(200, 100, 50));
        img.CurrentFile = "/pics/holiday.jpg";
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.findChild<QToolButton*>("ToolButton1")->click(); });
        img.SetAsWallpaper();

        const QString path = WindowsFolder() + "holiday.bmp";
        // The bitmap and the registry value are kept in every case. Only a refusal shows a box,
        // with a Warning icon and text that names the path.
        QVERIFY(QFile::exists(path));
        QCOMPARE(Stored("wallpaper"), path);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), boxShown ? 1 : 0);
        if (boxShown) {
            QCOMPARE(boxes[0].caption, QString("Morvell!"));
            QCOMPARE(boxes[0].icon, BoxIcon::Warning);
            QVERIFY2(boxes[0].text.contains(path) && boxes[0].text.contains("did not take"), qPrintable(boxes[0].text));
        }
    }

    void unwritableBitmapThrowsBeforeTheDesktopIsTouched()
    {
        // A directory at the bitmap's path makes writing the file fail. SetAsWallpaper must then
        // throw runtime_error before any registry value is stored or the runner is called.
        QVERIFY(QDir().mkpath(WindowsFolder() + "holiday.bmp"));
        PictureWindow parts;
        TQBSImg img(parts.view);
        parts.view->Graphic() = FlatPicture(12, 7, qRgb(200, 100, 50));
        img.CurrentFile = "/pics/holiday.jpg";
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.findChild<QToolButton*>("ToolButton1")->click(); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, img.SetAsWallpaper());
        QCOMPARE(Stored("wallpaper"), QString("<none>"));
        QCOMPARE(m_applied.size(), 0);
    }
};

MORVELL_TEST_MAIN(TestQbsImgWallpaper)
#include "test_qbsimg_wallpaper.moc"
