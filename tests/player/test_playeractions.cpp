// The player's dialogs and picture actions, through the player window: the
// options, end, export, print options and about dialogs, the splash, the
// edits on the picture on screen, print, export and wallpaper.
#include "aboutbox.h"
#include "dialogs.h"
#include "exportdialog.h"
#include "fitting.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "lightwebbrowser.h"
#include "optionsdialog.h"
#include "paths.h"
#include "pdfraster.h"
#include "pictureactions.h"
#include "picturefiles.h"
#include "playerenvironment.h"
#include "playermedia.h"
#include "playerwindow.h"
#include "playerwindowfixture.h"
#include "printer.h"
#include "printoptions.h"
#include "showfolderfixture.h"
#include "soundplayer.h"
#include "spinedit.h"
#include "splash.h"
#include "statusbar.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "ttimer.h"
#include "videowindow.h"
#include "wallpaper.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <memory>

// Under the leak checker: GStreamer's registry, read once by the media probe,
// lives until the end of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgstreamer-1.0.so\n";
}

namespace {
const QRgb Red = qRgb(220, 20, 30);
const QRgb Blue = qRgb(20, 40, 220);
const QRgb Grey = qRgb(100, 100, 100);

// Left half red, right half blue: a turn shows where each half went.
TDibGraphic HalvesPicture(int width, int height)
{
    TDibGraphic picture = FlatPicture(width, height, Red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) {
            uchar* p = picture.ScanLine(y) + 3 * x;
            p[0] = uchar(qBlue(Blue));
            p[1] = uchar(qGreen(Blue));
            p[2] = uchar(qRed(Blue));
        }
    return picture;
}

int FileType(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -2;
}
} // namespace

class TestPlayerActions : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ShowFolderFixture> m_show;
    std::unique_ptr<TPlayerWindow> m_form;

    void WriteShow(const QByteArray& options = "[General]\nDelay=5\n")
    {
        QVERIFY(m_show->WritePicture("a.bmp", 200, 100, Red, 0));
        QVERIFY(m_show->WritePicture("b.bmp", 120, 120, Blue, 0));
        QVERIFY(m_show->WritePicture("c.bmp", 80, 60, Grey, 0));
        QVERIFY(m_show->WriteCrlf("rozar.ord", "a.bmp\nb.bmp\nc.bmp\n"));
        QVERIFY(m_show->WriteCrlf("rozar.opt", options));
    }

    void StartPlayer(const QSize& size = QSize(800, 600)) { StartPlayerWindow(m_form, m_show->Folder(), size); }

    QToolButton* Button(const QString& name) { return m_form->findChild<QToolButton*>(name); }
    QAction* MenuItem(const QString& name) { return m_form->PopupMenu1->findChild<QAction*>(name); }
    QRgb OnScreenCentre()
    {
        TFramePanel* frame = m_form->PanFrame;
        return PixelAt(frame, frame->Image1->geometry().center());
    }
    // Resizes the window until the picture frame has the height asked for.
    void SetFrameHeight(int height)
    {
        for (int i = 0; i < 3 && m_form->PanFrame->height() != height; ++i) {
            m_form->resize(m_form->width(), m_form->height() + height - m_form->PanFrame->height());
            QTRY_VERIFY(m_form->PanFrame->height() > 0);
            QTest::qWait(20);
        }
        QCOMPARE(m_form->PanFrame->height(), height);
    }

