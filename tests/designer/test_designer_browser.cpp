// The picture browser: its list and texts, the header sorts, the thumbnail
// fitted to its panel, and the ways pictures go from it to the show.
#include "browserform.h"
#include "browserpanels.h"
#include "designerwindow.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "sourcepicturemodel.h"
#include "testenv.h"
#include "thumbnailpicture.h"

#include <QAction>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

namespace {
// Makes a picture and pads the file to `size` bytes (readers stop at the
// picture's end), with a given modification time.
void MakeSizedPicture(const QString& path, qint64 size, const QDateTime& time, QSize pixels = QSize(8, 6))
{
    // The picture is written first and then padded with zero bytes. The padding requires the
    // picture to be smaller than size, so the QVERIFY fails otherwise.
    MakePicture(path, pixels.width(), pixels.height());
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.size() < size);
    file.write(QByteArray(size - file.size(), '\0'));
    file.close();
    // The time is set last, because the padding write would change the modification time.
    SetModified(path, time);
}

// a: 1000 bytes, 2022; b: 3000 bytes, 2020; c: 2000 bytes, 2021.
QString MakeSortingFolder(const ScratchFolder& scratch)
{
    // Name, size and date each give a different order: by size b, c, a; by date b (2020), c, a
    // (2022).
    const QString folder = scratch.folder("pics");
    MakeSizedPicture(folder + "/a.bmp", 1000, QDateTime(QDate(2022, 5, 1), QTime(9, 0)));
    MakeSizedPicture(folder + "/b.bmp", 3000, QDateTime(QDate(2020, 5, 1), QTime(9, 0)));
    MakeSizedPicture(folder + "/c.bmp", 2000, QDateTime(QDate(2021, 5, 1), QTime(9, 0)));
    return folder;
}

// Collects the displayed texts of one model column, from the top row down.
QStringList Column(const TPictureBrowser& browser, int column)
{
    QStringList texts;
    for (int row = 0; row < browser.Pictures()->rowCount(); ++row)
        texts.append(browser.Pictures()->index(row, column).data().toString());
    return texts;
}

