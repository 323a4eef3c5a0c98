// The album window on real folders: pages of reduced thumbnails, paging,
// reloads while a page loads, the selection and the cell menu, the
// preferences, the start file and the folder search.
#include "albumwindow.h"
#include "albumpreferencesdialog.h"
#include "newalbumdialog.h"
#include "foldersearchwindow.h"
#include "albumgrid.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "picturefiles.h"
#include "regstore.h"
#include "spinedit.h"
#include "statusbar.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "thumbnailloader.h"
#include "toolset.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QString AlbumKey = QStringLiteral("\\Software\\Quorbin\\Morvell\\Album");

QStringList MakePictures(const QString& folder, const QStringList& names, QSize size)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        const int type = name.endsWith(QLatin1String("png"), Qt::CaseInsensitive) ? 5
            : name.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive)            ? 0
                                                                                  : 1;
        if (!SavePictureFile(PatternPicture(size.width(), size.height()), folder + QLatin1Char('/') + name, type))
            return {};
    }
    return names;
}

QColor CellColour(const TAlbumWindow& album, int cell)
{
    return album.CellPanels[cell]->palette().color(QPalette::Window);
}

// An album on a folder, shown at its design size.
std::unique_ptr<TAlbumWindow> OpenAlbum(TestToolHost& host, const QString& folder)
{
    TRegIniFile key(AlbumKey, true);
    key.WriteString(QString(), QStringLiteral("Photo source"), folder);
    auto album = std::make_unique<TAlbumWindow>(&host);
    album->show();
    if (!QTest::qWaitForWindowExposed(album.get()))
        return nullptr;
    return album;
}

// A click as the window system delivers it: press and release (twice for a
// double-click) through the window, so that an open popup and the
// double-click detection act as they do for a person.
void ClickThroughWindow(QWidget* target, QPoint pos, Qt::MouseButton button, bool twice)
{
    QWindow* window = target->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(target->mapToGlobal(pos));
    if (twice)
        QTest::mouseDClick(window, button, {}, at);
    else
        QTest::mouseClick(window, button, {}, at);
}

// Triggers a command that loads a page and waits until its pictures are in.
bool LoadAndWait(TAlbumWindow& album, const std::function<void()>& command)
{
    QSignalSpy loaded(&album, &TAlbumWindow::PageLoaded);
    command();
    return !loaded.isEmpty() || loaded.wait(20000);
}
} // namespace

class TestAlbumWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Quorbin\\Morvell"));
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup() { DialogSeam::Disable(); }

    void viewPicturesFillsEveryCellWithAReducedPicture()
    {
        QTemporaryDir dir;
        const QStringList names = MakePictures(dir.path(),
            { "a.png", "B.bmp", "c.jpg", "d.png", "IMG_01.JPG" }, QSize(640, 480));
        QCOMPARE(names.size(), 5);
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QVERIFY(!album->ActNext->isEnabled());
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));

        QCOMPARE(album->CellsBuilt, 12);
        const QStringList real { "a.png", "B.bmp", "c.jpg", "d.png", "IMG_01.JPG" };
        const QSize box = album->ThumbnailBoxSize();
        QVERIFY(box.width() > 20 && box.height() > 20);
        for (int i = 0; i < 12; ++i) {
            const QString name = real[i % 5];
            QCOMPARE(album->CellPanels[i]->Caption, name);
            QCOMPARE(album->NameLabels[i]->text(), name.toLower());
            const TDibGraphic& picture = album->Thumbs[i]->Graphic();
            QVERIFY2(!picture.IsEmpty(), qPrintable(name));
            // Loaded reduced: never larger than the cell's box.
            QVERIFY(picture.Width() <= box.width() && picture.Height() <= box.height());
            QVERIFY(album->CellPanels[i]->rect().contains(album->Thumbs[i]->geometry()));
        }
        QVERIFY(album->ActNext->isEnabled() && album->ActSearch->isVisible());

        // Next starts with the third picture; Previous goes two pages back.
        QVERIFY(LoadAndWait(*album, [&] { album->ActNext->trigger(); }));
        QCOMPARE(album->CellPanels[0]->Caption, QStringLiteral("c.jpg"));
        QCOMPARE(album->PageStart, 4);
        QVERIFY(LoadAndWait(*album, [&] { album->ActPrevious->trigger(); }));
        QCOMPARE(album->CellPanels[0]->Caption, QStringLiteral("a.png"));
    }

    void aLargerWindowGetsSharperThumbnails()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "a.png", "b.jpg" }, QSize(1600, 1200));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        const int before = album->Thumbs[0]->Graphic().Width();
        QVERIFY(LoadAndWait(*album, [&] { album->resize(album->width() * 2, album->height() * 2); }));
        const QSize box = album->ThumbnailBoxSize();
        for (int i = 0; i < album->CellsBuilt; ++i) {
            const TDibGraphic& picture = album->Thumbs[i]->Graphic();
            QVERIFY(picture.Width() > before);
            QVERIFY(picture.Width() <= box.width() && picture.Height() <= box.height());
            QCOMPARE(album->Thumbs[i]->size(), QSize(picture.Width(), picture.Height()));
        }
    }

    void mouseOnACell_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("outcome");
        for (const char* part : { "panel", "name label", "date label", "thumbnail" }) {
            QTest::addRow("left double-click on the %s", part) << part << Qt::LeftButton << true << "full view";
            QTest::addRow("right double-click on the %s", part) << part << Qt::RightButton << true << "full view";
        }
        QTest::newRow("left click on the panel") << "panel" << Qt::LeftButton << false << "cell menu";
        QTest::newRow("right click on the panel") << "panel" << Qt::RightButton << false << "selected";
        for (const char* part : { "name label", "date label", "thumbnail" }) {
            QTest::addRow("left click on the %s", part) << part << Qt::LeftButton << false << "nothing";
            QTest::addRow("right click on the %s", part) << part << Qt::RightButton << false << "nothing";
        }
    }
    // A double-click anywhere on a cell opens its picture: the first click
    // neither pops the cell menu (which swallowed the second) nor toggles
    // the selection. Only a single click on the panel's own surface acts.
    void mouseOnACell()
    {
        QFETCH(QString, part);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, twice);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        MakePictures(dir.path(), { "img_12.jpg", "b.png" }, QSize(320, 240));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        const int cell = 2;
        TCellPanel* panel = album->CellPanels[cell];
        QWidget* target = part == "panel" ? static_cast<QWidget*>(panel)
            : part == "name label"        ? album->NameLabels[cell]
            : part == "date label"        ? album->DateLabels[cell]
                                          : album->Thumbs[cell]->viewport();
        const QPoint at = part == "panel" ? QPoint(5, panel->height() / 2) : target->rect().center();
        if (part == "panel")
            QCOMPARE(panel->childAt(at), nullptr); // the panel's own surface

        ClickThroughWindow(target, at, button, twice);
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        QCOMPARE(album->FullViewShown(), outcome == "full view");
        QCOMPARE(album->PanMenu->isVisible(), outcome == "cell menu");
        QCOMPARE(album->Selection.Paths(),
            outcome == "selected" ? QStringList { dir.path() + '/' + panel->Caption } : QStringList());
        if (outcome == "full view")
            QCOMPARE(album->SBPan->SimpleText(), album->NameLabels[cell]->text() + "  " + album->DateLabels[cell]->text());
        album->PanMenu->close();
    }

    // Labels are as tall as their font needs: "img_12.jpg" keeps its underscore.
    void cellLabelsShowTheirWholeText()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "img_12.jpg" }, QSize(300, 400)); // as tall as its box
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        for (int cell = 0; cell < album->CellsBuilt; ++cell) {
            for (QLabel* label : { static_cast<QLabel*>(album->NameLabels[cell]), static_cast<QLabel*>(album->DateLabels[cell]) }) {
                const QFontMetrics metrics(label->font());
                QVERIFY2(label->height() >= metrics.height(), qPrintable(label->text()));
                QVERIFY(album->CellPanels[cell]->rect().contains(label->geometry()));
                // The picture and its frame (which is drawn over the labels)
                // stand clear of both labels.
                QVERIFY(!label->geometry().intersects(album->CellFrames[cell]->geometry()));
            }
        }
    }

    void emptyFolderSaysSoAndPagesNowhere()
    {
        QTemporaryDir dir;
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        album->ActViewPics->trigger();
        album->ActPrevious->trigger();
        album->ActNext->trigger();
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 3);
        for (const ShownBox& box : boxes)
            QCOMPARE(box.text, QStringLiteral("No pictures found.  Please check your settings"));
        QCOMPARE(album->PageStart, 0);
    }

    void emptyPhotoSourceAsksForAFolderAndNeverReadsTheRoot()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "x.png" }, QSize(50, 50));
        DialogSeam::QueueFileName(QString()); // the folder dialog cancelled
        TestToolHost host;
        auto album = OpenAlbum(host, QString());
        QVERIFY(album);
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs().first().title, QStringLiteral("Select source picture folder"));
        album->ActViewPics->trigger();
        QVERIFY(album->Pictures.isEmpty());

        // On a second showing the folder chosen becomes the photo source.
        album->hide();
        DialogSeam::QueueFileName(dir.path());
        album->show();
        QCOMPARE(album->PhotoSource, dir.path());
        QCOMPARE(ReadAlbumSettings().PhotoSource, dir.path());
    }

    void reloadWhileASlowPageLoadsShowsTheNewFolder()
    {
        QTemporaryDir dir;
        const QString slowFolder = dir.path() + QStringLiteral("/slow");
        const QString newFolder = dir.path() + QStringLiteral("/new");
        QStringList slowNames;
        for (int i = 0; i < 12; ++i)
            slowNames << QStringLiteral("s%1.png").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(!MakePictures(slowFolder, slowNames, QSize(200, 100)).isEmpty());
        QVERIFY(!MakePictures(newFolder, { "n1.png", "n2.png", "n3.png" }, QSize(100, 100)).isEmpty());

        TestToolHost host;
        auto album = OpenAlbum(host, slowFolder);
        QVERIFY(album);
        QSemaphore started, release;
        std::atomic<int> slowStarted { 0 }, slowDone { 0 };
        album->Loader().SetMaxThreads(16); // threads left over for the new folder
        album->Loader().SetDecoder([&](const QString& path, const QSize& box, TDibGraphic& picture,
                                       QSize& original, QString& error) {
            const bool slow = path.startsWith(slowFolder);
            if (slow) {
                ++slowStarted;
                started.release();
                release.acquire();
            }
            const bool ok = ThumbnailLoader::DecodeThumbnail(path, box, picture, original, error, nullptr);
            if (slow)
                ++slowDone;
            return ok;
        });
        album->ActViewPics->trigger();
        QVERIFY(started.tryAcquire(1, 20000));
        QVERIFY(album->Loader().Busy());

        // The search window's hand-over rebuilds the grid under the slow page.
        QSignalSpy loaded(album.get(), &TAlbumWindow::PageLoaded);
        album->PhotoSource = newFolder;
        album->ShowFolder();
        QVERIFY(loaded.wait(20000));
        release.release(100);
        // The old page's late pictures land in the cache, never in a cell.
        QTRY_VERIFY_WITH_TIMEOUT(slowDone.load() == slowStarted.load(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(album->Loader().Cache().Count(), 3 + slowDone.load(), 20000);
        for (int i = 0; i < album->CellsBuilt; ++i) {
            QVERIFY(album->CellPanels[i]->Caption.startsWith(QLatin1Char('n')));
            const TDibGraphic& picture = album->Thumbs[i]->Graphic();
            QCOMPARE(picture.Width(), picture.Height()); // the square pictures of the new folder
        }
        QCOMPARE(album->AlbumForm2->History().value(0), newFolder);
        QCOMPARE(ReadAlbumSettings().PhotoSource, newFolder);
    }

    void selectionFollowsCellsByTheirOwnPath()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "1.png", "11.png", "IMG_01.JPG" }, QSize(60, 40));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        album->ActSelectAll->trigger();
        QCOMPARE(DialogSeam::Boxes().value(0).text, QStringLiteral("Show some pictures first !"));

        // A picture of the same name in another folder does not mark a cell.
        album->Selection.Append(QStringLiteral("/elsewhere/1.png"));
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        QCOMPARE(album->CellPanels[0]->Caption, QStringLiteral("1.png"));
        QVERIFY(!album->CellIsSelected(0));
        QCOMPARE(CellColour(*album, 0), album->UnselColour);

        // A right click on the cell's free area toggles its picture.
        TCellPanel* cell = album->CellPanels[2];
        QCOMPARE(cell->Caption, QStringLiteral("IMG_01.JPG"));
        // (A click counts once the double-click time has passed.)
        QTest::mouseClick(cell, Qt::RightButton, {}, QPoint(5, cell->height() / 2));
        QTRY_VERIFY(album->Selection.Contains(dir.path() + QStringLiteral("/IMG_01.JPG")));
        QCOMPARE(CellColour(*album, 2), album->SelColour);
        QCOMPARE(album->SB1->SimpleText(), QStringLiteral("2 pictures selected"));
        QTest::mouseClick(album->CellPanels[1], Qt::RightButton, {}, QPoint(5, cell->height() / 2)); // 11.png
        QTRY_VERIFY(album->CellIsSelected(1));
        QTest::mouseClick(cell, Qt::RightButton, {}, QPoint(5, cell->height() / 2));
        QTRY_VERIFY(!album->Selection.Contains(dir.path() + QStringLiteral("/IMG_01.JPG")));
        QCOMPARE(CellColour(*album, 2), album->UnselColour);
        QVERIFY(album->CellIsSelected(1));

        // Invert keeps only this folder's pictures; a left click opens the cell menu.
        album->ActInvertSelection->trigger();
        QCOMPARE(album->Selection.Paths(),
            QStringList({ dir.path() + QStringLiteral("/1.png"), dir.path() + QStringLiteral("/IMG_01.JPG") }));
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, cell->height() / 2));
        QTRY_VERIFY(album->PanMenu->isVisible());
        album->PanMenu->close();
        QCOMPARE(album->CurrentPicName, QStringLiteral("IMG_01.JPG"));
        QVERIFY(!album->Viewannotation1->isEnabled());

        // A picture removed from disk leaves the selection.
        DialogSeam::QueueAnswer(IDYES);
        album->Removepicture1->trigger();
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/IMG_01.JPG")));
        QCOMPARE(album->Selection.Paths(), QStringList({ dir.path() + QStringLiteral("/1.png") }));
        QTRY_COMPARE(album->CellPanels[1]->Caption, QStringLiteral("11.png"));
        // Select and deselect from the menu; two selects give two entries, one deselect removes both.
        album->MenuCell = 1;
        album->Select1->trigger();
        album->Select1->trigger();
        QCOMPARE(album->Selection.Count(), 3);
        album->Deselect1->trigger();
        QCOMPARE(album->Selection.Count(), 1);
        album->ActClearSelections->trigger();
        QVERIFY(album->Selection.IsEmpty());
        QCOMPARE(album->SB1->SimpleText(), QStringLiteral("0 pictures selected"));
    }

    // "Remove picture", chosen with the mouse from the cell menu, moves the
    // picture and the files that belong to it into the desktop's trash and
    // takes it off the grid at once.
    void removePictureMovesItToTheTrash()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "a.png", "b.png", "c.png" }, QSize(60, 40));
        const QString b = dir.path() + "/b.png";
        QFile::copy(b, dir.path() + "/b.png.txt");
        QFile::copy(b, dir.path() + "/b.png.rtf");
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        album->Selection.Append(b);
        TCellPanel* panel = album->CellPanels[1];
        QCOMPARE(panel->Caption, QStringLiteral("b.png"));
        ClickThroughWindow(panel, QPoint(5, panel->height() / 2), Qt::LeftButton, false);
        QTRY_VERIFY(album->PanMenu->isVisible());
        DialogSeam::QueueAnswer(IDYES);
        QSignalSpy loaded(album.get(), &TAlbumWindow::PageLoaded);
        QTest::mouseClick(album->PanMenu, Qt::LeftButton, {},
            album->PanMenu->actionGeometry(album->Removepicture1).center());
        QTRY_VERIFY(!album->PanMenu->isVisible());

        // In the trash of the user's data folder, with where it came from.
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
        for (const QString name : { "b.png", "b.png.txt", "b.png.rtf" }) {
            QVERIFY2(!QFileInfo::exists(dir.path() + '/' + name), qPrintable(name));
            QVERIFY2(QFileInfo(trash + "/files/" + name).isFile(), qPrintable(name));
            QFile info(trash + "/info/" + name + ".trashinfo");
            QVERIFY(info.open(QIODevice::ReadOnly));
            QVERIFY(info.readAll().contains("Path=" + QUrl::toPercentEncoding(dir.path() + '/' + name, "/")));
        }
        // Off the grid and the selection at once.
        QVERIFY(album->Selection.IsEmpty());
        QCOMPARE(album->Pictures, QStringList({ "a.png", "c.png" }));
        for (int i = 0; i < album->CellsBuilt; ++i)
            QVERIFY(album->CellPanels[i]->Caption != "b.png");
        QCOMPARE(album->CellPanels[1]->Caption, QStringLiteral("c.png"));
        QVERIFY(!loaded.isEmpty() || loaded.wait(20000));
        QVERIFY(!album->Thumbs[1]->Graphic().IsEmpty());
    }

    // An annotation being written goes with its picture: removing the
    // picture closes its panel, so that "Save and exit" cannot leave an
    // annotation beside nothing; removing another picture leaves it open.
    // All with the mouse through the cell menu: c is annotated, b removed
    // (c moves into b's cell, out from under the panel), then c removed.
    void removePictureClosesItsAnnotation()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "a.png", "b.png", "c.png", "d.png" }, QSize(60, 40));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        const auto chooseFromCellMenu = [&](int cell, QAction* command) {
            TCellPanel* panel = album->CellPanels[cell];
            ClickThroughWindow(panel, QPoint(5, panel->height() / 2), Qt::LeftButton, false);
            QTRY_VERIFY(album->PanMenu->isVisible());
            QTest::mouseClick(album->PanMenu, Qt::LeftButton, {}, album->PanMenu->actionGeometry(command).center());
            QTRY_VERIFY(!album->PanMenu->isVisible());
        };
        const auto removeFromCell = [&](int cell, const QString& name) {
            QCOMPARE(album->CellPanels[cell]->Caption, name);
            QSignalSpy loaded(album.get(), &TAlbumWindow::PageLoaded);
            DialogSeam::QueueAnswer(IDYES);
            chooseFromCellMenu(cell, album->Removepicture1);
            QVERIFY(!QFileInfo::exists(dir.path() + '/' + name));
            QVERIFY(!loaded.isEmpty() || loaded.wait(20000));
        };
        QCOMPARE(album->CellPanels[2]->Caption, QStringLiteral("c.png"));
        chooseFromCellMenu(2, album->Annotate1);
        QTRY_VERIFY(album->PanAnnotate->isVisible());
        QTest::keyClicks(album->MemAnnotate, QStringLiteral("On the pier"));

        removeFromCell(1, QStringLiteral("b.png"));
        QVERIFY(album->PanAnnotate->isVisible());
        QCOMPARE(album->MemAnnotate->toPlainText(), QStringLiteral("On the pier"));

        removeFromCell(1, QStringLiteral("c.png"));
        // What the user could still press, were the panel there.
        const bool panelStayed = album->PanAnnotate->isVisible();
        if (panelStayed)
            QTest::mouseClick(
                album->PanAnnotate->findChild<QWidget*>(QStringLiteral("ToolSaveAnnotation")), Qt::LeftButton);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({ "a.png", "d.png" }));
        QVERIFY(!panelStayed);
    }

    // Where the trash cannot be made (its name is taken by a plain file),
    // the picture stays in the album and the user is told; nothing is put
    // anywhere else (not into the working folder).
    void removePictureKeepsThePictureWhenThereIsNoTrash()
    {
        QTemporaryDir dir;
        MakePictures(dir.path() + "/album", { "a.png", "b.png" }, QSize(60, 40));
        const QString b = dir.path() + "/album/b.png";
        QFile::copy(b, b + ".txt");
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
        QDir(trash).removeRecursively();
        QFile blocker(trash);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString working = QDir::currentPath();
        QVERIFY(QDir().mkpath(dir.path() + "/working"));
        QVERIFY(QDir::setCurrent(dir.path() + "/working"));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path() + "/album");
        QVERIFY(album);
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        TCellPanel* panel = album->CellPanels[1];
        QCOMPARE(panel->Caption, QStringLiteral("b.png"));
        ClickThroughWindow(panel, QPoint(5, panel->height() / 2), Qt::LeftButton, false);
        QTRY_VERIFY(album->PanMenu->isVisible());
        DialogSeam::QueueAnswer(IDYES);
        QTest::mouseClick(album->PanMenu, Qt::LeftButton, {},
            album->PanMenu->actionGeometry(album->Removepicture1).center());
        QTRY_VERIFY(!album->PanMenu->isVisible());
        QDir::setCurrent(working);
        QFile::remove(trash);

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].text.startsWith("Unable to delete this picture") && boxes[1].text.contains(trash),
            qPrintable(boxes[1].text));
        QVERIFY(QFileInfo(b).isFile() && QFileInfo(b + ".txt").isFile());
        QVERIFY(QDir(dir.path() + "/working").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QCOMPARE(album->Pictures, QStringList({ "a.png", "b.png" }));
    }

    void preferencesAreAppliedOnOk()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "a.png", "b.png" }, QSize(60, 40));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& prefs = static_cast<TAlbumPreferencesDialog&>(dialog);
            prefs.SpinRows->SetValue(2);
            prefs.SpinCols->SetValue(3);
            prefs.PanSel->SetColour(QColor(0, 0, 255));
            prefs.ToolOk->trigger();
        });
        QVERIFY(LoadAndWait(*album, [&] { album->ActPreferences->trigger(); }));
        QCOMPARE(album->CellsBuilt, 6);
        QCOMPARE(album->SelColour, QColor(0, 0, 255));
        QVERIFY(album->ActNext->isEnabled());
        TRegistry reg;
        QVERIFY(reg.OpenKeyReadOnly(AlbumKey));
        QCOMPARE(reg.ReadString(QStringLiteral("Selected")), QString::number(0xFF0000));
        QCOMPARE(reg.ReadString(QStringLiteral("Cols")), QStringLiteral("3"));

        // Exit without saving writes nothing and leaves the grid.
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& prefs = static_cast<TAlbumPreferencesDialog&>(dialog);
            prefs.SpinRows->SetValue(9);
            prefs.ToolClose->trigger();
        });
        album->ActPreferences->trigger();
        QCOMPARE(album->CellsBuilt, 6);
        QCOMPARE(ReadAlbumSettings().Rows, 2);
    }

    void startFileIsTheFirstPictureOfTheNextPage()
    {
        QTemporaryDir dir;
        MakePictures(dir.path(), { "a.png", "b.png", "C.PNG", "d.png", "e.png" }, QSize(30, 30));
        TestToolHost host;
        {
            auto album = OpenAlbum(host, dir.path());
            QVERIFY(album);
            QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        }
        QCOMPARE(ReadAlbumSettings().StartFile, QStringLiteral("C.PNG"));
        // The next album starts there.
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(LoadAndWait(*album, [&] { album->ActViewPics->trigger(); }));
        QCOMPARE(album->CellPanels[0]->Caption, QStringLiteral("C.PNG"));
    }

    void searchWindowHandsAFolderToTheAlbum()
    {
        QTemporaryDir dir;
        MakePictures(dir.path() + QStringLiteral("/trip/day1"), { "p.png" }, QSize(30, 30));
        QDir(dir.path()).mkpath(QStringLiteral("trip/empty"));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        TFolderSearchWindow* search = album->AlbumForm5;
        search->SelectFolder(dir.path() + QStringLiteral("/trip"));
        QTRY_COMPARE(search->SelectedFolder(), dir.path() + QStringLiteral("/trip"));
        QSignalSpy finished(search, &TFolderSearchWindow::SearchFinished);
        search->ActSearch->trigger();
        QVERIFY(finished.wait(20000));
        QCOMPARE(search->LB1->count(), 1);
        QCOMPARE(search->SB1->SimpleText(), QStringLiteral("1 files found"));
        const QString found = dir.path() + QStringLiteral("/trip/day1/");
        QCOMPARE(search->LB1->item(0)->text(), found);

        search->LB1->setCurrentRow(0);
        QVERIFY(LoadAndWait(*album, [&] { search->LB1DblClick(); }));
        QCOMPARE(album->PhotoSource, found);
        QCOMPARE(album->CellPanels[0]->Caption, QStringLiteral("p.png"));
        QCOMPARE(album->AlbumForm2->History().value(0), found);
    }

    // Alt+S has one owner in the search window (the Search command, not also
    // the mnemonic of its item on the menu bar): it searches.
    void altSSearchesInTheSearchWindow()
    {
        QTemporaryDir dir;
        MakePictures(dir.path() + QStringLiteral("/trip/day1"), { "p.png" }, QSize(30, 30));
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        TFolderSearchWindow* search = album->AlbumForm5;
        search->SelectFolder(dir.path() + QStringLiteral("/trip"));
        QTRY_COMPARE(search->SelectedFolder(), dir.path() + QStringLiteral("/trip"));
        search->show();
        search->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(search));
        QSignalSpy finished(search, &TFolderSearchWindow::SearchFinished);
        QTRY_COMPARE(QApplication::activeWindow(), search);
        QTest::keyClick(search, Qt::Key_S, Qt::AltModifier);
        QVERIFY(finished.wait(20000));
        QCOMPARE(search->LB1->count(), 1);
        QCOMPARE(search->LB1->item(0)->text(), dir.path() + QStringLiteral("/trip/day1/"));
        search->hide();
    }

    // The check boxes with their text on the left stand at the left of their
    // column, beside what they belong to, not at the dialog's far right.
    void checkBoxesStandBesideTheirFields()
    {
        TAlbumPreferencesDialog preferences;
        preferences.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preferences));
        QCOMPARE(preferences.CBSave->x(), preferences.EdStart->x());
        QCOMPARE(preferences.CBSave->width(), preferences.CBSave->sizeHint().width());

        TNewAlbumDialog options { QString() };
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        QLabel* newName = nullptr;
        for (QLabel* label : options.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("New name"))
                newName = label;
        QVERIFY(newName);
        QCOMPARE(options.CBDoIt->x(), newName->x());
        QCOMPARE(options.CBDoIt->width(), options.CBDoIt->sizeHint().width());
    }

    void launcherMakesTheAlbumWindow()
    {
        const ToolFactory make = BuiltInTools().Factory(ToolKind::Album);
        QVERIFY(make);
        TestToolHost host;
        QMdiArea area;
        area.resize(1000, 700);
        TToolForm* form = make(host);
        QVERIFY(qobject_cast<TAlbumWindow*>(form));
        QCOMPARE(form->windowTitle(), QStringLiteral("Morvell! album"));
        // As an MDI child it comes up at its design size, not squeezed to its tool bar.
        QMdiSubWindow* window = area.addSubWindow(form);
        area.show();
        window->show();
        QVERIFY(form->width() >= 700 && form->height() >= 480);
    }

    void closingMinimizesAndActivationSetsTheHelpItem()
    {
        QTemporaryDir dir;
        TestToolHost host;
        auto album = OpenAlbum(host, dir.path());
        QVERIFY(album);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(album.get(), &activate);
        QVERIFY(host.substitutes.contains(qMakePair(1, QStringLiteral("Album"))));
        album->Exit1->trigger();
        QTRY_VERIFY(album->isMinimized());
    }
};

MORVELL_TEST_MAIN(TestAlbumWindow)
#include "test_album_window.moc"
