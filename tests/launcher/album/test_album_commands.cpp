// The album's commands on real files: the full view, printing the selection
// to a PDF through the real print path, annotations, the new album and the
// hand-overs to the designer (a stand-in program on the bus) and the tools.
#include "albumwindow.h"
#include "newalbumdialog.h"
#include "annotations.h"
#include "dialogs.h"
#include "dockplacement.h"
#include "hostilefiles.h"
#include "imagescrollbox.h"
#include "modaldriver.h"
#include "messagebus.h"
#include "paths.h"
#include "../../widgets/pdfraster.h"
#include "picturefiles.h"
#include "printer.h"
#include "programstart.h"
#include "showhandover.h"
#include "regstore.h"
#include "showfile.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "windowmessages.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// Each picture in a test gets its own colour, so its area can be found again on a rendered page or
// a screen grab. The print layout tests index it by picture number, so a test row can have at most
// six pictures.
const QRgb Colours[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 255),
    qRgb(0, 255, 255) };

// Two colours count as the same when every channel differs by less than 40. For example, qRgb(230,
// 10, 10) matches red because 25, 10 and 10 are all under 40. It does not match yellow, because
// its green is 245 away.
bool Near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// Writes a picture of one colour at the given size. It returns the path on success and an empty
// string on failure, so callers can feed the result straight into a selection or test it with
// isEmpty().
QString MakeFlat(const QString& path, QSize size, QRgb colour)
{
    // The type code given to SavePictureFile comes from the extension only: one value for .png,
    // one for .bmp, and one for anything else, which includes both .jpg and .JPG.
    const int type = path.endsWith(".png") ? 5 : path.endsWith(".bmp") ? 0 : 1;
    return SavePictureFile(FlatPicture(size.width(), size.height(), colour), path, type) ? path : QString();
}

// A missing or unreadable file gives an empty array, so a comparison against expected bytes fails
// as a plain mismatch.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks up a descendant of the given type by object name. It returns null when there is none, and
// callers dereference the result directly.
template <class T> T* Find(QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Clicks the tool button of a tool bar.
void Click(QObject& parent, const char* name)
{
    auto* button = parent.findChild<QToolButton*>(QLatin1String(name));
    // On failure QVERIFY2 returns from Click only. The failure is recorded, but the calling test
    // goes on running.
    QVERIFY2(button, name);
    button->click();
}

} // namespace

// The row and column where a picture is expected on the printed sheet. Only the relative order of
// rows and columns is checked, not their exact positions.
struct Layout {
    int row;
    int column;
};
// Needed so that QList<Layout> can be a QTest data column.
Q_DECLARE_METATYPE(Layout)

class TestAlbumCommands : public QObject {
    Q_OBJECT
private:
    // Every album window in these tests is built on this host. The tool hand-over and designer
    // tests read its factories, FindTool, opened, client and panelWidth.
    TestToolHost m_host;
    // Replaced freely inside tests. Each assignment destroys the previous window before the next
    // one is used.
    std::unique_ptr<TAlbumWindow> m_album;
    // A fresh temporary folder for each test, made in init. Every file a test writes goes under it
    // through path().
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // A new album window on the photo folder, its pictures shown in cells.
    void ShowAlbumOn(const QString& folder)
    {
        // The photo folder is written to the registry before the window is constructed. The window
        // that init made is then replaced by a new one.
        TRegIniFile key(QStringLiteral("\\Software\\Quorbin\\Morvell\\Album"), true);
        key.WriteString(QString(), "Photo source", folder);
        m_album = std::make_unique<TAlbumWindow>(&m_host);
        m_album->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_album.get()));
        m_album->ActViewPics->trigger();
        // Fails the helper only if no cells were built. The caller goes on, and would then index
        // an empty CellPanels.
        QVERIFY(m_album->CellsBuilt > 0);
    }

    // "Annotate" from the first cell's menu.
    void AnnotateFirstCell()
    {
        // These are the two values a click on the cell's menu would set. Annotate1 works on them,
        // so they must be set before it is triggered. CellPanels must not be empty.
        m_album->MenuCellPanel = m_album->CellPanels[0];
        m_album->CurrentPicName = m_album->CellPanels[0]->Caption;
        m_album->Annotate1->trigger();
    }

