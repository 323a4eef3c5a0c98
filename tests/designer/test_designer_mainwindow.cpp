// The designer's main window: start-up with and without a show file, the
// wizard's hold on the commands, the settings written at close, the two
// panes' layout, the message hub and the commands New, Open, Save, Change
// folder, Exit and Help.
#include "browserform.h"
#include "browserpanels.h"
#include "designermessages.h"
#include "designerwindow.h"
#include "dialogs.h"
#include "gauge.h"
#include "hostilefiles.h"
#include "imagescrollbox.h"
#include "inifile.h"
#include "modaldriver.h"
#include "panelayout.h"
#include "paths.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "sourcepicturemodel.h"
#include "spinedit.h"
#include "testenv.h"
#include "windowbus.h"
#include "wizardform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {
QString StoredValue(const QString& name)
{
    return DesignerKey(false).ReadString(QString(), name, "<missing>");
}

bool MenusEnabled(const TDesignerWindow& form)
{
    for (const QMenu* menu : { form.File1, form.Show1, form.Options1, form.Help1 })
        if (!menu->menuAction()->isEnabled())
            return false;
    return true;
}

bool ShowCommandsEnabled(const TDesignerWindow& form)
{
    // View current show stays hidden, and a hidden action is never enabled.
    for (const QAction* action :
        { form.ActSave, form.ActExport, form.ActExportTest, form.ActTest, form.ActScreen, form.ActChangeFolder })
        if (!action->isEnabled())
            return false;
    return true;
}

void Post(quint32 message, qint64 wParam = 0)
{
    QVERIFY(PostMessage(FindWindow(QLatin1String(DesignerCaption)), message, wParam, 0));
}

// The designer with its panes made from a stored folder of three pictures.
std::unique_ptr<TDesignerWindow> StartWithPanes(const ScratchFolder& scratch, bool leftHand = false)
{
    StoreReturningUser(MakePictureFolder(scratch), leftHand);
    auto form = StartDesigner();
    form->ActNew->trigger();
    return form;
}

// Stands for a desktop that never activates a new window: the window's
// activation events are swallowed.
class NoActivation : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
};

// A show file as the designer writes it on Windows: backslash paths of a
// folder that does not exist here.
QString WriteWindowsShowFile(const QString& path, const QStringList& names)
{
    QByteArray text;
    for (const QString& name : names)
        text += "[" + name.toUtf8() + "]\r\nSourcePic=C:\\My Pictures\\Holiday\\" + name.toUtf8()
            + "\r\nTransition=3\r\nTransition speed=20\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// A window standing for the launcher that records what reaches it.
class FakeLauncher {
public:
    FakeLauncher()
    {
        widget.setWindowTitle(QLatin1String(LauncherCaption));
        WindowBus::Attach(&widget)->SetMessageHandler([this](const WindowMessage& message) -> std::optional<qint64> {
            received.append(message.Message);
            return 0;
        });
    }
    QWidget widget;
    QList<quint32> received;
};
} // namespace

class TestDesignerMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { BeginWindowTest(); }
    void cleanup() { EndWindowTest(); }

    void windowCarriesCaptionCommandsAndShortcuts()
    {
        auto form = StartDesigner();
        QCOMPARE(form->windowTitle(), QStringLiteral("Create slide show"));
        QCOMPARE(form->size(), QSize(697, 519));
        QCOMPARE(form->ActExport->text(), QStringLiteral("&Build show"));
        QCOMPARE(form->ActCDExecute->text(), QStringLiteral("&Create  CD"));
        QCOMPARE(form->ActChangeFolder->toolTip(), QStringLiteral("Change source folder"));
        QCOMPARE(form->ActScreen->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
        QCOMPARE(form->ActExportTest->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QVERIFY(!form->ActView->isVisible());
        QVERIFY(form->ToolCreate->findChild<QToolButton*>("ToolExit"));
        QCOMPARE(form->ToolCreate->height(), 29);
        QCOMPARE(form->SB1->height(), 20);
        QVERIFY(!form->CG1->isVisible());
    }

    void startWithShowFileLoadsItWithoutWizard()
    {
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch);
        const QString show = WriteShowFile(scratch.file("two.ssh"), { pics + "/a.bmp", pics + "/c.bmp" });
        auto form = StartDesigner(show);
        QVERIFY(!form->Wizard()->isVisible());
        QVERIFY(form->Browser());
        QCOMPARE(form->Browser()->Pictures()->rowCount(), 3);
        QCOMPARE(form->Editor()->FrameCount(), 3); // two pictures and the trailing frame
        QCOMPARE(form->Editor()->Frame(1)->Name(), QStringLiteral("c.bmp"));
        // The show's folder is stored at once.
        QCOMPARE(StoredValue("Picture Directory"), pics + "/");
        QVERIFY(ShowCommandsEnabled(*form));
        QVERIFY(!form->ActCDExecute->isEnabled());
        QVERIFY(form->ToolCreate->isEnabled());
        // One progress message per section reached the gauge.
        QTRY_COMPARE(form->CG1->Progress(), 2);
        QVERIFY(!form->CG1->isVisible());
        QCOMPARE(form->SB1->currentMessage(), QString());
    }

    void startWithoutShowFile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("wizard");
        QTest::newRow("nothing stored") << "" << true;
        QTest::newRow("wizard on") << "1" << true;
        QTest::newRow("wizard off") << "0" << false;
    }
    void startWithoutShowFile()
    {
        QFETCH(QString, stored);
        QFETCH(bool, wizard);
        if (!stored.isEmpty())
            QVERIFY(DesignerKey().WriteString("", "Show wizard", stored));
        auto form = StartDesigner();
        QTRY_COMPARE(form->Wizard()->isVisible(), wizard);
        QCOMPARE(form->Wizard()->CBShowWizard->isChecked(), wizard);
        QCOMPARE(form->ToolCreate->isEnabled(), !wizard);
        QCOMPARE(MenusEnabled(*form), !wizard);
        QVERIFY(!form->Browser());
        QVERIFY(!ShowCommandsEnabled(*form));
        QVERIFY(form->ActNew->isEnabled() && form->ActOpen->isEnabled() && form->ActHelp->isEnabled());
        if (wizard) {
            // Closing the wizard tells the main window, which gives the commands back.
            form->Wizard()->ButCancel->click();
            QTRY_VERIFY(form->ToolCreate->isEnabled());
            QVERIFY(MenusEnabled(*form));
        }
    }

    // On a desktop that does not activate new windows the road runs once the
    // window is shown: the command-line show is read, or the wizard comes up.
    void startupRoadRunsWithoutActivation_data()
    {
        QTest::addColumn<bool>("withShow");
        QTest::newRow("show on the command line") << true;
        QTest::newRow("wizard") << false;
    }
    void startupRoadRunsWithoutActivation()
    {
        QFETCH(bool, withShow);
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch);
        const QString show
            = withShow ? WriteShowFile(scratch.file("two.ssh"), { pics + "/a.bmp", pics + "/c.bmp" }) : QString();
        TDesignerWindow form(show);
        NoActivation noActivation;
        form.installEventFilter(&noActivation);
        form.show();
        QTRY_VERIFY(form.StartupRoadRun());
        if (withShow) {
            QVERIFY(form.Editor());
            QCOMPARE(form.Editor()->FrameCount(), 3);
            QCOMPARE(form.SB1->currentMessage(), QString());
        } else {
            QTRY_VERIFY(form.Wizard()->isVisible());
        }
    }

    // A close before the road has read the settings leaves them as stored.
    void closeBeforeStartupRoadKeepsStoredSettings()
    {
        QVERIFY(DesignerKey().WriteString("", "Picture Directory", "/home/someone/Pictures/2004"));
        QVERIFY(DesignerKey().WriteBool("", "Show wizard", false));
        {
            TDesignerWindow form;
            NoActivation noActivation;
            form.installEventFilter(&noActivation);
            form.show();
            QVERIFY(form.close());
            QVERIFY(!form.StartupRoadRun());
            QCoreApplication::processEvents(); // the road queued at the show comes and goes
            QVERIFY(!form.StartupRoadRun());
        }
        QCOMPARE(StoredValue("Picture Directory"), QStringLiteral("/home/someone/Pictures/2004"));
        QCOMPARE(StoredValue("Show wizard"), QStringLiteral("0"));
    }

    // A show made on Windows, copied here with its pictures beside it.
    void showMadeOnWindowsOpensFromItsOwnFolder()
    {
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch, "holiday");
        const QString show = WriteWindowsShowFile(pics + "/holiday.ssh", { "a.bmp", "c.bmp" });
        auto form = StartDesigner(show);
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(form->Browser());
        QCOMPARE(form->Browser()->Pictures()->rowCount(), 3);
        QCOMPARE(form->Editor()->FrameCount(), 3);
        QCOMPARE(QDir(form->PictureFolder()).canonicalPath(), QDir(pics).canonicalPath());
        QCOMPARE(QDir(StoredValue("Picture Directory")).canonicalPath(), QDir(pics).canonicalPath());
        QVERIFY(ShowCommandsEnabled(*form));
    }

    // A stored folder that is not on this machine leads to the folder dialog.
    void newWithStoredFolderGoneAsksForFolder()
    {
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch);
        StoreReturningUser("C:/My Pictures/Holiday/");
        auto form = StartDesigner();
        DialogSeam::QueueFileName(pics);
        form->ActNew->trigger();
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].kind, ShownDialog::Folder);
        QCOMPARE(DialogSeam::Dialogs()[0].title, QStringLiteral("Select source folder containing pictures"));
        QVERIFY(QFileInfo(DialogSeam::Dialogs()[0].startFolder).isDir());
        QCOMPARE(form->PictureFolder(), pics);
        QVERIFY(form->Browser());
        QVERIFY(ShowCommandsEnabled(*form));
    }

    void panesMadeWhileWizardRunsWaitForIt()
    {
        ScratchFolder scratch;
        QVERIFY(DesignerKey().WriteString("", "Picture Directory", MakePictureFolder(scratch)));
        auto form = StartDesigner();
        QTRY_VERIFY(form->Wizard()->isVisible());
        form->Wizard()->ButNew->click();
        QVERIFY(form->Browser() && form->Editor());
        QVERIFY(!form->Browser()->isEnabled());
        QVERIFY(!form->Editor()->isEnabled());
        QVERIFY(form->Wizard()->close());
        QTRY_VERIFY(form->Browser()->isEnabled());
        QVERIFY(form->Editor()->isEnabled());
        QVERIFY(form->ToolCreate->isEnabled());
    }

    void showFileWithFolderOfflineMakesNoPanes()
    {
        ScratchFolder scratch;
        const QString show = WriteShowFile(scratch.file("gone.ssh"), { scratch.path() + "/missing/a.jpg" });
        auto form = StartDesigner(show);
        QVERIFY(!form->Browser() && !form->Editor());
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text,
            QStringLiteral("The source folder referred to in this file does not appear to be online.\n\n"
                           "Perhaps you have removed the disk ?"));
        QVERIFY(!ShowCommandsEnabled(*form));
        QVERIFY(!form->CG1->isVisible());
    }

    void unreadableShowFileIsReportedAndChangesNothing()
    {
        ScratchFolder scratch;
        const QString missing = scratch.file("missing.ssh");
        auto form = StartDesigner(missing);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains(missing));
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
        QVERIFY(!form->Browser());
        QCOMPARE(form->SB1->currentMessage(), QStringLiteral("Loading"));
        QCOMPARE(StoredValue("Picture Directory"), QStringLiteral("<missing>"));
    }

    void playerStateKeyDeletedAtStart()
    {
        QVERIFY(TRegIniFile("\\Software\\Quorbin\\plaviso").WriteInteger("", "Delay", 7));
        auto form = StartDesigner();
        QVERIFY(!TRegistry(HKEY_CURRENT_USER).KeyExists("\\Software\\Quorbin\\plaviso"));
    }

    void everyCloseWritesFolderAndWizardBox_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("menu Exit") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("launcher's WM_CLOSE") << 2;
    }
    void everyCloseWritesFolderAndWizardBox()
    {
        QFETCH(int, way);
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Wizard()->CBShowWizard->setChecked(true);
        QSignalSpy closed(form.get(), &TDesignerWindow::Closed);
        if (way == 0)
            form->Exit1->trigger();
        else if (way == 1)
            QVERIFY(form->close());
        else
            QVERIFY(SendMessage(FindWindow(QLatin1String(DesignerCaption)), WM_CLOSE, 0, 0).has_value());
        QCOMPARE(closed.size(), 1);
        QVERIFY(!form->isVisible());
        // Without a show there is nothing to ask about.
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QCOMPARE(StoredValue("Picture Directory"), form->PictureFolder());
        QCOMPARE(StoredValue("Show wizard"), QStringLiteral("1"));
    }

    // Every way of closing asks before an unsaved show is lost, in the tool
    // bar's words: No keeps the designer (and tells a closing launcher so),
    // Yes closes it.
    void everyCloseAsksAboutAnUnsavedShow_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : { "tool bar Exit", "menu Exit", "close box", "launcher's WM_CLOSE" })
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void everyCloseAsksAboutAnUnsavedShow()
    {
        QFETCH(QString, way);
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        QVERIFY(form->HasUnsavedShow());
        QSignalSpy closed(form.get(), &TDesignerWindow::Closed);
        const auto closeThatWay = [&]() -> std::optional<qint64> {
            if (way == "tool bar Exit")
                QTest::mouseClick(form->ToolExit, Qt::LeftButton);
            else if (way == "menu Exit")
                form->Exit1->trigger();
            else if (way == "close box")
                form->windowHandle()->close();
            else
                return SendMessage(FindWindow(QLatin1String(DesignerCaption)), WM_CLOSE, 0, 0);
            return std::nullopt;
        };

        DialogSeam::QueueAnswer(mrNo);
        const std::optional<qint64> answer = closeThatWay();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Question);
        QCOMPARE(DialogSeam::Boxes()[0].text,
            QStringLiteral("This show has not been saved.\r\n\r\nAre you sure you wish to exit?"));
        QVERIFY(form->isVisible());
        QCOMPARE(closed.size(), 0);
        if (way == "launcher's WM_CLOSE")
            QCOMPARE(answer, std::optional<qint64>(CloseRefused));

        DialogSeam::QueueAnswer(mrYes);
        closeThatWay();
        QCOMPARE(DialogSeam::Boxes().size(), 2);
        QVERIFY(!form->isVisible());
        QCOMPARE(closed.size(), 1);
    }

    // The question as the user sees it, a real box: No is its default, so
    // Return keeps the designer and the typed caption (and tells a closing
    // launcher so); Yes still closes at once.
    void returnOnTheExitQuestionKeepsTheShow_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : { "tool bar Exit", "close box", "launcher's WM_CLOSE" })
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void returnOnTheExitQuestionKeepsTheShow()
    {
        QFETCH(QString, way);
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        QTableView* list = form->Browser()->SG1;
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(form->Editor()->FrameCount(), 2);
        TKest* frame = form->Editor()->Frame(0);
        QTest::keyClicks(frame->EdCaption, "Sunset");
        QSignalSpy closed(form.get(), &TDesignerWindow::Closed);
        const auto closeThatWay = [&]() -> std::optional<qint64> {
            if (way == "tool bar Exit")
                QTest::mouseClick(form->ToolExit, Qt::LeftButton);
            else if (way == "close box")
                form->windowHandle()->close();
            else
                return SendMessage(FindWindow(QLatin1String(DesignerCaption)), WM_CLOSE, 0, 0);
            return std::nullopt;
        };

        DialogSeam::Disable();
        bool noIsDefault = false;
        auto pressReturn = std::make_unique<ModalDriver>([&](QWidget& top) {
            auto* box = qobject_cast<QMessageBox*>(&top);
            QVERIFY(box);
            noIsDefault = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
            // The key goes where the keyboard is.
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused && focused->window() == box ? focused : box, Qt::Key_Return);
        });
        const std::optional<qint64> answer = closeThatWay();
        QCOMPARE(
            pressReturn->Seen, QStringList { "This show has not been saved.\r\n\r\nAre you sure you wish to exit?" });
        pressReturn.reset();
        QVERIFY(noIsDefault);
        QVERIFY(form->isVisible());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(frame->EdCaption->text(), QStringLiteral("Sunset"));
        if (way == "launcher's WM_CLOSE")
            QCOMPARE(answer, std::optional<qint64>(CloseRefused));

        ModalDriver pressYes([](QWidget& top) {
            if (auto* box = qobject_cast<QMessageBox*>(&top))
                ModalDriver::Press(*box, QMessageBox::Yes);
        });
        const std::optional<qint64> second = closeThatWay();
        QCOMPARE(pressYes.Seen.size(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(closed.size(), 1);
        if (way == "launcher's WM_CLOSE")
            QCOMPARE(second, std::optional<qint64>(CloseDone));
    }

    // Whatever the user changes in a frame of a saved show makes it unsaved
    // again: texts typed into the frame's boxes, the transition and speed
    // chosen with the keyboard, a picture edit from the frame's tool bar.
    // Saving again takes the change and the Exit closes without a question.
    void frameEditsMakeTheShowUnsaved_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char* edit :
            { "caption", "description", "name", "video file", "sound file", "transition", "speed", "picture" })
            QTest::newRow(edit) << QString::fromLatin1(edit);
    }
    void frameEditsMakeTheShowUnsaved()
    {
        QFETCH(QString, edit);
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->Editor()->PendingPictures(), 0, 30000);
        const QString show = scratch.file("show.ssh");
        DialogSeam::QueueFileName(show);
        form->ActSave->trigger();
        QVERIFY(form->Saved());

        TKest* frame = form->Editor()->Frame(1);
        if (edit == "caption")
            QTest::keyClicks(frame->EdCaption, "Sunset");
        else if (edit == "description")
            QTest::keyClicks(frame->MemDesc, "At the beach");
        else if (edit == "name")
            QTest::keyClicks(frame->EdName, "x");
        else if (edit == "video file")
            QTest::keyClicks(frame->EdVideo, "/videos/beach.mpg");
        else if (edit == "sound file")
            QTest::keyClicks(frame->EdSound, "/sounds/sea.wav");
        else if (edit == "transition")
            QTest::keyClick(frame->CBTrans, Qt::Key_Down);
        else if (edit == "speed")
            QTest::keyClick(frame->EdSpeed, Qt::Key_Up);
        else
            QTest::mouseClick(frame->ToolBar1->widgetForAction(frame->ToolRot90), Qt::LeftButton);
        QVERIFY(!form->Saved());

        DialogSeam::QueueAnswer(mrNo);
        QTest::mouseClick(form->ToolExit, Qt::LeftButton);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(form->isVisible());

        // Saved over its own file: no question beyond the dialog, none at Exit.
        DialogSeam::QueueFileName(show);
        form->ActSave->trigger();
        QVERIFY(form->Saved());
        QTest::mouseClick(form->ToolExit, Qt::LeftButton);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(!form->isVisible());
    }

    // A close that comes in while a show is being read into an empty
    // designer (the launcher closing) asks nothing: the show is its file's.
    void closeWhileAFreshShowIsReadAsksNothing()
    {
        ScratchFolder scratch;
        const QString pictures = MakePictureFolder(scratch);
        StoreReturningUser(pictures);
        const QString show = WriteShowFile(scratch.file("trip.ssh"), { pictures + "/a.bmp", pictures + "/b.bmp" });
        auto form = StartDesigner();
        bool closedMeanwhile = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (form->Editor() && form->Editor()->FrameCount() > 1 && form->isVisible())
                closedMeanwhile = form->close();
        });
        watch.start();
        form->OpenShowFile(show);
        watch.stop();
        QVERIFY(closedMeanwhile);
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // A show read into an empty designer is as saved as its file; the Save
    // and Open dialogs start in its folder, before it in the pictures'.
    void openedShowIsSavedAndDialogsStartInItsFolder()
    {
        ScratchFolder scratch;
        const QString pictures = MakePictureFolder(scratch);
        StoreReturningUser(pictures);
        const QString shows = scratch.folder("shows");
        const QString show = WriteShowFile(shows + "/trip.ssh", { pictures + "/a.bmp", pictures + "/b.bmp" });
        auto form = StartDesigner();
        form->ActNew->trigger();
        DialogSeam::QueueFileName(QString());
        form->ActOpen->trigger();
        QCOMPARE(DialogSeam::Dialogs().last().initialFolder, pictures);
        form.reset();

        auto opened = StartDesigner(show);
        QVERIFY(opened->Saved());
        QVERIFY(!opened->HasUnsavedShow());
        DialogSeam::QueueFileName(QString());
        opened->ActSave->trigger();
        QCOMPARE(DialogSeam::Dialogs().last().kind, ShownDialog::Save);
        QCOMPARE(DialogSeam::Dialogs().last().initialFolder, shows);
        QTest::keyClicks(opened->Editor()->Frame(0)->EdCaption, "Day one");
        QVERIFY(opened->HasUnsavedShow());
    }

    void saveWritesShowAndResetsGauge()
    {
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        const QString file = scratch.file("mine");
        DialogSeam::QueueFileName(file);
        form->ActSave->trigger();
        const ShownDialog dialog = DialogSeam::Dialogs().last();
        QCOMPARE(dialog.kind, ShownDialog::Save);
        QCOMPARE(dialog.filters, QStringList({ "Slide show files (*.ssh)" }));
        QCOMPARE(TMemIniFile(file + ".ssh").ReadSections(), QStringList({ "a.bmp", "b.bmp", "c.bmp" }));
        QVERIFY(form->Saved());
        QVERIFY(!form->CG1->isVisible());
        QCOMPARE(form->SB1->currentMessage(), QString());

        // A picture chosen afterwards makes the show unsaved again.
        form->ChoosePicture();
        QVERIFY(!form->Saved());
    }

    void failedSaveLeavesShowUnsaved()
    {
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        DialogSeam::QueueFileName(scratch.file("no/such/folder/show.ssh"));
        form->ActSave->trigger();
        QVERIFY(!form->Saved());
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(!form->CG1->isVisible());
    }

    // Both panes and the thumbnail are laid out for the window's real size:
    // from the first size on, after every resize (the launcher docking the
    // window, the user), with the show opened from the command line or made
    // with New. The show pane never covers the list's Name and Date columns,
    // and the thumbnail is a picture above its name, not a speck under it.
    void panesFitTheWindowAtEverySize_data()
    {
        QTest::addColumn<bool>("leftHand");
        QTest::addColumn<bool>("fromShowFile");
        QTest::newRow("right hand, show file") << false << true;
        QTest::newRow("left hand, show file") << true << true;
        QTest::newRow("right hand, New") << false << false;
    }
    void panesFitTheWindowAtEverySize()
    {
        QFETCH(bool, leftHand);
        QFETCH(bool, fromShowFile);
        ScratchFolder scratch;
        const QString pics = scratch.folder("pics");
        QStringList pictures;
        for (const char* name : { "a.bmp", "b.bmp", "c.bmp", "d.bmp" }) {
            MakePicture(pics + u'/' + name, 400, 300);
            pictures.append(pics + u'/' + name);
        }
        StoreReturningUser(pics, leftHand);
        std::unique_ptr<TDesignerWindow> form;
        if (fromShowFile) {
            form = StartDesigner(WriteShowFile(scratch.file("show.ssh"), pictures));
        } else {
            form = StartDesigner();
            form->ActNew->trigger();
            form->Browser()->Addallpictures1->trigger();
        }
        TPictureBrowser* browser = form->Browser();
        TShowEditor* editor = form->Editor();
        QVERIFY(browser && editor);
        QCOMPARE(form->size(), QSize(697, 519));
        // At first the editor is a whole number of frames high.
        QCOMPARE(editor->contentsRect().height() % editor->FrameHeight(), 0);

        const auto check = [&](const QSize& size, bool fullHeight) {
            const QString where = QStringLiteral("at %1 x %2").arg(size.width()).arg(size.height());
            const int clientWidth = form->MdiClient->width();
            const int available = form->height() - form->menuBar()->height() - (29 + 20 + 10);
            const TPanePlan plan = PlanPanes(clientWidth, leftHand, editor->Frame(0)->width() + 30);
            QCOMPARE(browser->geometry(), QRect(plan.Browser.Left, 0, plan.Browser.Width, available));
            QCOMPARE(editor->x(), plan.Editor.Left);
            QCOMPARE(editor->width(), plan.Editor.Width);
            if (fullHeight)
                QCOMPARE(editor->height(), available);
            QVERIFY2(!browser->geometry().intersects(editor->geometry()), qPrintable(where));
            QVERIFY2(std::max(browser->geometry().right(), editor->geometry().right()) < clientWidth - 20 + 1,
                qPrintable(where));
            // The list's Name and Date columns stand whole inside the pane,
            // and the show pane covers neither.
            for (const QWidget* header :
                { static_cast<QWidget*>(browser->PanName), static_cast<QWidget*>(browser->PanDate) }) {
                const QRect inClient(header->mapTo(form->MdiClient->viewport(), QPoint(0, 0)), header->size());
                QVERIFY2(header->isVisible() && header->width() > 20, qPrintable(where));
                QVERIFY2(browser->geometry().contains(inClient), qPrintable(where));
                QVERIFY2(!editor->geometry().intersects(inClient), qPrintable(where));
            }
            // The thumbnail panel takes a good part of the pane, and the
            // picture stands above its name.
            QVERIFY2(browser->PanIS1->height() * 3 >= browser->height(), qPrintable(where));
            QTRY_VERIFY2(browser->IS1->isVisible(), qPrintable(where));
            QVERIFY2(browser->IS1->height() * 2 >= browser->PanIS1->height() - 60, qPrintable(where));
            QVERIFY2(!browser->IS1->geometry().intersects(browser->PanThumbName->geometry()), qPrintable(where));
        };
        check(form->size(), false);
        const QList<QSize> sizes = { QSize(1213, 961), QSize(800, 600), QSize(697, 519), QSize(1600, 1000) };
        for (const QSize& size : sizes) {
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            QTest::qWait(10);
            check(size, true);
        }
        // The launcher's layout message lays them out the same.
        Post(WM_DOCK_LAYOUT);
        QTest::qWait(20);
        check(form->size(), true);
    }

    // An opened show stands at its first picture, not scrolled down to the
    // empty frame behind its last one; a show appended by Open stands at its
    // own first picture.
    void openedShowStandsAtItsFirstPicture()
    {
        ScratchFolder scratch;
        const QString pics = scratch.folder("pics");
        QStringList pictures;
        for (int i = 0; i < 12; ++i) {
            pictures.append(pics + QStringLiteral("/p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
            MakePicture(pictures.last());
        }
        const QString show = WriteShowFile(scratch.file("long.ssh"), pictures);
        auto form = StartDesigner(show);
        TShowEditor* editor = form->Editor();
        QCOMPARE(editor->FrameCount(), 13);
        QScrollBar* bar = editor->ScrollBox1->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTest::qWait(50);
        QCOMPARE(bar->value(), 0);
        const QRect first(
            editor->Frame(0)->mapTo(editor->ScrollBox1->viewport(), QPoint(0, 0)), editor->Frame(0)->size());
        QVERIFY2(editor->ScrollBox1->viewport()->rect().contains(first.topLeft()),
            qPrintable(QStringLiteral("%1,%2 in %3x%4")
                           .arg(first.x())
                           .arg(first.y())
                           .arg(editor->ScrollBox1->viewport()->width())
                           .arg(editor->ScrollBox1->viewport()->height())));

        DialogSeam::QueueFileName(show);
        DialogSeam::QueueAnswer(mrYes);
        form->ActOpen->trigger();
        QCOMPARE(editor->FrameCount(), 25);
        QTest::qWait(50);
        QCOMPARE(bar->value(), editor->Frame(12)->y());
    }

    // Ctrl+S on a show opened from a file: the save dialog, opened on that
    // file, is the one question. Saving over another show asks once more.
    void saveAsksOneQuestion_data()
    {
        QTest::addColumn<bool>("ownFile");
        QTest::newRow("its own file") << true;
        QTest::newRow("another show") << false;
    }
    void saveAsksOneQuestion()
    {
        QFETCH(bool, ownFile);
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch);
        const QString show = WriteShowFile(scratch.file("trip.ssh"), { pics + "/a.bmp", pics + "/b.bmp" });
        const QString other = WriteShowFile(scratch.file("other.ssh"), { pics + "/c.bmp" });
        auto form = StartDesigner(show);
        QTest::keyClicks(form->Editor()->Frame(0)->EdCaption, "Day one");

        // The real dialogs from here on.
        DialogSeam::Disable();
        int fileDialogs = 0;
        QStringList boxes;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (dialog->property("answered").toBool())
                    return;
                dialog->setProperty("answered", true);
                ++fileDialogs;
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(name);
                QCOMPARE(name->text(), QStringLiteral("trip.ssh"));
                if (!ownFile) {
                    name->selectAll();
                    QTest::keyClicks(name, "other.ssh");
                }
                // From a timer of its own, so this one still answers the boxes the key brings.
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->text());
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
            }
        });
        answer.start();
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        answer.stop();

        QCOMPARE(fileDialogs, 1);
        if (ownFile) {
            QCOMPARE(boxes, QStringList());
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().contains("already exists"), qPrintable(boxes.first()));
        }
        const QString saved = ownFile ? show : other;
        QCOMPARE(TMemIniFile(saved).ReadString("a.bmp", "Caption", QString()), QStringLiteral("Day one"));
        QVERIFY(form->Saved());
        QCOMPARE(form->ShowFile(), saved);
    }

    // Pictures whose names differ only in case (a.jpg, A.JPG, a.JPG), each
    // with its caption typed into its frame: the frames' names differ in
    // more than case, so the show file, whose sections ignore case, keeps a
    // section for each. Saved with Ctrl+S and opened again with Ctrl+O in a
    // new designer, through the real dialogs, every frame comes back with its
    // own name, picture and caption.
    void namesDifferingInCaseKeepTheirOwnSections()
    {
        ScratchFolder scratch;
        const QString pics = scratch.folder("pics");
        const QMap<QString, QRgb> colours { { "a.jpg", qRgb(220, 30, 30) }, { "A.JPG", qRgb(30, 220, 30) },
            { "a.JPG", qRgb(30, 30, 220) } };
        for (auto picture = colours.cbegin(); picture != colours.cend(); ++picture)
            MakePicture(pics + "/" + picture.key(), 60, 40, picture.value());
        StoreReturningUser(pics);
        auto form = StartDesigner();
        form->ActNew->trigger();
        form->Browser()->Addallpictures1->trigger();
        TShowEditor* editor = form->Editor();
        QCOMPARE(editor->FrameCount(), 4);
        QStringList names;
        QStringList sources;
        for (int slot = 0; slot < 3; ++slot) {
            TKest* frame = editor->Frame(slot);
            names << frame->Name();
            sources << frame->SourcePath;
            QTest::keyClicks(frame->EdCaption, "Caption of " + QFileInfo(frame->SourcePath).fileName());
        }
        QCOMPARE(QSet<QString>({ names[0].toLower(), names[1].toLower(), names[2].toLower() }).size(), 3);
        QCOMPARE(names[0], QFileInfo(sources[0]).fileName());
        const QString show = scratch.file("case.ssh");

        // Types the show's path into the real file dialog and presses Return.
        const auto typePath = [&show](QWidget& top) {
            auto* dialog = qobject_cast<QFileDialog*>(&top);
            QVERIFY(dialog);
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            edit->selectAll();
            QTest::keyClicks(edit, show);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        DialogSeam::Disable();
        {
            ModalDriver save(typePath);
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(save.Seen, QStringList { "file dialog" });
        }
        QVERIFY(form->Saved());
        QCOMPARE(TMemIniFile(show).ReadSections(), names);
        QVERIFY(form->close());
        form.reset();

        auto opened = StartDesigner();
        {
            ModalDriver open(typePath);
            QTest::keyClick(opened.get(), Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(open.Seen, QStringList { "file dialog" });
        }
        TShowEditor* reread = opened->Editor();
        QVERIFY(reread);
        QCOMPARE(reread->FrameCount(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(reread->PendingPictures(), 0, 30000);
        for (int slot = 0; slot < 3; ++slot) {
            const TKest* frame = reread->Frame(slot);
            const QString file = QFileInfo(sources[slot]).fileName();
            QCOMPARE(frame->Name(), names[slot]);
            QCOMPARE(frame->SourcePath, sources[slot]);
            QCOMPARE(frame->EdCaption->text(), "Caption of " + file);
            const QImage shown = frame->ShownPicture().ToQImage();
            const QRgb pixel = shown.pixel(shown.width() / 2, shown.height() / 2);
            const QRgb expected = colours.value(file);
            QVERIFY2(std::abs(qRed(pixel) - qRed(expected)) + std::abs(qGreen(pixel) - qGreen(expected))
                        + std::abs(qBlue(pixel) - qBlue(expected))
                    < 40,
                qPrintable(file + ": " + QColor(pixel).name()));
        }
    }

    void hubRoutesFrameMessagesToEditor()
    {
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        TShowEditor* editor = form->Editor();
        QCOMPARE(editor->FrameCount(), 4);

        Post(DM_ADD_FRAME);
        QTRY_COMPARE(editor->FrameCount(), 5);

        Post(DM_MOVE_FRAME_DOWN, 0); // a.bmp changes places with b.bmp
        QTRY_COMPARE(editor->Frame(1)->Name(), QStringLiteral("a.bmp"));
        QCOMPARE(editor->Frame(0)->Name(), QStringLiteral("b.bmp"));
        // The frame number travels with the content.
        Post(DM_MOVE_FRAME_UP, 0);
        QTRY_COMPARE(editor->Frame(0)->Name(), QStringLiteral("a.bmp"));

        Post(DM_DELETE_FRAME, 2);
        QTRY_VERIFY(editor->Frame(2)->Deleted);
        QVERIFY(!editor->Frame(0)->Deleted);

        // The launcher's notice changes nothing.
        const QRect before = editor->geometry();
        Post(WM_DOCK_NOTIFY);
        QTest::qWait(20);
        QCOMPARE(editor->geometry(), before);
        QCOMPARE(editor->FrameCount(), 5);
    }

    void hubAdvancesGauge()
    {
        auto form = StartDesigner();
        form->CG1->SetMaxValue(10);
        Post(DM_PROGRESS);
        Post(DM_PROGRESS);
        QTRY_COMPARE(form->CG1->Progress(), 2);
    }

    void frameMessagesWaitWhileLongCommandRuns()
    {
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        {
            TDesignerWindow::LongCommand busy(form.get());
            QVERIFY(!form->ActOpen->isEnabled() && !form->ActNew->isEnabled() && !form->ActSave->isEnabled());
            QVERIFY(!form->ActChangeFolder->isEnabled() && !form->Browser()->Addallpictures1->isEnabled());
            // Adding by double-click waits as well.
            form->Browser()->SG1DblClick();
            QCOMPARE(form->Editor()->FrameCount(), 4);
            Post(DM_DELETE_FRAME, 0);
            QTest::qWait(30);
            QVERIFY(!form->Editor()->Frame(0)->Deleted);
        }
        QVERIFY(form->Editor()->Frame(0)->Deleted);
        QVERIFY(form->ActSave->isEnabled() && form->Browser()->Addallpictures1->isEnabled());
    }

    void activationAndResizeAskLauncherToPlaceDesigner()
    {
        FakeLauncher launcher;
        auto form = StartDesigner();
        QTRY_VERIFY(launcher.received.contains(WM_DOCK_REQUEST));
        launcher.received.clear();
        form->resize(800, 600);
        QTRY_VERIFY(!launcher.received.isEmpty());
        QCOMPARE(launcher.received.count(WM_DOCK_REQUEST), launcher.received.size());
    }

    void newUsesStoredFolderWithoutDialog()
    {
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        QVERIFY(DialogSeam::Dialogs().isEmpty());
        QCOMPARE(form->Browser()->Pictures()->rowCount(), 3);
        QCOMPARE(form->Editor()->FrameCount(), 1);
        QVERIFY(ShowCommandsEnabled(*form));
    }

    void newAsksForFolderWhenNoneStored()
    {
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch);
        QVERIFY(DesignerKey().WriteBool("", "Show wizard", false));
        auto form = StartDesigner();
        DialogSeam::QueueFileName(pics);
        form->ActNew->trigger();
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].title, QStringLiteral("Select source folder containing pictures"));
        QCOMPARE(form->PictureFolder(), pics);
        QVERIFY(form->Browser());
    }

    void newWithoutPicturesMakesNoPanes_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("folder dialog cancelled") << true;
        QTest::newRow("folder without pictures") << false;
    }
    void newWithoutPicturesMakesNoPanes()
    {
        QFETCH(bool, cancel);
        ScratchFolder scratch;
        const QString empty = scratch.folder("empty");
        MakeFile(empty + "/notes.txt", 5);
        QVERIFY(DesignerKey().WriteBool("", "Show wizard", false));
        auto form = StartDesigner();
        DialogSeam::QueueFileName(cancel ? QString() : empty);
        form->ActNew->trigger();
        QVERIFY(!form->Browser() && !form->Editor());
        QVERIFY(!ShowCommandsEnabled(*form));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void secondNewAsksToRestart_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes closes") << int(mrYes);
        QTest::newRow("no keeps the show") << int(mrNo);
    }
    void secondNewAsksToRestart()
    {
        QFETCH(int, answer);
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        form->Browser()->Addallpictures1->trigger();
        DialogSeam::QueueAnswer(answer);
        DialogSeam::QueueAnswer(mrYes);
        form->ActNew->trigger();
        // Closing to restart asks about the unsaved show as every close does.
        QCOMPARE(DialogSeam::Boxes().size(), answer == mrYes ? 2 : 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(DialogSeam::Boxes()[0].text,
            QStringLiteral("You must restart the program before creating a new show.\n\nDo you wish to do this now ?"));
        if (answer == mrYes)
            QVERIFY(DialogSeam::Boxes()[1].text.startsWith(QStringLiteral("This show has not been saved.")));
        QCOMPARE(form->isVisible(), answer == mrNo);
        QCOMPARE(form->Editor()->FrameCount(), 4);
    }

    // A show file that is a pipe, a link to a device or far too large is
    // refused at once, opened from the menu or named on the command line,
    // with a box naming it and saying what it is; the window stays usable.
    void hostileShowFileIsRefusedAtOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<QString>("says");
        for (const bool commandLine : { false, true }) {
            const QByteArray how = commandLine ? "command line, " : "Open, ";
            QTest::newRow(how + "FIFO") << int(HostileKind::Fifo) << commandLine << "It is a pipe, not a file.";
            QTest::newRow(how + "link to /dev/zero")
                << int(HostileKind::ZeroLink) << commandLine << "It is a device, not a file.";
            QTest::newRow(how + "sparse 1 GB")
                << int(HostileKind::Sparse) << commandLine << "It is too large (1024 MB; at most 8 MB).";
        }
    }
    void hostileShowFileIsRefusedAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(bool, commandLine);
        QFETCH(QString, says);
        ScratchFolder scratch;
        StoreReturningUser(MakePictureFolder(scratch));
        const QString show = scratch.file("hostile.ssh");
        QVERIFY(MakeHostileFile(show, HostileKind(kind)));
        std::unique_ptr<TDesignerWindow> form;
        if (commandLine) {
            form = StartDesigner(show);
        } else {
            form = StartDesigner();
            DialogSeam::QueueFileName(show);
            if (form->Editor())
                DialogSeam::QueueAnswer(mrYes); // "This will append to the existing show."
            form->ActOpen->trigger();
        }
        QVERIFY(!DialogSeam::Boxes().isEmpty());
        QCOMPARE(DialogSeam::Boxes().last().text, QStringLiteral("Cannot open file \"%1\". %2").arg(show, says));
        QVERIFY(!form->Busy());
        QVERIFY(form->ActOpen->isEnabled());
        QVERIFY(!form->Editor() || form->Editor()->FrameCount() <= 1);
    }

    void secondOpenAppendsAfterConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("frames");
        QTest::newRow("yes appends") << int(mrYes) << 4;
        QTest::newRow("no keeps") << int(mrNo) << 3;
    }
    void secondOpenAppendsAfterConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(int, frames);
        ScratchFolder scratch;
        const QString pics = MakePictureFolder(scratch);
        auto form = StartDesigner(WriteShowFile(scratch.file("one.ssh"), { pics + "/a.bmp", pics + "/b.bmp" }));
        DialogSeam::QueueFileName(WriteShowFile(scratch.file("two.ssh"), { pics + "/c.bmp" }));
        DialogSeam::QueueAnswer(answer);
        form->ActOpen->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.startsWith("This will append to the existing show."));
        QCOMPARE(form->Editor()->FrameCount(), frames);
        if (answer == mrYes)
            QCOMPARE(form->Editor()->Frame(2)->Name(), QStringLiteral("c.bmp"));
    }

    void changeFolderListsNewFolderAndStoresItAtClose()
    {
        ScratchFolder scratch;
        auto form = StartWithPanes(scratch);
        const QString other = scratch.folder("other");
        MakePicture(other + "/z.bmp");
        DialogSeam::QueueFileName(other);
        form->ActChangeFolder->trigger();
        QCOMPARE(form->Browser()->Pictures()->rowCount(), 1);
        QCOMPARE(form->Browser()->CurrentPicture(), other + "/z.bmp");
        form->Exit1->trigger();
        QCOMPARE(StoredValue("Picture Directory"), other);
    }

    void helpOpensWhatYouCanDoTopic()
    {
        auto form = StartDesigner();
        form->ActHelp->trigger();
        // The suite's help pages ship beside the programs.
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QCOMPARE(DialogSeam::OpenedUrls(),
            QList<QUrl> { QUrl::fromLocalFile(ProgramFolder() + "morvell.chm/what_you_can_do.htm") });
    }
};

MORVELL_TEST_MAIN(TestDesignerMainWindow)
#include "test_designer_mainwindow.moc"