private slots:
    void initTestCase()
    {
        SetPlayerProbes([] { return true; }, {});
        TFramePanel::SetFrameInterval(0);
        DialogSeam::Enable();
    }
    void init()
    {
        DialogSeam::Reset();
        DeletePlayerState();
        m_root = std::make_unique<QTemporaryDir>();
        m_show = std::make_unique<ShowFolderFixture>(m_root->filePath("Show Folder/Pictures"));
    }
    void cleanup()
    {
        m_form.reset();
        SetPrintDialogRunner({});
        SetWallpaperRunner({});
    }

    // Export names: only the file name is lower-cased; an unknown type is
    // written as JPEG with ".jpg" after the whole name.
    void exportTargets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::newRow("drive path") << "d:\\out\\Beach.TIF"
                                    << "d:\\out\\beach.tif" << 2;
        QTest::newRow("capital folders") << "/Home/My Pics/Sea.PNG"
                                         << "/Home/My Pics/sea.png" << 5;
        QTest::newRow("gif") << "/tmp/slide.gif"
                             << "/tmp/slide.gif.jpg" << 1;
        QTest::newRow("no extension") << "Holiday"
                                      << "holiday.jpg" << 1;
        QTest::newRow("dot in a folder only") << "/Some.Dir/Name"
                                              << "/Some.Dir/name.jpg" << 1;
        QTest::newRow("targa") << "x.Tga"
                               << "x.tga" << 6;
    }
    void exportTargets()
    {
        QFETCH(QString, typed);
        const TExportTarget target = ExportTargetFor(typed);
        QTEST(target.Path, "path");
        QTEST(target.TypeCode, "type");
    }

    // A quarter turn swaps the sides and fits the picture anew: 400 x 300 in
    // a 600-high frame shows 450 x 600 (MaxEnlarge 150).
    void rotate90FitsTheTurnedPicture()
    {
        QVERIFY(SavePictureFile(HalvesPicture(400, 300), m_show->Path("wide.bmp"), 0));
        QVERIFY(m_show->WriteCrlf("rozar.ord", "wide.bmp\n"));
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[General]\n[wide.bmp]\nTransition=1\nTransition speed=10\n"));
        StartPlayer(QSize(1000, 800));
        SetFrameHeight(600);
        Button("ToolRot90")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        const TDibGraphic& picture = m_form->PanFrame->IS1->Graphic();
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(300, 400));
        TFramePanel* frame = m_form->PanFrame;
        const QRect fitted = frame->Image1->geometry();
        QCOMPARE(fitted.size(), QSize(450, 600));
        QCOMPARE(fitted, FitPicture(300, 400, frame->width(), frame->height(), 150));
        // Counter-clockwise: the right (blue) half is now on top.
        QVERIFY(Near(PixelAt(frame, fitted.center() - QPoint(0, 150)), Blue));
        QVERIFY(Near(PixelAt(frame, fitted.center() + QPoint(0, 150)), Red));
        QVERIFY(m_form->Loop().Paused());
        QVERIFY(!m_form->Timer1->Enabled());
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QCOMPARE(m_form->CG1->Progress(), 0);
    }

    // Each brighten adds 8 of 255; Undo loads the picture as stored.
    void brightenTwiceThenUndo()
    {
        WriteShow();
        StartPlayer();
        Button("ToolLast")->click();
        QCOMPARE(OnScreenCentre(), Grey);
        Button("ToolBrighten")->click();
        QCOMPARE(OnScreenCentre(), qRgb(108, 108, 108));
        Button("ToolBrighten")->click();
        QCOMPARE(OnScreenCentre(), qRgb(116, 116, 116));
        QCOMPARE(m_form->PanFrame->IS1->Graphic().ToQImage().pixel(5, 5), qRgb(116, 116, 116));
        MenuItem("Undo1")->trigger();
        QCOMPARE(m_form->SB1->PanelText(0), QString("c.bmp"));
        QCOMPARE(OnScreenCentre(), Grey);
        QCOMPARE(m_form->PanFrame->IS1->Graphic().ToQImage().pixel(5, 5), Grey);
        QVERIFY(!m_form->Timer1->Enabled());
    }

    // The edits that keep the size refresh the picture where it stands.
    void editsShowOnScreen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("darken") << "ToolDarken" << qRgb(92, 92, 92);
        QTest::newRow("more contrast") << "ToolIncCont" << qRgb(93, 93, 93);
        QTest::newRow("negative") << "Negative1" << qRgb(155, 155, 155);
        QTest::newRow("black and white") << "Blackandwhite1" << Grey;
    }
    void editsShowOnScreen()
    {
        QFETCH(QString, control);
        QFETCH(QRgb, expected);
        WriteShow();
        StartPlayer();
        Button("ToolLast")->click();
        const QRect before = m_form->PanFrame->Image1->geometry();
        if (QToolButton* button = Button(control))
            button->click();
        else
            MenuItem(control)->trigger();
        QVERIFY(Near(OnScreenCentre(), expected, 3));
        QCOMPARE(m_form->PanFrame->Image1->geometry(), before);
        QVERIFY(m_form->Loop().Paused());
    }

    // After a fade the edit reaches the screen as after any other step.
    void editAfterFadeIsVisible()
    {
        WriteShow("[General]\n[b.bmp]\nTransition=15\nTransition speed=10\n");
        StartPlayer();
        Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(m_form->Transition, 15);
        QVERIFY(Near(OnScreenCentre(), Blue));
        MenuItem("Negative1")->trigger();
        const QRgb negative = qRgb(255 - qRed(Blue), 255 - qGreen(Blue), 255 - qBlue(Blue));
        QVERIFY(Near(OnScreenCentre(), negative));
        QVERIFY(Near(m_form->WorkBitmap.ToQImage().pixel(5, 5), negative));
    }

    // A flip replays the transition and shows the mirrored picture.
    void flipMirrorsThePicture()
    {
        QVERIFY(SavePictureFile(HalvesPicture(200, 100), m_show->Path("halves.bmp"), 0));
        QVERIFY(m_show->WriteCrlf("rozar.ord", "halves.bmp\n"));
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[General]\n"));
        StartPlayer();
        TFramePanel* frame = m_form->PanFrame;
        const QRect fitted = frame->Image1->geometry();
        const QPoint left = fitted.center() - QPoint(fitted.width() / 4, 0);
        QVERIFY(Near(PixelAt(frame, left), Red));
        Button("ToolHorz")->click();
        QVERIFY(Near(PixelAt(frame, left), Blue));
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
    }

    // OK writes the state key and applies it at once; Cancel writes nothing,
    // but the check boxes count either way.
    void optionsDialogOkAndCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("storedButSize");
        QTest::addColumn<QString>("visibleBar");
        QTest::addColumn<int>("interval");
        QTest::newRow("OK") << "ButOk"
                            << "2"
                            << "ToolLarge" << 9000;
        QTest::newRow("Cancel") << "BitBtn2"
                                << "0"
                                << "ToolSmall" << 5000;
    }
    void optionsDialogOkAndCancel()
    {
        QFETCH(QString, button);
        QFETCH(QString, visibleBar);
        WriteShow("[General]\nDelay=5\nButSize=0\nPlay sounds=1\n");
        StartPlayer();
        QVERIFY(m_form->Settings.Sounds);
        DialogSeam::QueueModalHandler([button](QDialog& dialog) {
            auto& options = static_cast<TPlayerOptionsDialog&>(dialog);
            QCOMPARE(options.EdDelay->text(), QString("5"));
            QVERIFY(options.RadSmall->isChecked());
            options.RadLarge->setChecked(true);
            options.EdDelay->setText("9");
            options.CBSounds->setChecked(false);
            dialog.findChild<QPushButton*>(button)->click();
        });
        Button("ToolFav")->click();
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKey("Software\\Quorbin\\plaviso", false));
        QTEST(registry.ReadString("ButSize"), "storedButSize");
        for (const char* bar : { "ToolSmall", "ToolMedium", "ToolLarge" })
            QCOMPARE(m_form->findChild<QToolBar*>(bar)->isVisible(), visibleBar == bar);
        QTEST(m_form->Timer1->Interval(), "interval");
        QVERIFY(!m_form->Settings.Sounds);
        // The show was running: the next picture came at once.
        QCOMPARE(m_form->SB1->PanelText(0), QString("b.bmp"));
        QVERIFY(m_form->Timer1->Enabled());
    }

    void optionsWhilePausedKeepsThePicture()
    {
        WriteShow();
        StartPlayer();
        Button("ToolPause")->click();
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.findChild<QPushButton*>("ButOk")->click(); });
        Button("ToolFav")->click();
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        QVERIFY(!m_form->Timer1->Enabled());
    }

    // Close lets the window close; Run again and any other way out keep it.
    void endDialogDecides_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Close") << "BitBtn1" << true;
        QTest::newRow("Run again") << "BitBtn2" << false;
        QTest::newRow("title-bar close") << "" << false;
    }
    void endDialogDecides()
    {
        QFETCH(QString, button);
        QFETCH(bool, closes);
        WriteShow();
        StartPlayer();
        DialogSeam::QueueModalHandler([button](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("The end"));
            if (button.isEmpty())
                dialog.close();
            else
                dialog.findChild<QPushButton*>(button)->click();
        });
        Button("ToolClose")->click();
        QCOMPARE(m_form->isVisible(), !closes);
        QCOMPARE(m_form->Timer1->Enabled(), !closes);
    }

    // What the export dialog's name writes, and what an existing file asks.
    void exportWritesByType_data()
    {
        QTest::addColumn<QString>("typed"); // below the output folder
        QTest::addColumn<QString>("existing"); // a file there before, or empty
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written"); // the file holding the picture, or empty
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("asked");
        QTest::newRow("Beach.TIF: TIFF") << "Beach.TIF"
                                         << "" << 0 << "beach.tif" << 2 << false;
        QTest::newRow("slide.gif: JPEG with .jpg") << "slide.gif"
                                                   << "" << 0 << "slide.gif.jpg" << 1 << false;
        QTest::newRow("typed folder keeps its capitals") << "Mixed Case/Photo.PNG"
                                                         << "" << 0 << "Mixed Case/photo.png" << 5 << false;
        QTest::newRow("existing file, No") << "keep.bmp"
                                           << "keep.bmp" << int(IDNO) << "" << 0 << true;
        QTest::newRow("existing file, Yes") << "keep.bmp"
                                            << "keep.bmp" << int(IDYES) << "keep.bmp" << 0 << true;
        QTest::newRow("asks about the .jpg really written") << "x.gif"
                                                            << "x.gif.jpg" << int(IDNO) << "" << 0 << true;
        QTest::newRow("the typed name exists, the written one not") << "x.gif"
                                                                    << "x.gif" << 0 << "x.gif.jpg" << 1 << false;
    }
    void exportWritesByType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        WriteShow();
        StartPlayer();
        const QString out = m_root->filePath("Out");
        QVERIFY(QDir().mkpath(out + "/Mixed Case"));
        const QByteArray before("not to be lost");
        if (!existing.isEmpty()) {
            QFile file(out + '/' + existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        if (answer)
            DialogSeam::QueueAnswer(answer);
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& form = static_cast<TExportDialog&>(dialog);
            form.EdExport->setText(out + '/' + typed);
            form.ButOk->click();
        });
        Button("ToolExport")->click();
        QCOMPARE(DialogSeam::Boxes().size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(DialogSeam::Boxes().first().text, QString("File already exists.  Are you sure ?"));
        if (!written.isEmpty()) {
            QTEST(FileType(out + '/' + written), "type");
            TDibGraphic picture;
            QVERIFY(LoadPictureFile(out + '/' + written, picture));
            QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(200, 100));
        }
        if (!existing.isEmpty() && existing != written) {
            QFile file(out + '/' + existing);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
        if (typed != typed.toLower() && !typed.contains('/'))
            QVERIFY(!QFile::exists(out + '/' + typed));
        // Export holds the timer only while it works.
        QVERIFY(m_form->Timer1->Enabled());
    }

    void exportWhilePausedStaysPaused()
    {
        WriteShow();
        StartPlayer();
        Button("ToolPause")->click();
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.reject(); });
        Button("MToolExport")->click();
        QVERIFY(!m_form->Timer1->Enabled());
        QCOMPARE(DialogSeam::Dialogs().last().objectName, QString("Form3"));
    }

    // Browsing to an existing file that the viewer agreed to replace is not
    // asked about a second time.
    void exportConfirmedWhileBrowsingAsksOnce()
    {
        WriteShow();
        StartPlayer();
        const QString target = m_root->filePath("done.bmp");
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        DialogSeam::QueueFileName(target);
        DialogSeam::QueueAnswer(IDYES);
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& form = static_cast<TExportDialog&>(dialog);
            form.SpeedButton1->click();
            form.ButOk->click();
        });
        Button("ToolExport")->click();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(FileType(target), 0);
    }

    // The real print path into a PDF: "Specific width" of 4 inches.
    void printsThroughThePrintOptions()
    {
        WriteShow();
        StartPlayer();
        const QString pdf = m_root->filePath("print/picture.pdf");
        QVERIFY(QDir().mkpath(m_root->filePath("print")));
        SetPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& form = static_cast<TFormPrint&>(dialog);
            form.RadWidth->click();
            QVERIFY(form.SpinWidth->isEnabled());
            QVERIFY(!form.SpinHeight->isEnabled());
            form.SpinWidth->SetValue(4);
            form.ButOk->click();
        });
        Button("ToolPrint")->click();
        QCOMPARE(DialogSeam::Boxes().size(), 0);
        QCOMPARE(PdfInfo(pdf, "Pages"), QString("1"));
        const QList<QImage> pages = RasterisePdf(pdf, 50);
        QCOMPARE(pages.size(), 1);
        const QRect red = BoundsOf(pages.first(), [](QRgb pixel) { return Near(pixel, Red, 40); });
        QVERIFY2(qAbs(red.width() - 200) <= 2, qPrintable(QString::number(red.width())));
        QVERIFY2(qAbs(red.height() - 100) <= 2, qPrintable(QString::number(red.height())));
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QVERIFY(!m_form->Timer1->Enabled());
    }

    void printCancelledPrintsNothing()
    {
        WriteShow();
        StartPlayer();
        const QString pdf = m_root->filePath("cancelled.pdf");
        SetPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        DialogSeam::QueueModalHandler([](QDialog& dialog) { dialog.findChild<QPushButton*>("ButCancel")->click(); });
        Button("ToolPrint")->click();
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
    }

    // The wallpaper is the picture on screen as a BMP named after the entry.
    void wallpaperNamedAfterTheEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("bitmap");
        QTest::newRow("beach.jpg") << "beach.jpg"
                                   << "beach.bmp";
        QTest::newRow("four-letter extension") << "holiday.jpeg"
                                               << "holiday..bmp";
    }
    void wallpaperNamedAfterTheEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, bitmap);
        QVERIFY(m_show->WritePicture(entry, 64, 48, Blue, 1));
        QVERIFY(m_show->WriteCrlf("rozar.ord", entry.toLatin1() + "\n"));
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[General]\n"));
        QString applied;
        SetWallpaperRunner([&applied](const QString& path, TWallpaperStyle) {
            applied = path;
            return true;
        });
        StartPlayer();
        Button("ToolWallpaper")->click();
        const QString path = WindowsFolder() + bitmap;
        QCOMPARE(applied, path);
        QCOMPARE(FileType(path), 0);
        TRegistry desktop;
        QVERIFY(desktop.OpenKey("\\Control panel\\desktop", false));
        QCOMPARE(desktop.ReadString("wallpaper"), path);
        QVERIFY(m_form->Timer1->Enabled());
    }

    // After a picture that cannot be opened the show stands on the picture
    // before it, and the tool bar acts on that picture and names what it
    // writes after it: the wallpaper, Undo (which must not load the failed
    // file again and bring its box back), the export, the clip's button and
    // the sound Undo plays again. When the failed picture was the first,
    // nothing is on screen: the wallpaper says so and Undo does nothing.
    void actionsAfterAFailedPictureGoByThePictureOnScreen_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("onScreen");
        QTest::newRow("after a picture") << QByteArray("a.bmp\nmissing.jpg\nc.bmp\n") << "a.bmp";
        QTest::newRow("the first picture") << QByteArray("missing.jpg\na.bmp\nc.bmp\n") << "";
    }
    void actionsAfterAFailedPictureGoByThePictureOnScreen()
    {
        QFETCH(QByteArray, order);
        QFETCH(QString, onScreen);
        const bool shown = !onScreen.isEmpty();
        WriteShow("[General]\nShowVid=0\nSounds=1\nWaitSounds=0\n");
        QVERIFY(m_show->WriteCrlf("rozar.ord", order));
        QVERIFY(m_show->Write("a.mpg", "clip"));
        QVERIFY(m_show->Write("a.wav", "RIFF"));
        QString applied;
        SetWallpaperRunner([&applied](const QString& path, TWallpaperStyle) {
            applied = path;
            return true;
        });
        StartPlayer();
        if (shown)
            Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes().first().text.contains("missing.jpg"));
        QCOMPARE(m_form->SB1->PanelText(0), onScreen);
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QCOMPARE(Button("ToolVideo")->isEnabled(), shown);

        Button("ToolWallpaper")->click();
        QCOMPARE(applied, shown ? WindowsFolder() + "a.bmp" : QString());
        QVERIFY(!QFile::exists(WindowsFolder() + "missing.bmp"));
        const qsizetype boxes = shown ? 1 : 2;
        QCOMPARE(DialogSeam::Boxes().size(), boxes);
        if (shown) {
            TDibGraphic wallpaper;
            QVERIFY(LoadPictureFile(applied, wallpaper));
            QCOMPARE(QSize(wallpaper.Width(), wallpaper.Height()), QSize(200, 100));
            QCOMPARE(wallpaper.ToQImage().pixel(5, 5), Red);
            // An edit for Undo to take back.
            Button("ToolBrighten")->click();
            QVERIFY(OnScreenCentre() != Red);
        } else {
            QCOMPARE(DialogSeam::Boxes().last().text, QString("There is no picture to save"));
        }
        // Undo through the Magic button's menu, as the viewer reaches it.
        Button("ToolMagic")->click();
        QTRY_VERIFY(m_form->PopupMenu1->isVisible());
        QAction* undo = MenuItem("Undo1");
        QTest::mouseClick(m_form->PopupMenu1, Qt::LeftButton, {}, m_form->PopupMenu1->actionGeometry(undo).center());
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(DialogSeam::Boxes().size(), boxes);
        QCOMPARE(m_form->SB1->PanelText(0), onScreen);
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QVERIFY(!m_form->Timer1->Enabled());
        if (shown) {
            QCOMPARE(OnScreenCentre(), Red);
            QCOMPARE(m_form->PanFrame->IS1->Graphic().ToQImage().pixel(5, 5), Red);
            QCOMPARE(m_form->Media->MP1()->FileName(), m_show->Path("a.wav"));
            QVERIFY(Button("ToolVideo")->isEnabled());
            QCOMPARE(m_form->VideoFile, m_show->Path("a.mpg"));

            const QString exported = m_root->filePath("exported.bmp");
            DialogSeam::QueueModalHandler([exported](QDialog& dialog) {
                auto& form = static_cast<TExportDialog&>(dialog);
                form.EdExport->setText(exported);
                form.ButOk->click();
            });
            Button("ToolExport")->click();
            TDibGraphic picture;
            QVERIFY(LoadPictureFile(exported, picture));
            QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(200, 100));
            QCOMPARE(picture.ToQImage().pixel(5, 5), Red);
        }
        // Undo moved the show nowhere: Next goes on after the failed picture.
        Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(m_form->SB1->PanelText(0), QString(shown ? "c.bmp" : "a.bmp"));
        QCOMPARE(DialogSeam::Boxes().size(), boxes);
    }

    void aboutBoxShowsThePlayersVersions()
    {
        WriteShow();
        StartPlayer();
        QStringList texts;
        DialogSeam::QueueModalHandler([&texts](QDialog& dialog) {
            auto& box = static_cast<TAboutBox&>(dialog);
            texts << box.ProductName->text() << box.Version->text() << box.FileVersion->text();
            box.OKButton->click();
        });
        Button("ToolInfo")->click();
        QCOMPARE(texts, QStringList({ "Product Name Morvell!", "Version 2.1", "File version 1.1.0.3" }));
    }

    // The splash shows the show folder's own page in the light view.
    void splashShowsTheShowsPage()
    {
        WriteShow();
        QVERIFY(QFile(m_root->filePath("Show Folder/morvell_splash.htm")).open(QIODevice::WriteOnly));
        {
            QFile page(m_root->filePath("Show Folder/morvell_splash.htm"));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("<html><body><h1>Welcome to our trip</h1></body></html>");
        }
        QString address;
        QString text;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& splash = static_cast<TFormSplash&>(dialog);
            address = splash.EdUrl->text();
            auto* view = splash.findChild<TLightWebBrowser*>();
            QTRY_VERIFY(view && view->View()->toPlainText().contains("Welcome"));
            text = view->View()->toPlainText();
            QTRY_VERIFY(splash.Panel2->isVisible());
            splash.ButClose->click();
        });
        StartPlayer();
        QCOMPARE(address, TFormSplash::SplashAddress(m_root->filePath("Show Folder")));
        QVERIFY(text.contains("Welcome to our trip"));
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
    }
};

MORVELL_TEST_MAIN(TestPlayerActions)
#include "test_playeractions.moc"