private slots:
    void init()
    {
        // Deletes the whole settings tree, so values written by an earlier test are not seen by
        // the next one (photo source, annotation font, album folder).
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Quorbin\\Morvell"));
        // Clears what the dialog seam recorded or queued in the previous test, then turns it on.
        // Tests then read Boxes() for the messages shown and queue answers, file names and
        // handlers in the order the command will ask for them.
        DialogSeam::Reset();
        DialogSeam::Enable();
        m_dir = std::make_unique<QTemporaryDir>();
        // Built after the registry is cleared, so it starts from empty settings.
        m_album = std::make_unique<TAlbumWindow>(&m_host);
    }
    void cleanup()
    {
        // The window goes first, while the seam is still on, so anything it shows on teardown is
        // still caught.
        m_album.reset();
        // The print runners capture the test's local variables by reference. Clearing the runner
        // keeps a later print from calling into a lambda whose locals are gone.
        SetPrintDialogRunner({});
        DialogSeam::Disable();
    }

    void printSelectionLaysOutTheSheet_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<bool>("squarePage");
        QTest::addColumn<bool>("landscapePage");
        QTest::addColumn<QList<Layout>>("places");
        // 0 means no centring check. For 1, the first picture's centre must be within 2 px of the
        // page's horizontal middle and its top within 2 px of the top edge. For 2, the same checks
        // apply on the other axis.
        QTest::addColumn<int>("centred"); // 1 left to right, 2 top to bottom
        // A 400×200 picture on an upright Letter page fills the width and sits at the top, centred
        // across. A single 200×400 picture turns the page to landscape and sits at the left,
        // centred vertically.
        QTest::newRow("one landscape") << QList<QSize> { { 400, 200 } } << false << false
                                       << QList<Layout> { { 0, 0 } } << 1;
        QTest::newRow("one portrait") << QList<QSize> { { 200, 400 } } << false << true
                                      << QList<Layout> { { 0, 0 } } << 2;
        QTest::newRow("two portraits side by side")
            << QList<QSize> { { 200, 400 }, { 200, 400 } } << false << true << QList<Layout> { { 0, 0 }, { 0, 1 } } << 2;
        // Five pictures go into two rows, three then two. The fourth picture is at row 1, column
        // 0: below the first and to the left of the second.
        QTest::newRow("five in three columns")
            << QList<QSize> { { 400, 200 }, { 400, 200 }, { 400, 200 }, { 400, 200 }, { 400, 200 } } << false << true
            << QList<Layout> { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 } } << 0;
        // On a square page four large squares overflow both ways by the same percentage.
        QTest::newRow("equal fit below 100")
            << QList<QSize> { { 600, 600 }, { 600, 600 }, { 600, 600 }, { 600, 600 } } << true << false
            << QList<Layout> { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } } << 0;
        // A tall first picture and a wide second one share a row. Each keeps its own
        // width-to-height ratio, within the tolerance checked below.
        QTest::newRow("second of another shape keeps its shape")
            << QList<QSize> { { 200, 400 }, { 400, 100 } } << false << true << QList<Layout> { { 0, 0 }, { 0, 1 } } << 0;
    }
    void printSelectionLaysOutTheSheet()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(bool, squarePage);
        QFETCH(bool, landscapePage);
        QFETCH(QList<Layout>, places);
        QFETCH(int, centred);
        for (int i = 0; i < sizes.size(); ++i)
            m_album->Selection.Append(MakeFlat(path(QStringLiteral("p%1.png").arg(i)), sizes[i], Colours[i]));
        const QString pdf = path("sheet.pdf");
        // Stands in for the print dialog. It sends output to a PDF in the temporary folder and
        // sets zero margins, so page edges in the raster are paper edges. Returning true takes the
        // place of the user pressing Print.
        SetPrintDialogRunner([&](QPrinter& device, QWidget*) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(pdf);
            device.setPageSize(squarePage ? QPageSize(QSizeF(8, 8), QPageSize::Inch) : QPageSize(QPageSize::Letter));
            device.setPageMargins(QMarginsF(0, 0, 0, 0));
            return true;
        });
        m_album->findChild<QAction*>("ActPrintSelected")->trigger();
        // value(0) gives an empty entry when no box was shown, so the failure message can be built
        // either way.
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(DialogSeam::Boxes().value(0).text));
        // Exactly one page is expected, whatever the number of pictures.
        const QList<QImage> pages = RasterisePdf(pdf, 20);
        QCOMPARE(pages.size(), 1);
        const QImage& page = pages[0];
        QCOMPARE(page.width() > page.height(), landscapePage);
        QList<QRect> bounds;
        for (int i = 0; i < sizes.size(); ++i) {
            const QRgb colour = Colours[i];
            // The area of the page whose pixels are near this picture's colour. It must not be
            // empty, and it must lie inside the page.
            bounds.append(BoundsOf(page, [colour](QRgb c) { return Near(c, colour); }));
            QVERIFY2(!bounds[i].isEmpty(), qPrintable(QStringLiteral("picture %1 missing").arg(i)));
            QVERIFY(page.rect().contains(bounds[i]));
            // Proportions kept (a pixel of rounding either way).
            const double want = double(sizes[i].width()) / sizes[i].height();
            const double got = double(bounds[i].width()) / bounds[i].height();
            // Relative error of the aspect ratio. For example, wanting 2.0 and getting 1.8 gives
            // 0.1, which passes. Getting 1.6 gives 0.2, which fails.
            QVERIFY2(qAbs(got - want) / want < 0.15, qPrintable(QStringLiteral("%1 vs %2").arg(got).arg(want)));
        }
        for (int i = 0; i < places.size(); ++i)
            for (int j = 0; j < places.size(); ++j) {
                // Every pair is checked both ways. A picture in an earlier row must end strictly
                // above one in a later row, and a picture in an earlier column must end strictly
                // left of one in a later column, so no two places overlap.
                if (places[i].row < places[j].row)
                    QVERIFY(bounds[i].bottom() < bounds[j].top());
                if (places[i].column < places[j].column)
                    QVERIFY(bounds[i].right() < bounds[j].left());
            }
        if (centred == 1) {
            QVERIFY(qAbs(bounds[0].center().x() - page.width() / 2) <= 2);
            QVERIFY(bounds[0].top() <= 2);
        }
        if (centred == 2) {
            QVERIFY(qAbs(bounds[0].center().y() - page.height() / 2) <= 2);
            QVERIFY(bounds[0].left() <= 2);
        }
    }

    void printStopsAtAnUnreadablePicture()
    {
        // A good picture comes first, so the check shows that one bad file stops the whole print,
        // not just its own cell.
        m_album->Selection.Append(MakeFlat(path("good.png"), { 300, 200 }, Colours[0]));
        const QString broken = path("broken.jpg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file named .jpg whose content is not a picture.
        file.write("\xff\xd8\xff\xe0 not really a picture");
        file.close();
        m_album->Selection.Append(broken);
        const QString pdf = path("old.pdf");
        // No page size is set here, so the printer's default is used. Only whether a PDF is
        // written matters.
        SetPrintDialogRunner([&](QPrinter& device, QWidget*) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(pdf);
            return true;
        });
        // No PDF before: none after.
        m_album->findChild<QAction*>("ActPrintSelected")->trigger();
        // The single box must name the file that could not be read.
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains(broken));
        QVERIFY(!QFile::exists(pdf));
        // An earlier PDF of that name stays whole.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Stands in for an earlier PDF. The second print must leave it byte for byte as it is.
        old.write("%PDF-1.4 the old one");
        old.close();
        m_album->findChild<QAction*>("ActPrintSelected")->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 2);
        QCOMPARE(ReadBytes(pdf), QByteArray("%PDF-1.4 the old one"));
    }

    void printWithNothingSelectedSays()
    {
        // The selection is empty because init built a new window.
        m_album->findChild<QAction*>("ActPrintSelected")->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("You have nothing selected !"));
    }

    void fullViewOpensEveryTypeAndRefusesBrokenFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("jpeg through the picture object") << "a.jpg" << true;
        QTest::newRow("png through the view's loader") << "b.png" << true;
        QTest::newRow("bmp") << "c.bmp" << true;
        QTest::newRow("broken") << "d.jpg" << false;
        // "e.png" is never created, so this row covers a path that does not exist.
        QTest::newRow("missing") << "e.png" << false;
    }
    void fullViewOpensEveryTypeAndRefusesBrokenFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        m_album->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_album.get()));
        // Each row writes only its own file. For d.jpg the content is plain text, and the other
        // names get a real 60×40 picture.
        if (name != "e.png") {
            if (name == "d.jpg") {
                QFile file(path(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("nothing");
            } else {
                QVERIFY(!MakeFlat(path(name), { 60, 40 }, Colours[2]).isEmpty());
            }
        }
        // "Set as wallpaper" (also on the Selection menu) works on the full
        // view's picture: off while the grid shows.
        QVERIFY(m_album->Selection1->actions().contains(m_album->ActWallpaper));
        // With the grid showing, the wallpaper command is off.
        QVERIFY(!m_album->ActWallpaper->isEnabled());
        m_album->ShowFullView(path(name));
        // Opening either switches every one of these controls to full-view state, or leaves them
        // all in grid state and shows exactly one box.
        QCOMPARE(m_album->PanIS1->isVisible(), opens);
        QCOMPARE(m_album->ActWallpaper->isEnabled(), opens);
        QCOMPARE(m_album->ToolBar1->isVisible(), !opens);
        QCOMPARE(m_album->ActMorvell->isEnabled(), !opens);
        QCOMPARE(m_album->Image1->isEnabled(), opens);
        QCOMPARE(DialogSeam::Boxes().isEmpty(), opens);
        if (!opens)
            return;
        QCOMPARE(m_album->IS1->Graphic().Width(), 60);
        // The picture commands work on it, and "Close" leaves the full view.
        Click(*m_album->TBIO, "ToolRot90");
        // Rotating 60×40 by 90 degrees makes it 40 wide. The view must still fit inside its panel
        // afterwards.
        QCOMPARE(m_album->IS1->Graphic().Width(), 40);
        QVERIFY(m_album->IS1->width() <= m_album->PanIS1->width());
        // Closing the full view must restore each control to its grid state.
        Click(*m_album->TBIO, "ToolClose");
        QVERIFY(!m_album->PanIS1->isVisible());
        QVERIFY(m_album->ToolBar1->isVisible());
        QVERIFY(m_album->ActMorvell->isEnabled());
        QVERIFY(!m_album->Image1->isEnabled());
        QVERIFY(!m_album->ActWallpaper->isEnabled());
    }

    // A picture larger than the full view shows its middle first, and its
    // scroll bars reach every part of it.
    void aLargerPictureIsCentredAndScrolls()
    {
        m_album->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_album.get()));
        m_album->ShowFullView(MakeFlat(path("big.png"), { 2400, 1800 }, Colours[1]));
        QVERIFY(m_album->PanIS1->isVisible());
        // At original size the 2400×1800 picture is larger than the view, so both scroll bars must
        // appear.
        QTest::mouseClick(m_album->TBIO->findChild<QToolButton*>("ToolOriginalSize"), Qt::LeftButton);
        TImageScrollBox* view = m_album->IS1;
        QCOMPARE(view->ZoomPercent(), 100.0);
        QVERIFY(m_album->PanIS1->rect().contains(view->geometry()));
        QScrollBar* across = view->horizontalScrollBar();
        QScrollBar* down = view->verticalScrollBar();
        QVERIFY(across->isVisible() && down->isVisible());
        const QRect shown = view->viewport()->rect();
        // The centre of the visible area maps to the picture's middle pixel, (1200, 900), within 2
        // px.
        const QPoint middle = view->ViewportToPicture(QPointF(shown.center()));
        QVERIFY2(qAbs(middle.x() - 1200) <= 2 && qAbs(middle.y() - 900) <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
        // End on each scroll bar scrolls to its maximum. The viewport's bottom-right corner must
        // then show the last pixel, (2399, 1799), so no edge is cut off.
        QTest::keyClick(across, Qt::Key_End);
        QTest::keyClick(down, Qt::Key_End);
        QCOMPARE(view->ViewportToPicture(QPointF(shown.bottomRight())), QPoint(2399, 1799));
        QTest::keyClick(across, Qt::Key_Home);
        QTest::keyClick(down, Qt::Key_Home);
        QCOMPARE(view->ViewportToPicture(QPointF(0, 0)), QPoint(0, 0));
        // Fitted again, the picture needs no scroll bars.
        QTest::mouseClick(m_album->TBIO->findChild<QToolButton*>("ToolWindow"), Qt::LeftButton);
        QVERIFY(!across->isVisible() && !down->isVisible());
        // Fitted to the window, the view is exactly as large as the zoomed picture.
        QCOMPARE(view->size(), view->ZoomedSize());
    }

    void fullViewClosesOnADoubleClick()
    {
        m_album->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_album.get()));
        m_album->ShowFullView(MakeFlat(path("a.png"), { 30, 30 }, Colours[0]));
        QVERIFY(m_album->PanIS1->isVisible());
        // The double-click lands 2 px in from the panel's left edge, at mid-height.
        QTest::mouseDClick(m_album->PanIS1, Qt::LeftButton, {}, QPoint(2, m_album->PanIS1->height() / 2));
        QVERIFY(!m_album->PanIS1->isVisible());
        // Leaving the full view turns the album commands on again.
        QVERIFY(m_album->ActAlbum->isEnabled());
    }

    void annotationPanelSavesBesideThePicture()
    {
        const QString folder = path("pics");
        QDir().mkpath(folder);
        MakeFlat(folder + "/Sea View.jpg", { 40, 30 }, Colours[1]);
        ShowAlbumOn(folder);
        AnnotateFirstCell();
        QVERIFY(m_album->PanAnnotate->isVisible());
        // The panel is placed exactly over the cell it annotates.
        QCOMPARE(m_album->PanAnnotate->geometry(), m_album->CellPanels[0]->geometry());
        QVERIFY(m_album->MemAnnotate->toPlainText().isEmpty());
        m_album->MemAnnotate->setPlainText(QStringLiteral("Gull on the pier\n\u00e9t\u00e9"));
        Click(*m_album->PanAnnotate, "ToolSaveAnnotation");
        QVERIFY(!m_album->PanAnnotate->isVisible());
        const QString annotation = folder + "/Sea View.jpg.txt";
        // The annotation is written beside the picture as its full name plus ".txt". It is encoded
        // as UTF-8, each line end is written as CRLF, and a final CRLF is added after the last
        // line.
        QCOMPARE(ReadBytes(annotation), QByteArray("Gull on the pier\r\n\xc3\xa9t\xc3\xa9\r\n"));

        // Reopened, the text is back; "Close" writes nothing.
        AnnotateFirstCell();
        // Reading the file back gives the text with LF line ends and without the trailing line
        // end.
        QCOMPARE(m_album->MemAnnotate->toPlainText(), QStringLiteral("Gull on the pier\n\u00e9t\u00e9"));
        m_album->MemAnnotate->setPlainText("dropped");
        // Close discards "dropped", and the file keeps its saved bytes.
        Click(*m_album->PanAnnotate, "ToolCloseAnnotation");
        QCOMPARE(ReadBytes(annotation), QByteArray("Gull on the pier\r\n\xc3\xa9t\xc3\xa9\r\n"));

        // "Open file" takes a text file; a binary one is refused and the memo kept.
        AnnotateFirstCell();
        const QString text = path("note.txt");
        QFile note(text);
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("from a file\r\n");
        note.close();
        DialogSeam::QueueFileName(text);
        Click(*m_album->PanAnnotate, "ToolOpen");
        // The file's trailing CRLF does not reach the memo.
        QCOMPARE(m_album->MemAnnotate->toPlainText(), QStringLiteral("from a file"));
        const QString binary = path("pic.bin");
        QFile bin(binary);
        QVERIFY(bin.open(QIODevice::WriteOnly));
        // Contains a NUL byte, which makes the file count as binary.
        bin.write(QByteArray("a\0b", 3));
        bin.close();
        DialogSeam::QueueFileName(binary);
        Click(*m_album->PanAnnotate, "ToolOpen");
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(m_album->MemAnnotate->toPlainText(), QStringLiteral("from a file"));

        // A save that fails keeps the panel open and says why.
        QVERIFY(QFile::remove(annotation));
        // A folder now sits where the annotation file must go, and it has a child inside, so
        // writing the file fails.
        QVERIFY(QDir().mkpath(annotation + "/blocks the file"));
        Click(*m_album->PanAnnotate, "ToolSaveAnnotation");
        QVERIFY(m_album->PanAnnotate->isVisible());
        QCOMPARE(DialogSeam::Boxes().size(), 2);
        QVERIFY(DialogSeam::Boxes()[1].text.startsWith("The annotation could not be saved."));
    }

    // The annotation panel and its tool bar hide the cell under them.
    void annotationPanelIsOpaque()
    {
        const QString folder = path("pics");
        QDir().mkpath(folder);
        const QRgb magenta = Colours[4];
        MakeFlat(folder + "/tall.png", { 100, 400 }, magenta);
        TRegIniFile key(QStringLiteral("\\Software\\Quorbin\\Morvell\\Album"), true);
        key.WriteString(QString(), "Photo source", folder);
        m_album = std::make_unique<TAlbumWindow>(&m_host);
        m_album->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_album.get()));
        QSignalSpy loaded(m_album.get(), &TAlbumWindow::PageLoaded);
        m_album->ActViewPics->trigger();
        // The spy is checked first because the page may already have loaded while trigger() ran.
        // Otherwise the test waits up to 20 s for the signal.
        QVERIFY(!loaded.isEmpty() || loaded.wait(20000));
        TCellPanel* panel = m_album->CellPanels[0];
        // A click at 5 px from the cell's left edge, at mid-height, opens the cell's menu.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, panel->height() / 2));
        QTRY_VERIFY(m_album->PanMenu->isVisible());
        QTest::mouseClick(m_album->PanMenu, Qt::LeftButton, {},
            m_album->PanMenu->actionGeometry(m_album->Annotate1).center());
        QTRY_VERIFY(m_album->PanAnnotate->isVisible());
        // The picture reaches up under the tool bar.
        const QRect bar(m_album->ToolBar2->mapTo(m_album->GridArea, QPoint(0, 0)), m_album->ToolBar2->size());
        // Thumbnail geometry is relative to the cell, so it is moved by the cell's position into
        // GridArea coordinates. The check below only means something if the picture really does
        // reach under the tool bar.
        QVERIFY(bar.intersects(m_album->Thumbs[0]->geometry().translated(panel->pos())));
        const QImage shot = m_album->GridArea->grab().toImage();
        int showingThrough = 0;
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x)
                showingThrough += Near(shot.pixel(x, y), magenta);
        QCOMPARE(showingThrough, 0);
        Click(*m_album->PanAnnotate, "ToolCloseAnnotation");
    }

    // An annotation that is a pipe, a link to a device, a huge file or
    // binary bytes opens an empty panel and a box naming the file, at once.
    void annotationPanelRefusesHostileAnnotations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        // Kinds 0 and up are made by MakeHostileFile. -1 is the random-bytes row, which this test
        // writes itself.
        QTest::newRow("FIFO") << int(HostileKind::Fifo) << "It is a pipe, not a file.";
        QTest::newRow("link to /dev/zero") << int(HostileKind::ZeroLink) << "It is a device, not a file.";
        QTest::newRow("sparse 1 GB") << int(HostileKind::Sparse) << "is larger than 1024 KB";
        QTest::newRow("random bytes") << -1 << "is not a text file";
    }
    void annotationPanelRefusesHostileAnnotations()
    {
        QFETCH(int, kind);
        QFETCH(QString, says);
        const QString folder = path("pics");
        QDir().mkpath(folder);
        const QString picture = MakeFlat(folder + "/Sea View.jpg", { 40, 30 }, Colours[1]);
        const QString annotation = AnnotationPathFor(picture);
        if (kind < 0) {
            QByteArray noise(64 * 1024, '\0');
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + (i >> 3) * 31) & 0xFF);
            QFile file(annotation);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(noise);
        } else {
            QVERIFY(MakeHostileFile(annotation, HostileKind(kind)));
        }
        ShowAlbumOn(folder);
        AnnotateFirstCell();
        QVERIFY(m_album->PanAnnotate->isVisible());
        // A refused annotation leaves the memo empty and shows exactly one box, which names the
        // file and the reason.
        QVERIFY(m_album->MemAnnotate->toPlainText().isEmpty());
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const QString text = DialogSeam::Boxes()[0].text;
        QVERIFY2(text.contains(annotation) && text.contains(says), qPrintable(text));

        // Handed to the designer, the picture comes without a description.
        const QStringList lines = ShowLinesFor({ picture }, TShowDefaults(), {}, nullptr);
        QVERIFY(!lines.isEmpty());
        QVERIFY2(!lines.join('\n').contains("Description"), qPrintable(lines.join(" | ")));
    }

    void annotationFontIsKeptForEveryAnnotation()
    {
        const QString folder = path("pics");
        QDir().mkpath(folder);
        MakeFlat(folder + "/a.jpg", { 40, 30 }, Colours[1]);
        TRegIniFile key(QStringLiteral("\\Software\\Quorbin\\Morvell\\Album"), true);
        key.WriteString(QString(), "Photo source", folder);
        m_album = std::make_unique<TAlbumWindow>(&m_host);
        m_album->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_album.get()));
        m_album->ActViewPics->trigger();
        m_album->MenuCellPanel = m_album->CellPanels[0];
        m_album->CurrentPicName = m_album->CellPanels[0]->Caption;
        m_album->Annotate1->trigger();
        QFont font(QStringLiteral("Courier"), 15);
        font.setBold(true);
        font.setItalic(true);
        // The queued font and colour are what the font dialog will return when ToolFont asks for
        // them.
        DialogSeam::QueueFont({ font, QColor(0, 0, 200) });
        Click(*m_album->PanAnnotate, "ToolFont");
        // A new album window (a restarted launcher) shows the next annotation in it.
        m_album = std::make_unique<TAlbumWindow>(&m_host);
        m_album->show();
        m_album->ActViewPics->trigger();
        m_album->MenuCellPanel = m_album->CellPanels[0];
        m_album->CurrentPicName = m_album->CellPanels[0]->Caption;
        m_album->Annotate1->trigger();
        const QFont shown = m_album->MemAnnotate->font();
        QVERIFY(shown.bold() && shown.italic());
        QCOMPARE(shown.pointSize(), 15);
        // The colour is checked through the memo's text palette.
        QCOMPARE(m_album->MemAnnotate->palette().color(QPalette::Text), QColor(0, 0, 200));
    }

    void newAlbumCopiesTheSelection()
    {
        QDir().mkpath(path("src"));
        QDir().mkpath(path("albums/summer"));
        // An existing numbered picture in the target folder. The copies' numbers go on after it:
        // 007 here, so the new ones are 008 and 009.
        MakeFlat(path("albums/summer/holiday007.jpg"), { 10, 10 }, Colours[0]);
        for (const char* name : { "a.jpg", "b.png" })
            m_album->Selection.Append(MakeFlat(path(QStringLiteral("src/") + name), { 10, 10 }, Colours[1]));
        DialogSeam::QueueFileName(path("albums/summer"));
        // Answers the question about the chosen folder not being empty.
        DialogSeam::QueueAnswer(IDYES); // the folder is not empty
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            // The new name replaces "holiday" in the copies. Each copy keeps its own extension.
            Find<QLineEdit>(dialog, "EdNewName")->setText("Holiday");
            Click(dialog, "ToolOk");
        });
        m_album->ActAlbum->trigger();
        QVERIFY(QFile::exists(path("albums/summer/Holiday008.jpg")));
        QVERIFY(QFile::exists(path("albums/summer/Holiday009.png")));
        QCOMPARE(DialogSeam::Boxes().last().text, QStringLiteral("Your new album has been created"));
        TRegIniFile folderKey(QStringLiteral("\\software\\quorbin\\morvell\\album\\folder"), false);
        // The settings keep the chosen folder's parent, with a trailing slash. The window keeps
        // the chosen folder itself.
        QCOMPARE(folderKey.ReadString(QString(), "Folder", QString()), path("albums") + "/");
        QCOMPARE(m_album->AlbumFolder, path("albums/summer"));
    }

    void newAlbumCancelledByTheCloseBoxOrAnEmptyName()
    {
        QDir().mkpath(path("album"));
        m_album->Selection.Append(MakeFlat(path("a.jpg"), { 10, 10 }, Colours[1]));
        // An empty name is refused and the dialog stays; its close box then cancels.
        DialogSeam::QueueFileName(path("album"));
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            Click(dialog, "ToolOk");
            // An empty name sets Cancelled, but the dialog stays open. reject() then stands in for
            // its close box.
            QVERIFY(dynamic_cast<TNewAlbumDialog&>(dialog).Cancelled);
            dialog.reject();
        });
        m_album->ActAlbum->trigger();
        // Nothing is copied, and only the message about the missing name is shown.
        QCOMPARE(QDir(path("album")).entryList(QDir::Files).size(), 0);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("You must provide a name for your photos"));
    }

    void newAlbumReportsFailedCopies()
    {
        QFile blocker(path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_album->Selection.Append(MakeFlat(path("a.jpg"), { 10, 10 }, Colours[1]));
        // "blocker" is a plain file, so a folder under it cannot be made.
        DialogSeam::QueueFileName(path("blocker/album")); // cannot be written
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            Find<QCheckBox>(dialog, "CBDoIt")->setChecked(false);
            Click(dialog, "ToolOk");
        });
        // CreateAlbum reports failure through its return value, and also through one error box
        // with the count of pictures copied.
        QVERIFY(!m_album->CreateAlbum(true));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.startsWith("0 of 1 pictures were copied"));
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
    }

    void saverHandOverPointsTheSaverAtTheNewAlbum()
    {
        // Nothing selected: the new album's box, nothing written.
        m_album->ActSaver->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("You have nothing selected !"));
        TRegIniFile saver(QStringLiteral("\\software\\quorbin\\qbssaver"), false);
        // With nothing selected, the saver's picture folder is not written.
        QVERIFY(saver.ReadString(QString(), "Image directory", QString()).isEmpty());

        QDir().mkpath(path("saver"));
        m_album->Selection.Append(MakeFlat(path("a.jpg"), { 10, 10 }, Colours[1]));
        DialogSeam::QueueFileName(path("saver"));
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            Find<QCheckBox>(dialog, "CBDoIt")->setChecked(false);
            Click(dialog, "ToolOk");
        });
        m_album->ActSaver->trigger();
        // Still one box, the one from the empty attempt, so this copy shows no completion message.
        QCOMPARE(DialogSeam::Boxes().size(), 1); // no completion message
        // Unlike the new album, the copy keeps the picture's own name.
        QVERIFY(QFile::exists(path("saver/a.jpg")));
        TRegIniFile again(QStringLiteral("\\software\\quorbin\\qbssaver"), false);
        // The saver's folder is the chosen one, without a trailing slash, and the desktop setting
        // points at qbssaver.scr.
        QCOMPARE(again.ReadString(QString(), "Image directory", QString()), path("saver"));
        TRegIniFile desktop(QStringLiteral("\\Control panel\\desktop"), false);
        QVERIFY(desktop.ReadString(QString(), "scrnsave.exe", QString()).endsWith("qbssaver.scr"));
    }

    void toolHandOversGoThroughTheHost()
    {
        // Stands in for a tool. It records what it is handed, and each call returns true so the
        // hand-over counts as done.
        struct Recorder : TToolForm {
            QStringList loaded;
            QStringList album;
            void HelpCommand() override { }
            bool LoadPicture(const QString& file) override { return loaded.append(file), true; }
            bool OpenAlbumPictures(const QStringList& files) override { return album = files, true; }
        };
        for (ToolKind kind : { ToolKind::Card, ToolKind::Warp, ToolKind::Thumbs })
            m_host.factories[kind] = [](ToolHost&) { return new Recorder; };
        auto recorder = [this](ToolKind kind) { return static_cast<Recorder*>(m_host.FindTool(kind)); };

        // Card and warp want exactly one picture; thumbnails at least one.
        m_album->ActCard->trigger();
        m_album->ActWarp->trigger();
        m_album->ActThumb->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 3);
        QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("You must send one and only one picture!"));
        QCOMPARE(DialogSeam::Boxes()[1].text, QStringLiteral("You must send one and only one picture!"));
        QCOMPARE(DialogSeam::Boxes()[2].text, QStringLiteral("You have nothing selected !"));
        QCOMPARE(DialogSeam::Boxes()[2].caption, QStringLiteral("Morvell!"));
        // No tool is opened while the selection is empty.
        QVERIFY(m_host.opened.isEmpty());

        m_album->Selection.Append("/pics/One Picture.JPG");
        m_album->ActCard->trigger();
        m_album->ActWarp->trigger();
        QCOMPARE(recorder(ToolKind::Card)->loaded, QStringList { "/pics/One Picture.JPG" });
        QCOMPARE(recorder(ToolKind::Warp)->loaded, QStringList { "/pics/One Picture.JPG" });
        m_album->Selection.Append("/other/b.png");
        m_album->ActCard->trigger();
        // With two pictures selected, the card tool is refused and is handed nothing more.
        QCOMPARE(recorder(ToolKind::Card)->loaded.size(), 1);
        m_album->ActThumb->trigger();
        // The thumbnail tool gets the whole selection in the order it was added.
        QCOMPARE(recorder(ToolKind::Thumbs)->album, (QStringList { "/pics/One Picture.JPG", "/other/b.png" }));
    }

    // The show file goes to a stand-in designer on the bus: it gets the path
    // whole, is placed by the launcher's rule and gets WM_DOCK_LAYOUT; the
    // designer's own reader reads the file.
    void sendToTheDesignerDocksAStartedDesigner()
    {
        const QString log = path("standin.log");
        qputenv("MORVELL_STANDIN_LOG", log.toLocal8Bit());
        qunsetenv("MORVELL_STANDIN_HIDDEN");
        QDir().mkpath(path("odd \"folder\""));
        // A folder with quotes and a blank in its name tests the path's quoting. The second
        // picture's name differs from the first's only in case.
        const QString first = MakeFlat(path("odd \"folder\"/Sun Set.jpg"), { 20, 10 }, Colours[0]);
        const QString second = MakeFlat(path("sun set.JPG"), { 20, 10 }, Colours[1]);
        QFile annotation(first + ".txt");
        QVERIFY(annotation.open(QIODevice::WriteOnly));
        // The annotation beside the first picture becomes its two description lines in the show.
        annotation.write("red evening\r\nby the sea\r\n");
        annotation.close();
        m_album->Selection.Append(first);
        m_album->Selection.Append(second);
        m_album->DesignerProgram = ProgramFolder() + "designer_standin";
        const QString show = path("my \"best\" show.ssh");
        DialogSeam::QueueFileName(show);
        m_album->ActMorvell->trigger();
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(DialogSeam::Boxes().value(0).text));
        // The file dialog opens in the home folder.
        QCOMPARE(DialogSeam::Dialogs().value(0).initialFolder, HomeFolder());

        const QRect expected = DesignerPlacement(m_host.client, m_host.panelWidth);
        const QString placed = QStringLiteral("geometry %1 %2 %3 %4")
                                   .arg(expected.x())
                                   .arg(expected.y())
                                   .arg(expected.width())
                                   .arg(expected.height());
        // The dock message is the last step of the hand-over, so the test waits up to 20 s for it
        // before reading the log.
        QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(log).contains(QStringLiteral("message %1").arg(WM_DOCK_LAYOUT).toUtf8()), 20000);
        const QStringList events = QString::fromUtf8(ReadBytes(log)).split('\n');
        // The first logged line is the first argument. It must be the show path as one whole
        // argument, quotes and blanks included.
        QCOMPARE(events.value(0), QStringLiteral("arg ") + show);
        QVERIFY2(events.contains(placed), qPrintable(events.join(" | ")));

        const std::vector<TFrameContent> frames = ReadShowFile(show);
        QCOMPARE(int(frames.size()), 2);
        QCOMPARE(frames[0].SourcePath, first);
        QCOMPARE(frames[1].SourcePath, second);
        QCOMPARE(frames[0].Description, (QStringList { "red evening", "by the sea" }));
        // "Sun Set.jpg" and "sun set.JPG" would clash when case is ignored, so the frame names
        // must differ under that comparison.
        QVERIFY(frames[0].Name.compare(frames[1].Name, Qt::CaseInsensitive) != 0);

        // Sending again to the same show and choosing No appends.
        DialogSeam::QueueFileName(show);
        // No to the question about the existing show appends to it: two frames plus two makes
        // four.
        DialogSeam::QueueAnswer(IDNO);
        // The program path does not exist, so starting it fails after the show file has been
        // written.
        m_album->DesignerProgram = "/nonexistent/kestrum"; // the file is written first
        m_album->ActMorvell->trigger();
        QCOMPARE(int(ReadShowFile(show).size()), 4);
        QCOMPARE(DialogSeam::Boxes().size(), 2);
        // Two boxes are shown, and the first is the question about the existing show.
        QCOMPARE(DialogSeam::Boxes()[0].caption, QStringLiteral("Select"));

        const WindowHandle standIn = FindWindow("Create slide show");
        if (standIn.IsValid())
            PostMessage(standIn, WM_CLOSE, 0, 0);
    }

    // The real save dialog asks nothing about an existing show: the album asks
    // its own question (replace, append, cancel), and its No appends.
    void anExistingShowIsAskedAboutOnce()
    {
        // With the seam off, the real file dialog and real boxes appear, and the driver answers
        // each one as it opens.
        DialogSeam::Disable();
        const QString picture = MakeFlat(path("pic_03.jpg"), { 10, 10 }, Colours[0]);
        m_album->Selection.Append(picture);
        const QString show = path("holiday.ssh");
        QVERIFY(WriteShowLines(show, ShowLinesFor({ picture }, {}, {})));
        m_album->DesignerProgram = "/nonexistent/kestrum";
        ModalDriver driver([&](QWidget& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                ModalDriver::ChooseFile(*files, show);
            } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                const bool ours = box->text().startsWith("Show ");
                // The album's own question gets No. Any other box gets Yes if it has that button,
                // and Ok otherwise.
                ModalDriver::Press(*box, ours ? QMessageBox::No : box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
            }
        });
        m_album->ActMorvell->trigger();
        // Exactly three modal dialogs: the file dialog, the question, and the failed start. A
        // second question about the existing show from the file dialog itself would raise the
        // count.
        QVERIFY2(driver.Seen.size() == 3, qPrintable(driver.Seen.join(" | ")));
        QCOMPARE(driver.Seen[0], QStringLiteral("file dialog"));
        QVERIFY(driver.Seen[1].startsWith("Show holiday.ssh already exists"));
        // (Seen[2]: the designer that could not be started.)
        const std::vector<TFrameContent> frames = ReadShowFile(show);
        QCOMPARE(int(frames.size()), 2);
        // The same picture appended again is renamed with " (2)" before the extension, so frame
        // names do not repeat.
        QCOMPARE(frames[1].Name, QStringLiteral("pic_03 (2).jpg"));
        QCOMPARE(frames[1].SourcePath, picture);
    }

    void designerCommandLineKeepsThePathWhole_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "kestrum" << "/home/u/show.ssh";
        QTest::newRow("blanks") << "/opt/my tools/kestrum" << "/home/u/my show.ssh";
        QTest::newRow("quotes") << "kestrum" << "/home/u/the \"best\" show.ssh";
        // The literal gives a backslash followed by a quote in the middle of the name.
        QTest::newRow("backslash before a quote") << "kestrum" << "/home/u/a\\\"b.ssh";
        // The literal gives a name that ends in two backslashes.
        QTest::newRow("trailing backslashes") << "kestrum" << "/home/u/odd\\\\";
    }
    void designerCommandLineKeepsThePathWhole()
    {
        QFETCH(QString, program);
        QFETCH(QString, file);
        // Building the command line and splitting it again must give back the program and the file
        // unchanged.
        QCOMPARE(SplitCommandLine(DesignerCommandLine(program, file)), (QStringList { program, file }));
    }

    void sendToTheDesignerEndsWhereTheUserCancels()
    {
        m_album->Selection.Append(MakeFlat(path("a.jpg"), { 10, 10 }, Colours[0]));
        const QString show = path("show.ssh");
        QFile old(show);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[kept.jpg]\r\n");
        old.close();
        // The box's Cancel asks for a name again; that dialog's Cancel ends the command.
        DialogSeam::QueueFileName(show);
        // Cancel in the question goes back to the file dialog. The empty file name queued next
        // stands for cancelling that dialog.
        DialogSeam::QueueAnswer(IDCANCEL);
        DialogSeam::QueueFileName(QString());
        m_album->DesignerProgram = "/nonexistent/kestrum";
        m_album->ActMorvell->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        // The existing show is left untouched.
        QCOMPARE(ReadBytes(show), QByteArray("[kept.jpg]\r\n"));
    }

    void designerThatDoesNotComeIsToldWithinTheBound()
    {
        m_album->Selection.Append(MakeFlat(path("a.jpg"), { 10, 10 }, Colours[0]));
        // Missing program: the start fails at once.
        DialogSeam::QueueFileName(path("one.ssh"));
        m_album->DesignerProgram = "/nonexistent/kestrum";
        m_album->ActMorvell->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        // A program that cannot be started is reported at once, in a box whose caption starts with
        // "Execute ".
        QVERIFY(DialogSeam::Boxes()[0].caption.startsWith("Execute "));
        // A program that never opens its window: the wait ends at its bound.
        qputenv("MORVELL_STANDIN_HIDDEN", "1");
        m_album->DesignerProgram = ProgramFolder() + "designer_standin";
        // The album waits 1500 ms for the designer's window. The test allows up to 15000 ms in all
        // for the command to return.
        m_album->DesignerWaitMs = 1500;
        DialogSeam::QueueFileName(path("two.ssh"));
        QElapsedTimer clock;
        clock.start();
        m_album->ActMorvell->trigger();
        qunsetenv("MORVELL_STANDIN_HIDDEN");
        QVERIFY(clock.elapsed() < 15000);
        QCOMPARE(DialogSeam::Boxes().size(), 2);
        // The second box names the window title the album waited for.
        QVERIFY(DialogSeam::Boxes()[1].text.contains("did not open its window \"Create slide show\""));
    }
};

MORVELL_TEST_MAIN(TestAlbumCommands)
#include "test_album_commands.moc"
