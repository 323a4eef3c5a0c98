/*
 * Drives the thumbnail window through its actions and widgets as a user would, and checks the
 * status bar, file names, written files and stored settings. Dialogs and message boxes are
 * answered by a seam that records what was shown, except in theWarningKeepsItsLinesWhole, which
 * inspects a real box. Each test writes pattern pictures of chosen sizes and type codes and builds
 * a fresh window on a test tool host; init first deletes the thumb settings key so every window
 * starts from the design values. Sizes follow the thumbnail percentage, 20 by default, so a 100 x
 * 50 picture gives a 20 x 10 thumbnail.
 */
#include "dialogs.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "paths.h"
#include "regstore.h"
#include "spinedit.h"
#include "statusbar.h"
#include "testenv.h"
#include "thumbnames.h"
#include "thumbsfixture.h"
#include "thumbswindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// The exact text expected of the box a percentage above 100 brings up; its hand-made line breaks
// are also what theWarningKeepsItsLinesWhole measures one by one.
const QString WarningText = QStringLiteral(
    "You are trying to increase the size of this picture.\n"
    "Although this will work, if you attempt to increase the size too far\n"
    "you may find that your machine will \"hang\" when it runs out of memory.\n"
    "\n"
    "Are you sure you wish to continue ?");

// The size of the graphic a view holds, as distinct from the widget's own size, which is compared
// on its own.
QSize ShownSize(const TImageScrollBox* view)
{
    return QSize(view->Graphic().Width(), view->Graphic().Height());
}
} // namespace