// The designer with its browser on a folder, in a window large enough for a
// real thumbnail panel.
std::unique_ptr<TDesignerWindow> StartBrowser(const QString& folder)
{
    // A returning user's settings skip the wizard, so New opens the browser on this folder
    // straight away.
    StoreReturningUser(folder);
    auto form = StartDesigner();
    form->resize(1100, 900);
    form->ActNew->trigger();
    if (!form->Browser())
        QTest::qFail("New made no browser", __FILE__, __LINE__);
    return form;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Press and release carry the left button. A move carries no button of its own, only the held
    // buttons passed in.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the checks that follow already see the panel's reaction.
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestDesignerBrowser : public QObject {
    Q_OBJECT
private slots:
    void init() { BeginWindowTest(); }
    void cleanup() { EndWindowTest(); }

    void listShowsNameDateSizeAndFirstThumbnail()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        const QDateTime noon(QDate(2022, 1, 2), QTime(12, 0, 5));
        MakeSizedPicture(folder + "/b.bmp", 5000, noon);
        MakeSizedPicture(folder + "/a.bmp", 1234, QDateTime(QDate(2022, 1, 3), QTime(0, 0)));
        // A .txt file is not listed. a.bmp comes first although written second, because the list
        // is sorted by name.
        MakeFile(folder + "/notes.txt", 10);
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        QCOMPARE(browser->windowTitle(), QStringLiteral("Available files"));
        QCOMPARE(Column(*browser, 0), QStringList({ "a.bmp", "b.bmp" }));
        QCOMPARE(Column(*browser, 1),
            QStringList({ FormatDateText(QDateTime(QDate(2022, 1, 3), QTime(0, 0))), FormatDateText(noon) }));
        // Sizes are shown as plain byte counts of the padded files.
        QCOMPARE(Column(*browser, 2), QStringList({ "1234", "5000" }));
        // The first row is selected, and the thumbnail shows it.
        QCOMPARE(browser->CurrentPicture(), folder + "/a.bmp");
        QCOMPARE(browser->PanThumbName->text(), QStringLiteral("a.bmp"));
        QVERIFY(browser->IS1->isVisible());
        QCOMPARE(browser->SG1->currentIndex().row(), 0);
    }

    void headerClickSortsAndSecondClickReverses_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        // Each row gives the order after the first click on the header and the reverse order after
        // a second click.
        QTest::newRow("size") << "PanSize" << QStringList { "b.bmp", "c.bmp", "a.bmp" }
                              << QStringList { "a.bmp", "c.bmp", "b.bmp" };
        QTest::newRow("date") << "PanDate" << QStringList { "b.bmp", "c.bmp", "a.bmp" }
                              << QStringList { "a.bmp", "c.bmp", "b.bmp" };
        QTest::newRow("name") << "PanName" << QStringList { "c.bmp", "b.bmp", "a.bmp" }
                              << QStringList { "a.bmp", "b.bmp", "c.bmp" };
    }
    void headerClickSortsAndSecondClickReverses()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        ScratchFolder scratch;
        const QString folder = MakeSortingFolder(scratch);
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        // Header panels are found by object name.
        auto* panel = browser->findChild<THeaderPanel*>(header);
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(Column(*browser, 0), first);
        QCOMPARE(browser->PanThumbName->text(), first.first());
        // After sorting, the first row becomes current, and the thumbnail shows it.
        QCOMPARE(browser->CurrentPicture(), folder + "/" + first.first());
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(Column(*browser, 0), second);
        // The main window's list follows, so a refill keeps the order.
        QCOMPARE(form->SourcePictures().front().Name, second.first());
    }

    void thumbnailFitsPanelCentredInsideBevel_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("wider than the panel") << QSize(1600, 600);
        QTest::newRow("taller than the panel") << QSize(300, 900);
        QTest::newRow("small picture is enlarged") << QSize(40, 30);
    }
    void thumbnailFitsPanelCentredInsideBevel()
    {
        QFETCH(QSize, pixels);
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        MakePicture(folder + "/p.bmp", pixels.width(), pixels.height());
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        const QWidget* panel = browser->PanIS1;
        // The panel less a 10-pixel margin all round and the name strip below.
        const QSize box(panel->width() - 20, panel->height() - 20 - 20);
        QVERIFY(box.width() > 100 && box.height() > 100);
        const QSize fitted = FittedSize(pixels, box);
        const QRect view = browser->IS1->geometry();
        // Allows one pixel of rounding in the fitted size.
        QVERIFY2(qAbs(view.width() - fitted.width()) <= 1 && qAbs(view.height() - fitted.height()) <= 1,
            qPrintable(QStringLiteral("%1x%2").arg(view.width()).arg(view.height())));
        // The view is centred in the box. For example, a box 380 wide and a view 300 wide put the
        // left edge at 10 + 40 = 50.
        QCOMPARE(view.left(), 10 + (box.width() - view.width()) / 2);
        QCOMPARE(view.top(), 10 + (box.height() - view.height()) / 2);
        // The name stands below the picture, never over it.
        QVERIFY(view.bottom() < browser->PanThumbName->geometry().top());
        // The bevel frames the view with one pixel on each side.
        QCOMPARE(browser->Bevel1->geometry(), view.adjusted(-1, -1, 1, 1));
        // A large picture is held at the size shown, never whole.
        const TDibGraphic& held = browser->IS1->Graphic();
        // A picture larger than the box is held decoded at no more than the box, never at full
        // size.
        QVERIFY(held.Width() <= std::max(pixels.width(), box.width()));
        if (pixels.width() > box.width() || pixels.height() > box.height())
            QVERIFY(held.Width() <= box.width() && held.Height() <= box.height());
    }

    void largerPanelDecodesThumbnailAgain()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        MakePicture(folder + "/tall.bmp", 1000, 2000); // its height limits the fit
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        const int before = browser->IS1->Graphic().Height();
        const int panelBefore = browser->PanIS1->height();
        // A taller window gives the thumbnail a taller panel.
        form->resize(form->width(), form->height() + 500);
        QTRY_VERIFY(browser->PanIS1->height() > panelBefore + 100);
        QTRY_VERIFY(browser->IS1->Graphic().Height() > before);
        // The held height stays within the panel minus the 40 pixels taken by the margins and the
        // name strip.
        QVERIFY(browser->IS1->Graphic().Height() <= browser->PanIS1->height() - 40);
    }

    void brokenPictureIsReportedAndShowsNoThumbnail()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        MakePicture(folder + "/a.bmp");
        // 300 bytes of 'x' with a .jpg name, which are listed but cannot be decoded.
        MakeFile(folder + "/b.jpg", 300);
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        QVERIFY(DialogSeam::Boxes().isEmpty());
        // Selecting the broken row shows one error box and hides the thumbnail and its bevel, but
        // keeps the name. Only the empty trailing frame exists.
        browser->SG1->setCurrentIndex(browser->Pictures()->index(1, 1));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
        QCOMPARE(browser->PanThumbName->text(), QStringLiteral("b.jpg"));
        QVERIFY(!browser->IS1->isVisible());
        QVERIFY(!browser->Bevel1->isVisible());
        QCOMPARE(form->Editor()->FrameCount(), 1);
        // Added all the same, its frame goes again when the decode fails.
        browser->SG1DblClick();
        QTRY_COMPARE_WITH_TIMEOUT(DialogSeam::Boxes().size(), 2, 30000);
        QCOMPARE(DialogSeam::Boxes()[1].icon, BoxIcon::Error);
        QCOMPARE(form->Editor()->FrameCount(), 1);
        QVERIFY(form->Editor()->TrailingFrame()->Name().isEmpty());
    }

    void doubleClickAddsSelectedPicture()
    {
        ScratchFolder scratch;
        const QString folder = MakePictureFolder(scratch);
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        // Clicks and then double-clicks on row 1, which holds b.bmp.
        const QRect row = browser->SG1->visualRect(browser->Pictures()->index(1, 0));
        QTest::mouseClick(browser->SG1->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(browser->SG1->viewport(), Qt::LeftButton, {}, row.center());
        TShowEditor* editor = form->Editor();
        // The added frame plus the trailing frame, with the show marked unsaved.
        QCOMPARE(editor->FrameCount(), 2);
        QCOMPARE(editor->Frame(0)->Name(), QStringLiteral("b.bmp"));
        QCOMPARE(editor->Frame(0)->SourcePath, folder + "/b.bmp");
        QCOMPARE(form->ChosenPicture(), folder + "/b.bmp");
        QVERIFY(!form->Saved());
        // The picture follows its frame.
        QTRY_COMPARE_WITH_TIMEOUT(editor->PendingPictures(), 0, 30000);
        // Decoding happens after the frame is added. Once none are pending, the frame shows a
        // picture 220 pixels wide and its tool bar is enabled.
        QCOMPARE(editor->Frame(0)->ShownPicture().Width(), 220);
        QVERIFY(editor->Frame(0)->ToolBar1->isEnabled());
    }

    void addAllAddsRowsInListOrderAndKeepsThumbnail()
    {
        ScratchFolder scratch;
        const QString folder = MakeSortingFolder(scratch);
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        // The size sort puts a.bmp in row 2, which is then made current.
        QTest::mouseClick(browser->PanSize, Qt::LeftButton); // b, c, a
        browser->SG1->setCurrentIndex(browser->Pictures()->index(2, 0));
        QCOMPARE(browser->CurrentPicture(), folder + "/a.bmp");
        browser->Addallpictures1->trigger();
        TShowEditor* editor = form->Editor();
        // Three picture frames plus the trailing one, in the list's order.
        QCOMPARE(editor->FrameCount(), 4);
        QStringList names;
        for (int slot = 0; slot < 3; ++slot)
            names.append(editor->Frame(slot)->Name());
        QCOMPARE(names, QStringList({ "b.bmp", "c.bmp", "a.bmp" }));
        QCOMPARE(browser->PanThumbName->text(), QStringLiteral("a.bmp"));
        // A drag from the thumbnail afterwards adds the picture it shows.
        QCOMPARE(browser->CurrentPicture(), folder + "/a.bmp");
    }

    // A file that is no picture loses its frame again when its decode fails,
    // with a box; the others keep the list's order and get their pictures.
    void addAllTakesOutAFileThatIsNoPicture()
    {
        ScratchFolder scratch;
        const QString folder = MakeSortingFolder(scratch);
        MakeFile(folder + "/broken.jpg", 1500);
        // Given a 2019 date and a size of 1500 so it sorts among the others. The expected names
        // are the listed order without it.
        SetModified(folder + "/broken.jpg", QDateTime(QDate(2019, 5, 1), QTime(9, 0)));
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        QStringList expected = Column(*browser, 0);
        QVERIFY(expected.removeOne(QStringLiteral("broken.jpg")));
        // Clears the boxes so that only the decode failure is counted.
        DialogSeam::Reset();
        browser->Addallpictures1->trigger();
        TShowEditor* editor = form->Editor();
        QTRY_COMPARE_WITH_TIMEOUT(editor->PendingPictures(), 0, 30000);
        // After the broken file's frame goes, three picture frames and the trailing one remain,
        // each with a picture.
        QCOMPARE(editor->FrameCount(), 4);
        QStringList names;
        for (int slot = 0; slot < 3; ++slot) {
            names.append(editor->Frame(slot)->Name());
            QVERIFY(!editor->Frame(slot)->ShownPicture().IsEmpty());
        }
        QCOMPARE(names, expected);
        QTRY_COMPARE(DialogSeam::Boxes().size(), 1);
        // Add all stays enabled after a failure.
        QVERIFY(form->Browser()->Addallpictures1->isEnabled());
    }

    void dragFromThumbnailNamesTrailingFrame()
    {
        ScratchFolder scratch;
        const QString folder = MakePictureFolder(scratch);
        auto form = StartBrowser(folder);
        TPictureBrowser* browser = form->Browser();
        browser->SG1->setCurrentIndex(browser->Pictures()->index(2, 0));
        // Starting the drag names the trailing frame after the current picture (c.bmp). No frame
        // is added until the drop.
        browser->PanIS1StartDrag();
        QCOMPARE(form->ChosenPicture(), folder + "/c.bmp");
        QCOMPARE(form->Editor()->Frame(0)->Name(), QStringLiteral("c.bmp"));
        QCOMPARE(form->Editor()->FrameCount(), 1); // the drop adds the next frame
    }

    void dragStartsAfterLeftButtonMovesOnPanelOrChild()
    {
        TDragPanel panel;
        panel.resize(200, 200);
        auto* child = new QWidget(&panel);
        child->setGeometry(50, 50, 100, 100);
        // Presses and moves on the watched child count as if they were on the panel.
        panel.WatchChild(child);
        QSignalSpy starts(&panel, &TDragPanel::StartDrag);
        // Two pixels past the platform's drag threshold.
        const int far = QApplication::startDragDistance() + 2;

        // Movement with the button held but no press seen first starts nothing.
        SendMouse(&panel, QEvent::MouseMove, QPoint(10 + far, 10), Qt::LeftButton); // no press first
        SendMouse(&panel, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        SendMouse(&panel, QEvent::MouseMove, QPoint(11, 10), Qt::LeftButton); // not far enough
        QCOMPARE(starts.size(), 0);
        SendMouse(&panel, QEvent::MouseMove, QPoint(10 + far, 10), Qt::LeftButton);
        QCOMPARE(starts.size(), 1);
        // The release ends the drag, so the child's press below starts a new one.
        SendMouse(&panel, QEvent::MouseButtonRelease, QPoint(10 + far, 10), Qt::NoButton);

        // Child coordinates: (5,5) lies inside the child placed at (50,50).
        SendMouse(child, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        SendMouse(child, QEvent::MouseMove, QPoint(5 + far, 5), Qt::LeftButton);
        QCOMPARE(starts.size(), 2);
    }

    void refreshListsNewPictures()
    {
        ScratchFolder scratch;
        const QString folder = MakePictureFolder(scratch);
        auto form = StartBrowser(folder);
        // 0.bmp sorts before the others by name, so after the refresh it is both listed first and
        // shown in the thumbnail.
        MakePicture(folder + "/0.bmp");
        form->Browser()->Refresh1->trigger();
        QCOMPARE(Column(*form->Browser(), 0), QStringList({ "0.bmp", "a.bmp", "b.bmp", "c.bmp" }));
        QCOMPARE(form->Browser()->PanThumbName->text(), QStringLiteral("0.bmp"));
    }

    void gridColumnsFollowHeaderPanels()
    {
        ScratchFolder scratch;
        auto form = StartBrowser(MakePictureFolder(scratch));
        TPictureBrowser* browser = form->Browser();
        // Starting widths of the name and date header panels.
        QCOMPARE(browser->PanName->width(), 136);
        QCOMPARE(browser->PanDate->width(), 120);
        auto* header = qobject_cast<QSplitter*>(browser->Panel3);
        QVERIFY(header);
        // Moving the header splitter resizes the panels, and each grid column must take its
        // panel's width.
        header->setSizes({ 90, 150, header->width() - 246 });
        QCOMPARE(browser->SG1->columnWidth(0), browser->PanName->width());
        QCOMPARE(browser->SG1->columnWidth(1), browser->PanDate->width());
        QCOMPARE(browser->SG1->columnWidth(2), browser->PanSize->width());
    }
};

MORVELL_TEST_MAIN(TestDesignerBrowser)
#include "test_designer_browser.moc"