class TestThumbsWindow : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // init runs before every test function, so deleting the key keeps the settings one test
        // stores from reaching the next.
        TRegistry registry(HKEY_CURRENT_USER);
        registry.DeleteKey("\\software\\quorbin\\morvell\\thumb");
    }

    void firstRunShowsTheDesignValues()
    {
        ScopedDialogSeam seam;
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QCOMPARE(form->windowTitle(), QString("Morvell! thumbs"));
        // No save type is chosen on a first run; the "none selected" row of
        // saveWritesTheChosenFormat shows a save then writes JPEG.
        QCOMPARE(form->CBSave->currentIndex(), -1);
        QCOMPARE(form->CBSave->count(), SaveTypeCount);
        QCOMPARE(form->EdPrefix->text(), QString("th"));
        QCOMPARE(form->TPC->Value(), 20);
        QVERIFY(form->CBInclude->isChecked());
        for (QAction* action : { form->ActFirst, form->ActPrevious, form->ActNext, form->ActLast })
            QVERIFY(!action->isEnabled());
        // The pair the host records when the window takes over the launcher's help item, as
        // activationInsideTheLauncherTakesOverItsHelpItem shows.
        QVERIFY(host.substitutes.contains({ 2, "Thumbnails" }));
        // The help menu is there for the launcher's merge, but hidden.
        const QList<QAction*> menus = form->menuBar()->actions();
        QCOMPARE(menus.size(), 4);
        QVERIFY(!menus[3]->isVisible());
    }

    void activationInsideTheLauncherTakesOverItsHelpItem()
    {
        ScopedDialogSeam seam;
        TestToolHost host;
        QMdiArea area;
        auto* form = new TThumbWindow(&host);
        QMdiSubWindow* frame = area.addSubWindow(form);
        area.show();
        frame->show();
        // Deactivating first and then clearing the record makes the pair awaited below come from
        // this activation only, not from construction.
        area.setActiveSubWindow(nullptr);
        host.substitutes.clear();
        area.setActiveSubWindow(frame);
        // QTRY because the subwindow's activation can reach the form through the event loop.
        QTRY_COMPARE(host.substitutes, (QList<QPair<int, QString>> { { 2, "Thumbnails" } }));
        // Exit only minimises the frame; the window stays.
        form->ActClose->trigger();
        QVERIFY(frame->isMinimized());
        QCOMPARE(area.subWindowList().size(), 1);
    }

    void albumPicturesSetTheFoldersAndShowTheFirst()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("album");
        // The name with two dots shows only the last extension is cut: "holiday.old.png" becomes
        // "th20_holiday.old".
        const QStringList pictures { folder + "/beach.jpg", folder + "/holiday.old.png", folder + "/c.bmp" };
        QVERIFY(WriteTestPicture(pictures[0], 100, 50, 1));
        QVERIFY(WriteTestPicture(pictures[1], 60, 40, 5));
        QVERIFY(WriteTestPicture(pictures[2], 30, 30, 0));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures(pictures));
        QCOMPARE(form->EdSource->text(), folder);
        // Opening an album sets the destination to a "thumbs" folder inside the source folder.
        QCOMPARE(form->EdDest->text(), folder + "/thumbs");
        QCOMPARE(form->SB1->PanelText(0), QString("Picture 1 of 3"));
        QCOMPARE(form->SB1->PanelText(1), QString("beach.jpg"));
        QCOMPARE(form->SB1->PanelText(2), QString("Not saved"));
        // Prefix, percentage, "_" and base name: "th" + "20" + "_" + "beach".
        QCOMPARE(form->EdSaveName->text(), QString("th20_beach"));
        // 100 x 50 at 20% gives 20 x 10, and the view widget is sized to fit it.
        QCOMPARE(ShownSize(form->IS2), QSize(20, 10));
        QCOMPARE(form->IS2->size(), QSize(20, 10));
        QCOMPARE(form->ThumbnailWidth, 20);

        // One move through the list: the action to trigger, the index expected afterwards, whether
        // First and Previous and whether Last and Next are then enabled, and the expected save
        // name, where null skips that check.
        struct Step {
            QAction* action;
            int current;
            bool firstEnabled;
            bool lastEnabled;
            const char* saveName;
        };
        // From picture 0: Next to 1, Last to 2 (the end turns Last and Next off), Previous back to
        // 1, First to 0 (the start turns First and Previous off).
        for (const Step& step : { Step { form->ActNext, 1, true, true, "th20_holiday.old" },
                 Step { form->ActLast, 2, true, false, "th20_c" }, Step { form->ActPrevious, 1, true, true, nullptr },
                 Step { form->ActFirst, 0, false, true, "th20_beach" } }) {
            QVERIFY(step.action->isEnabled());
            step.action->trigger();
            QCOMPARE(form->Current, step.current);
            QCOMPARE(form->ActFirst->isEnabled(), step.firstEnabled);
            QCOMPARE(form->ActPrevious->isEnabled(), step.firstEnabled);
            QCOMPARE(form->ActLast->isEnabled(), step.lastEnabled);
            QCOMPARE(form->ActNext->isEnabled(), step.lastEnabled);
            if (step.saveName)
                QCOMPARE(form->EdSaveName->text(), QString(step.saveName));
        }

        // One picture: no moving at all.
        QVERIFY(form->OpenPicture(pictures[2]));
        // OpenPicture replaces the three-picture list with this one picture.
        QCOMPARE(form->SB1->PanelText(0), QString("Picture 1 of 1"));
        for (QAction* action : { form->ActFirst, form->ActPrevious, form->ActNext, form->ActLast })
            QVERIFY(!action->isEnabled());
        QCOMPARE(form->EdDest->text(), folder + "/thumbs");
    }

    // One row per save type, plus a row with none chosen.
    void saveWritesTheChosenFormat_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("typeCode");
        // With no type chosen the save falls back to JPEG, type code 1.
        QTest::newRow("none selected") << -1 << ".jpg" << 1;
        for (int i = 0; i < SaveTypeCount; ++i)
            QTest::newRow(SaveTypeRow(i).itemText) << i << QString(SaveTypeRow(i).extension) << SaveTypeRow(i).typeCode;
    }
    void saveWritesTheChosenFormat()
    {
        QFETCH(int, index);
        QFETCH(QString, extension);
        QFETCH(int, typeCode);
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("save");
        QVERIFY(WriteTestPicture(folder + "/pic.png", 80, 40, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        form->CBSave->setCurrentIndex(index);
        QVERIFY(form->OpenPicture(folder + "/pic.png"));
        // Neither folder exists yet; the file is still written, so the save creates them.
        form->EdDest->setText(folder + "/out/deeper");
        // A typed picture extension is dropped; the type's own is used.
        form->EdSaveName->setText("th20_pic.jpg");
        form->ActSave->trigger();
        QVERIFY(DialogSeam::Boxes().isEmpty());
        const QString written = folder + "/out/deeper/th20_pic" + extension;
        QCOMPARE(form->LastThumbnailPath, written);
        QCOMPARE(ContentType(written), typeCode);
        // 80 x 40 at 20% gives 16 x 8.
        QCOMPARE(PictureSizeOf(written), QSize(16, 8));
        QCOMPARE(form->SB1->PanelText(2), QString("Saved O.K."));
        // After a save with no type chosen, the combo box shows the JPEG row.
        QCOMPARE(form->CBSave->currentIndex(), index < 0 ? JpegSaveTypeIndex : index);
    }

    void saveRefusesWhatWouldLoseAPictureOrWriteNowhere()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("refuse");
        QVERIFY(WriteTestPicture(folder + "/a.png", 40, 20, 5));
        QVERIFY(WriteTestPicture(folder + "/b.jpg", 40, 20, 1));
        const QByteArray pngBefore = ReadBytes(folder + "/a.png");
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures({ folder + "/a.png", folder + "/b.jpg" }));

        // Empty prefix, no percentage, destination the source folder, same type:
        // the thumbnail's name is its own picture's.
        form->EdPrefix->clear();
        form->CBInclude->setChecked(false);
        form->CBSave->setCurrentIndex(4);
        form->EdDest->setText(folder);
        // First is disabled on picture 0, so it is enabled by hand; triggering it shows picture 0
        // again and rebuilds the save name from the settings just changed.
        form->ActFirst->setEnabled(true);
        form->ActFirst->trigger();
        QCOMPARE(form->EdSaveName->text(), QString("a"));
        // Saving a PNG named "a" into the source folder would overwrite a.png: the save is refused
        // with a box, and the bytes and status are unchanged.
        form->ActSave->trigger();
        QCOMPARE(ReadBytes(folder + "/a.png"), pngBefore);
        QCOMPARE(form->SB1->PanelText(2), QString("Not saved"));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QString("Morvell!"));

        // Nor over another picture of the list (b's thumbnail named a.png).
        form->ActNext->trigger();
        // b's thumbnail saved as PNG under the name "a" would also become a.png, a picture of the
        // open list, so a second box is shown.
        form->EdSaveName->setText("a");
        form->ActSave->trigger();
        QCOMPARE(ReadBytes(folder + "/a.png"), pngBefore);
        QCOMPARE(DialogSeam::Boxes().size(), 2);

        // An empty destination would write into "/".
        form->EdDest->setText("  ");
        form->EdSaveName->setText("elsewhere");
        form->ActSave->trigger();
        form->ActSaveAll->trigger();
        QVERIFY(!form->Busy());
        QCOMPARE(DialogSeam::Boxes().size(), 4);
        QVERIFY(DialogSeam::Boxes()[3].text.contains("Dest folder"));
        QCOMPARE(FilesIn(folder), (QStringList { "a.png", "b.jpg" }));
    }

    void aPictureThatFailsToLoadClearsTheViewsAndSavesNothing()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("broken");
        QVERIFY(WriteTestPicture(folder + "/good.png", 50, 50, 5));
        // Bytes that start like a PNG file but stop short, so loading them fails.
        QVERIFY(WriteBytes(folder + "/broken.png", "\x89PNG\r\n\x1a\n but cut here"));
        const QString dest = m_env.makeFolder("broken-out");
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        form->EdDest->setText(dest);
        QVERIFY(form->OpenAlbumPictures({ folder + "/good.png", folder + "/broken.png" }));
        // Set again because opening the album replaced it with the source's thumbs folder.
        form->EdDest->setText(dest);
        QVERIFY(!form->IS2->Graphic().IsEmpty());
        // Moving onto the broken picture shows one box naming it and empties both views, while the
        // save name is still made from the file name.
        form->ActNext->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains("broken.png"));
        QVERIFY(form->IS1->Graphic().IsEmpty());
        QVERIFY(form->IS2->Graphic().IsEmpty());
        QCOMPARE(form->EdSaveName->text(), QString("th20_broken"));
        // With no picture loaded the save writes nothing and the status stays "Not saved".
        form->ActSave->trigger();
        QCOMPARE(FilesIn(dest), QStringList());
        QCOMPARE(form->SB1->PanelText(2), QString("Not saved"));
    }

    void saveAllWritesEveryThumbnailWithTheCommandsOff()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("all");
        QStringList pictures;
        for (int i = 0; i < 6; ++i) {
            pictures << folder + QString("/p%1.jpg").arg(i);
            // Six JPEGs from 100 to 150 pixels wide, all 50 high; the seventh entry, not a
            // picture, is used only in the second run.
            QVERIFY(WriteTestPicture(pictures.last(), 100 + 10 * i, 50, 1));
        }
        pictures << folder + "/broken.jpg";
        QVERIFY(WriteBytes(pictures.last(), "not a picture"));
        const QString dest = folder + "/thumbs";
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures(pictures.mid(0, 6)));
        form->CBSave->setCurrentIndex(4);
        // A rotation before Save all is not in its thumbnails.
        form->ActRot90->trigger();
        form->ActSaveAll->trigger();
        // Save all returns at once and works through the event loop; until it is done the commands
        // and Panel4 stay off.
        QVERIFY(form->Busy());
        for (QAction* action : { form->ActOpen, form->ActSave, form->ActSaveAll, form->ActHTML, form->ActNext,
                 form->ActLast, form->ActRot90 })
            QVERIFY(!action->isEnabled());
        QVERIFY(!form->Panel4->isEnabled());
        // Hand-overs wait for the batch; the list it works on stays as it is.
        QVERIFY(!form->OpenPicture(pictures[0]));
        QVERIFY(!form->OpenAlbumPictures(pictures));
        QVERIFY(WaitUntilIdle(*form));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(PictureSizeOf(dest + QString("/th20_p%1.png").arg(i)), QSize((100 + 10 * i) / 5, 10));
        // The batch ends on the last picture, so Next is off, Previous on, and the CG1 gauge is
        // hidden again.
        QCOMPARE(form->Current, 5);
        QCOMPARE(form->SB1->PanelText(0), QString("Picture 6 of 6"));
        QCOMPARE(form->SB1->PanelText(2), QString("Saved O.K."));
        QVERIFY(form->ActSaveAll->isEnabled());
        QVERIFY(!form->ActNext->isEnabled());
        QVERIFY(form->ActPrevious->isEnabled());
        QVERIFY(!form->CG1->isVisible());
        QVERIFY(DialogSeam::Boxes().isEmpty());

        // A picture that cannot be read is told once, at the end (also when it is the
        // last, shown again); the others are written.
        QVERIFY(form->OpenAlbumPictures({ pictures[0], pictures[6] }));
        form->CBSave->setCurrentIndex(0);
        form->ActSaveAll->trigger();
        QVERIFY(WaitUntilIdle(*form));
        QVERIFY(QFile::exists(dest + "/th20_p0.bmp"));
        QVERIFY(!QFile::exists(dest + "/th20_broken.bmp"));
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains("broken.jpg"));
    }

    void openTakesSeveralFilesFromTheSourceFolder()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("open");
        QVERIFY(WriteTestPicture(folder + "/x.png", 20, 20, 5));
        QVERIFY(WriteTestPicture(folder + "/y.tga", 20, 20, 6));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        form->EdSource->setText(folder);
        // The queued names answer the next file dialog; the list keeps the order they are given
        // in, and the first is shown.
        DialogSeam::QueueFileNames({ folder + "/y.tga", folder + "/x.png" });
        form->ActOpen->trigger();
        QCOMPARE(form->Pictures, (QStringList { folder + "/y.tga", folder + "/x.png" }));
        QCOMPARE(form->Count, 2);
        QCOMPARE(form->SB1->PanelText(1), QString("y.tga"));
        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 1);
        // The open dialog starts in the folder typed as the source.
        QCOMPARE(dialogs[0].initialFolder, folder);

        // Cancelled: the list stays.
        DialogSeam::QueueFileNames({});
        form->ActOpen->trigger();
        QCOMPARE(form->Count, 2);
    }

    // The real box: each of its lines broken by hand stays one line.
    void theWarningKeepsItsLinesWhole()
    {
        const QString folder = m_env.makeFolder("warning");
        QVERIFY(WriteTestPicture(folder + "/p.png", 40, 20, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenPicture(folder + "/p.png"));
        QStringList wrapped;
        bool seen = false;
        // The box runs its own modal loop, so a timer polling every 50 ms finds it, measures each
        // hand-broken line against the label's content width, and closes it with No.
        QTimer inspect;
        inspect.setInterval(50);
        connect(&inspect, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen = true;
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            const QFontMetrics metrics(label->font());
            for (const QString& line : WarningText.split('\n'))
                if (metrics.horizontalAdvance(line) > label->contentsRect().width())
                    wrapped << line;
            box->button(QMessageBox::No)->click();
        });
        inspect.start();
        form->TPC->selectAll();
        // Typing 150 takes the percentage above 100, which brings up the box.
        QTest::keyClicks(form->TPC, "150");
        QTRY_VERIFY(seen);
        inspect.stop();
        QVERIFY2(wrapped.isEmpty(), qPrintable(wrapped.join('\n')));
    }

    void percentageAboveHundredAsksOnceTypingPauses()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("percent");
        QVERIFY(WriteTestPicture(folder + "/p.png", 40, 20, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenPicture(folder + "/p.png"));

        // Typed digit by digit: one question, after the last.
        DialogSeam::QueueAnswer(IDNO);
        form->TPC->selectAll();
        QTest::keyClicks(form->TPC, "150");
        QTRY_COMPARE(DialogSeam::Boxes().size(), 1);
        const ShownBox box = DialogSeam::Boxes()[0];
        QCOMPARE(box.caption, QString("Warning"));
        QCOMPARE(box.text, WarningText);
        QCOMPARE(box.icon, BoxIcon::Information);
        QCOMPARE(box.buttons, (QList<int> { IDYES, IDNO }));
        QCOMPARE(ShownSize(form->IS2), QSize(8, 4));
        QCOMPARE(form->TPC->Value(), 150);

        DialogSeam::QueueAnswer(IDYES);
        // Answered Yes, 200% of 40 x 20 gives 80 x 40.
        form->TPC->SetValue(200);
        QTRY_COMPARE(ShownSize(form->IS2), QSize(80, 40));

        // 0 and below do nothing; 1 to 100 remake without asking.
        form->TPC->SetValue(0);
        // Waiting past the pause timer proves 0 was ignored, not merely still pending.
        QTest::qWait(form->TPCTimer->interval() + 100);
        QCOMPARE(ShownSize(form->IS2), QSize(80, 40));
        form->TPC->SetValue(50);
        // 50% gives 20 x 10 without a third box.
        QTRY_COMPARE(ShownSize(form->IS2), QSize(20, 10));
        QCOMPARE(DialogSeam::Boxes().size(), 2);

        // Save acts on a change still waiting for the pause.
        form->TPC->SetValue(25);
        form->EdDest->setText(folder + "/out");
        // Triggered before the pause ends, the save still uses 25%: 40 x 20 gives 10 x 5, written
        // as JPEG since no type is chosen.
        form->ActSave->trigger();
        QCOMPARE(PictureSizeOf(folder + "/out/th20_p.jpg"), QSize(10, 5));
    }

    void rotationTurnsPictureAndThumbnail()
    {
        ScopedDialogSeam seam;
        const QString folder = m_env.makeFolder("rotate");
        QVERIFY(WriteTestPicture(folder + "/p.png", 100, 50, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenPicture(folder + "/p.png"));
        form->ActRot90->trigger();
        QCOMPARE(ShownSize(form->IS1), QSize(50, 100));
        // The turned 50 x 100 picture at 20% gives 10 x 20.
        QCOMPARE(ShownSize(form->IS2), QSize(10, 20));
        QCOMPARE(form->CG1->Progress(), 100);
        form->ActRot180->trigger();
        // Turns add up: 90 then 180 keeps 50 x 100, and a further 270 makes 360, back to 100 x 50.
        QCOMPARE(ShownSize(form->IS1), QSize(50, 100));
        form->ActRot270->trigger();
        QCOMPARE(ShownSize(form->IS1), QSize(100, 50));
        // The file itself is untouched.
        QCOMPARE(PictureSizeOf(folder + "/p.png"), QSize(100, 50));
    }

    void browseButtonsFillTheFolderBoxes()
    {
        ScopedDialogSeam seam;
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        DialogSeam::QueueFileName("/pics/2004");
        form->SpeedSourceBrowse->click();
        QCOMPARE(form->EdSource->text(), QString("/pics/2004"));
        // Browsing a source puts its "thumbs" folder into the destination.
        QCOMPARE(form->EdDest->text(), QString("/pics/2004/thumbs"));
        DialogSeam::QueueFileName("/web/out");
        form->SpeedDestBrowse->click();
        QCOMPARE(form->EdDest->text(), QString("/web/out"));
        DialogSeam::QueueFileName("/pics/2005");
        form->SpeedSourceBrowse->click();
        QCOMPARE(form->EdSource->text(), QString("/pics/2005"));
        // Once the destination was browsed to by hand, a new source leaves it alone.
        QCOMPARE(form->EdDest->text(), QString("/web/out"));
        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        // Each browse dialog starts at its box's current text: the destination then held
        // "/pics/2004/thumbs", the source "/pics/2004".
        QCOMPARE(dialogs[1].initialFolder, QString("/pics/2004/thumbs"));
        QCOMPARE(dialogs[2].initialFolder, QString("/pics/2004"));
    }

    void settingsAreKeptBetweenRuns()
    {
        ScopedDialogSeam seam;
        {
            TestToolHost host;
            auto form = ShownThumbWindow(host);
            form->EdSource->setText("/pics");
            form->EdDest->setText("/pics/small");
            form->CBSave->setCurrentIndex(6);
            form->EdPrefix->setText("mini");
            form->TPC->SetValue(35);
            form->CBInclude->setChecked(false);
            form->ActClose->trigger();
            // A tool window of the launcher is only minimised.
            QVERIFY(form->isMinimized());
        }
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKeyReadOnly("\\software\\quorbin\\morvell\\thumb"));
        // The save type and the check box are stored as text: "6" for the index, "0" for
        // unchecked.
        QCOMPARE(registry.ReadString("Save type"), QString("6"));
        QCOMPARE(registry.ReadString("Include"), QString("0"));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QCOMPARE(form->EdSource->text(), QString("/pics"));
        QCOMPARE(form->EdDest->text(), QString("/pics/small"));
        QCOMPARE(form->CBSave->currentIndex(), 6);
        QCOMPARE(form->EdPrefix->text(), QString("mini"));
        QCOMPARE(form->TPC->Value(), 35);
        QVERIFY(!form->CBInclude->isChecked());
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void helpOpensTheThumbnailTopic()
    {
        ScopedDialogSeam seam;
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        form->HelpCommand();
        // The help pages ship beside the programs, and so beside the test.
        QVERIFY(DialogSeam::Boxes().isEmpty());
        // Help opens the thumbnail topic as a local file URL inside morvell.chm in the program
        // folder, and shows no box.
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(ProgramFolder() + "morvell.chm/thumbnail.htm") });
    }

private:
    TestEnvironment m_env;
};

MORVELL_TEST_MAIN(TestThumbsWindow)
#include "test_thumbs_window.moc"
