// The show commands through the real main window: Build show with its
// questions, the folders it refuses, the user's own pictures it only moves
// to the trash and the old show it replaces, Try auto show, Generate and test, starting a program and waiting
// for it, and Set as screen saver. The designer's folder is a small stand-in
// whose player is a script that notes each start.
#include "browserform.h"
#include "designersettings.h"
#include "designerwindow.h"
#include "dialogs.h"
#include "gauge.h"
#include "modaldriver.h"
#include "paths.h"
#include "picturefiles.h"
#include "pictureframe.h"
#include "picturetype.h"
#include "playerruntime.h"
#include "regstore.h"
#include "runtimefixture.h"
#include "saverhandover.h"
#include "saversettings.h"
#include "showeditor.h"
#include "showfolder.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace {
const QString PlayerScript = "#!/bin/sh\necho ran >> \"$(dirname \"$0\")/player-ran\"\n";

// The designer's folder: "forsshow" holding the player script, a setting
// file and a plugin in a subfolder, not yet marked complete; beside it a help
// folder and the picture-type library that the gathering adds.
QString MakeProgramFolder(const ScratchFolder& scratch)
{
    const QString program = scratch.folder("program");
    WriteScript(program + "/forsshow/plaviso", PlayerScript);
    WriteText(program + "/forsshow/qt.conf", "[Paths]\n");
    WriteText(program + "/forsshow/plugins/platforms/libqxcb.so", "plugin");
    WriteText(program + "/morvell/what_you_can_do.htm", "help");
    WriteText(program + "/" + PlayerRuntimeMarker(), "library");
    return program;
}

// The designer with a show of three pictures, building from the stand-in.
std::unique_ptr<TDesignerWindow> StartWithShow(const ScratchFolder& scratch)
{
    StoreReturningUser(MakePictureFolder(scratch));
    auto form = StartDesigner();
    form->SetProgramFolderPath(MakeProgramFolder(scratch));
    form->ActNew->trigger();
    if (form->Browser())
        form->Browser()->Addallpictures1->trigger();
    return form;
}

void Build(TDesignerWindow& form, const QString& outputFolder)
{
    DialogSeam::QueueFileName(outputFolder);
    form.ActExport->trigger();
}

QStringList Questions()
{
    QStringList texts;
    for (const ShownBox& box : DialogSeam::Boxes())
        if (box.caption == "Confirm")
            texts.append(box.text);
    return texts;
}

void PressReturn(QMessageBox& box)
{
    QTest::keyClick(&box, Qt::Key_Return);
}

// Yes where the box has it, else Return.
void PressYes(QMessageBox& box)
{
    if (box.button(QMessageBox::Yes))
        ModalDriver::Press(box, QMessageBox::Yes);
    else
        PressReturn(box);
}

// Build show as a person runs it: Ctrl+B, the folder typed into the real
// folder dialog and Return (with no folder, Return on the dialog as it
// opens), each box answered by `answer` (Return by default). Returns "file
// dialog" and the text of each box, in order, as the designer gave it;
// opened, when given, gets the folder the dialog opened in.
QStringList BuildThroughTheDialogs(TDesignerWindow& form, const QString& folder,
    const std::function<void(QMessageBox&)>& answer = PressReturn, QString* opened = nullptr)
{
    DialogSeam::Disable();
    ModalDriver driver([&](QWidget& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            if (opened)
                *opened = files->directory().absolutePath();
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            if (folder.isEmpty()) {
                QTest::keyClick(files->focusWidget() ? files->focusWidget() : files, Qt::Key_Return);
                return;
            }
            name->clear();
            QTest::keyClicks(name, folder);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            answer(*box);
        }
    });
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    DialogSeam::Enable();
    // A box gives long runs of a path break chances (zero-width spaces).
    QStringList seen = driver.Seen;
    for (QString& text : seen)
        text.remove(QChar(0x200B));
    return seen;
}

// The files of the user's home trash, each with the path its entry records.
QMap<QString, QString> HomeTrash()
{
    QMap<QString, QString> entries;
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    for (const QString& name : QDir(trash + "/files").entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray info = ReadBytes(trash + "/info/" + name + ".trashinfo");
        const qsizetype at = info.indexOf("Path=");
        entries.insert(name, at < 0 ? QString() : QUrl::fromPercentEncoding(info.mid(at + 5).split('\n').first()));
    }
    return entries;
}

// Every file and folder below a folder, hidden ones too, links not
// followed: relative path to what the file holds ("<folder>" for a folder).
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        contents.insert(QDir(folder).relativeFilePath(entry.filePath()),
            entry.isDir() && !entry.isSymLink() ? QByteArray("<folder>") : ReadBytes(entry.filePath()));
    }
    return contents;
}

// Removes a folder of the test's home when the test ends, passed or failed.
struct RemovedAtEnd {
    QString folder;
    ~RemovedAtEnd() { QDir(folder).removeRecursively(); }
};

// Lists every file of a show folder as a build's, as a build of this
// designer does.
void RecordAsBuilt(const QString& pictures)
{
    const QStringList names = QDir(pictures).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    WriteText(pictures + "/built-files.txt",
        "The show designer wrote these files into this folder.\r\n\r\n" + names.join("\r\n").toUtf8()
            + "\r\nbuilt-files.txt\r\n");
}

const QString ReplaceQuestion = "A version of the Morvell! Plaviso program already exists in the destination "
                                "folder.\r\rWould you like to replace it? (recommended)";
const QString DesktopQuestion
    = "You appear to be trying to save this show to your desktop.\n\nAre you sure about this?";
} // namespace

class TestDesignerShowCommands : public QObject {
    Q_OBJECT
private slots:
    void init() { BeginWindowTest(); }
    void cleanup() { EndWindowTest(); }

    void firstBuildFillsRuntimeThenShowFolder()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        QVERIFY(form->Editor());
        const QString program = form->ProgramFolderPath();
        const QString output = scratch.folder("show");
        Build(*form, output);

        QCOMPARE(Questions(), QStringList());
        QCOMPARE(ReadBytes(program + "/forsshow/" + PlayerRuntimeMarkerPath()), QByteArray("library"));
        QCOMPARE(ReadBytes(program + "/forsshow/morvell/what_you_can_do.htm"), QByteArray("help"));
        QCOMPARE(form->OutputFolder(), output);
        QVERIFY(QFileInfo(output + "/plaviso").isExecutable());
        QCOMPARE(ReadBytes(output + "/qt.conf"), QByteArray("[Paths]\n"));
        QCOMPARE(ReadBytes(output + "/plugins/platforms/libqxcb.so"), QByteArray("plugin"));
        QCOMPARE(ReadBytes(output + "/" + PlayerRuntimeMarkerPath()), QByteArray("library"));
        QCOMPARE(ReadBytes(output + "/morvell/what_you_can_do.htm"), QByteArray("help"));
        QCOMPARE(ReadBytes(output + "/Pictures/rozar.ord"), QByteArray("a.bmp\r\nb.bmp\r\nc.bmp\r\n"));
        QVERIFY(QFileInfo(output + "/Pictures/b.bmp").isFile());
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(form->Built());
        QVERIFY(form->ActCDExecute->isEnabled());
        QVERIFY(!form->CG1->isVisible());
        QCOMPARE(form->SB1->currentMessage(), "Show built in " + QDir::toNativeSeparators(output));

        // The next build's folder dialog starts in this folder.
        Build(*form, QString());
        QCOMPARE(DialogSeam::Dialogs().last().kind, ShownDialog::Folder);
        QCOMPARE(DialogSeam::Dialogs().last().initialFolder, output);
    }

    // While the show is written the gauge stands on screen beside the status
    // "Generating show", wide enough to see, and moves picture by picture;
    // afterwards it goes and the status says where the show is.
    void buildShowsItsProgressThenWhereTheShowIs()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        QTRY_COMPARE_WITH_TIMEOUT(form->Editor()->PendingPictures(), 0, 30000);
        const QString output = scratch.folder("show");
        QList<int> progress;
        int widest = 0;
        QStringList statuses;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!form->CG1->isVisible())
                return;
            progress.append(form->CG1->Progress());
            widest = std::max(widest, form->CG1->width());
            statuses.append(form->SB1->currentMessage());
        });
        watch.start();
        Build(*form, output);
        watch.stop();

        QVERIFY(form->Built());
        QCOMPARE(form->CG1->MaxValue(), 3);
        QVERIFY2(progress.contains(1) && progress.contains(2), qPrintable(QString::number(progress.size())));
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QVERIFY2(widest >= 100, qPrintable(QString::number(widest)));
        statuses.removeDuplicates();
        QCOMPARE(statuses, QStringList { "Generating show" });
        QVERIFY(!form->CG1->isVisible());
        QCOMPARE(form->SB1->currentMessage(), "Show built in " + QDir::toNativeSeparators(output));
    }

    void secondBuildAsksAboutThePlayer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("player");
        QTest::newRow("No keeps the old player") << int(mrNo) << QByteArray("old player");
        QTest::newRow("Yes replaces it") << int(mrYes) << PlayerScript.toUtf8();
    }
    void secondBuildAsksAboutThePlayer()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, player);
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder("show");
        Build(*form, output);
        WriteText(output + "/plaviso", "old player");
        // What an earlier build left in "Pictures", with names short enough to stay.
        const QString pictures = output + "/Pictures";
        WriteText(pictures + "/rozar.ord", "old-picture.bmp\r\n");
        WriteText(pictures + "/old-picture.bmp", "picture");
        WriteText(pictures + "/abc", "short");
        RecordAsBuilt(pictures);
        DialogSeam::Reset();

        DialogSeam::QueueAnswer(answer);
        Build(*form, output);
        QCOMPARE(Questions(), QStringList { ReplaceQuestion });
        QCOMPARE(ReadBytes(output + "/plaviso"), player);
        QVERIFY(!QFileInfo::exists(pictures + "/old-picture.bmp"));
        QCOMPARE(ReadBytes(pictures + "/abc"), QByteArray("short"));
        QCOMPARE(ReadBytes(pictures + "/rozar.ord"), QByteArray("a.bmp\r\nb.bmp\r\nc.bmp\r\n"));
        QVERIFY(form->Built());
    }

    // Two pictures named a.jpg and a.png, each with its own caption typed in
    // its frame: the player reads each picture's own caption from the built
    // show, and the show's order holds both.
    void picturesOfOneNameKeepTheirOwnCaptions()
    {
        ScratchFolder scratch;
        const QString pics = scratch.folder("pics");
        QString error;
        QVERIFY(SavePictureFile(FlatPicture(60, 40, qRgb(200, 30, 30)), pics + "/a.jpg", 0, &error));
        QVERIFY(SavePictureFile(FlatPicture(60, 40, qRgb(30, 30, 200)), pics + "/a.png", 0, &error));
        StoreReturningUser(pics);
        auto form = StartDesigner();
        form->SetProgramFolderPath(MakeProgramFolder(scratch));
        form->ActNew->trigger();
        form->Browser()->Addallpictures1->trigger();
        TShowEditor* editor = form->Editor();
        QCOMPARE(editor->FrameCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(editor->PendingPictures(), 0, 30000);
        QCOMPARE(editor->Frame(0)->Name(), QStringLiteral("a.jpg"));
        QTest::keyClicks(editor->Frame(0)->EdCaption, "The JPEG one");
        QTest::keyClicks(editor->Frame(0)->MemDesc, "Red");
        QTest::keyClicks(editor->Frame(1)->EdCaption, "The PNG one");
        QTest::keyClicks(editor->Frame(1)->MemDesc, "Blue");

        const QString output = scratch.folder("show");
        Build(*form, output);
        QVERIFY(form->Built());
        QCOMPARE(Questions(), QStringList());

        const TShowFolder player(output + "/Pictures");
        const QStringList entries = player.BuildPictureList().Entries;
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0], QStringLiteral("a.jpg"));
        QCOMPARE(player.ReadCaption(entries[0]), QStringLiteral("The JPEG one"));
        QCOMPARE(player.ReadDescription(entries[0]), QStringList { "Red" });
        QCOMPARE(player.ReadCaption(entries[1]), QStringLiteral("The PNG one"));
        QCOMPARE(player.ReadDescription(entries[1]), QStringList { "Blue" });
        QCOMPARE(PictureTypeOfFile(player.PicturePath(entries[1])), int(ptPng));
    }

    // A build that was killed left a "Pictures" folder that says it is
    // incomplete, with a temporary of its last write. Where its marker (or,
    // from an older designer, its options) names what it wrote, the next
    // build takes all of it as its own: no question, nothing of it left.
    // An older designer's marker names nothing: what it left is asked
    // about, as files no build is known to have written.
    void buildAfterAKilledBuildClearsWhatItLeft_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("asked");
        QTest::newRow("marker listing the build's files") << "marker list" << false;
        QTest::newRow("an older designer's options begun, no order") << "older options" << false;
        QTest::newRow("an older designer's marker, empty order") << "older marker" << true;
    }
    void buildAfterAKilledBuildClearsWhatItLeft()
    {
        QFETCH(QString, record);
        QFETCH(bool, asked);
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder("show");
        const QString pictures = output + "/Pictures";
        const QByteArray marker = "This show folder is not complete: the show designer stopped while it built it.\r\n"
                                  "Build the show again into this folder.\r\n";
        if (record == "marker list")
            WriteText(pictures + "/incomplete.txt", marker + "\r\nrozar.ord\r\nt08.png\r\nt09.png\r\n");
        if (record == "older options")
            WriteText(pictures + "/rozar.opt", "[General]\r\n[t08.png]\r\nTransition=3\r\n");
        if (record == "older marker")
            WriteText(pictures + "/incomplete.txt", marker);
        if (record != "older options")
            WriteText(pictures + "/rozar.ord", "");
        WriteText(pictures + "/t08.png", "picture of the old show");
        // The temporary of a write whose program is gone (pid 0x7ffffffe is
        // beyond any the system hands out).
        WriteText(pictures + "/.t09.png.~2147483646-0badcafe.tmp", "half a picture");

        const QStringList seen = BuildThroughTheDialogs(*form, output);
        if (asked) {
            QCOMPARE(seen,
                QStringList({ "file dialog",
                    "The folder \"" + QDir::toNativeSeparators(pictures)
                        + "\" holds 1 file that was not written by a show build.\n\n"
                          "Move it to the trash and write the show there?" }));
            QVERIFY(!form->Built());
            QCOMPARE(ReadBytes(pictures + "/t08.png"), QByteArray("picture of the old show"));
            return;
        }
        QCOMPARE(seen, QStringList { "file dialog" });
        QVERIFY(form->Built());
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({ "a.bmp", "b.bmp", "built-files.txt", "c.bmp", "rozar.opt", "rozar.ord" }));
    }

    // Build show's folder dialog takes a typed name of a folder that does
    // not exist yet and makes it.
    void buildIntoANewFolderTypedInTheDialog()
    {
        ScratchFolder scratch;
        QVERIFY(DesignerKey().WriteString(QString(), "Auto Directory", scratch.path()));
        auto form = StartWithShow(scratch);
        QCOMPARE(form->OutputFolder(), scratch.path());

        DialogSeam::Disable();
        QStringList boxes;
        bool typed = false;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->text());
                box->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                if (typed) {
                    dialog->reject(); // refused: no build
                    return;
                }
                typed = true;
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                QVERIFY(name);
                QTest::keyClicks(name, "myshow");
                // From a timer of its own, so this one still answers the boxes the key brings.
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
            }
        });
        answer.start();
        form->ActExport->trigger();
        answer.stop();

        QVERIFY(typed);
        QCOMPARE(boxes, QStringList());
        const QString output = scratch.path() + "/myshow";
        QVERIFY(QFileInfo(output).isDir());
        QCOMPARE(QDir::cleanPath(form->OutputFolder()), output);
        QVERIFY(form->Built());
        QCOMPARE(ReadBytes(output + "/Pictures/rozar.ord"), QByteArray("a.bmp\r\nb.bmp\r\nc.bmp\r\n"));
    }

    void desktopQuestion_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("copied");
        QTest::newRow("desktop, No") << "Desktop/Show" << int(mrNo) << true << false;
        QTest::newRow("word contains desktop, Yes") << "mydesktopfiles" << int(mrYes) << true << true;
        QTest::newRow("elsewhere") << "Shows/Summer" << int(mrNone) << false << true;
    }
    void desktopQuestion()
    {
        QFETCH(QString, folder);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, copied);
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder(folder);
        if (asked)
            DialogSeam::QueueAnswer(answer);
        Build(*form, output);
        QCOMPARE(Questions(), asked ? QStringList { DesktopQuestion } : QStringList());
        QCOMPARE(QFileInfo::exists(output + "/plaviso"), copied);
        QCOMPARE(QFileInfo::exists(output + "/Pictures"), copied);
        // The chosen folder is kept even when the build stopped.
        QCOMPARE(form->OutputFolder(), output);
        if (!copied)
            QVERIFY(!form->Built());
    }

    // A show folder gets the player with its libraries, and the next build
    // empties its "Pictures": the home folder (which holds the user's own
    // Pictures), a folder above it, a hidden folder, the settings and the
    // system's folders are refused before anything is asked or written, in
    // the words the web album uses for its destination.
    void buildRefusesAFolderOfTheUsersOwnThings_data()
    {
        QTest::addColumn<QString>("folder"); // HOME, ABOVEHOME and CONFIG stand for the user's folders
        QTest::addColumn<QString>("why");
        QTest::newRow("the home folder") << "HOME"
                                         << "it is your home folder itself or holds it.";
        QTest::newRow("a folder above the home folder") << "ABOVEHOME"
                                                        << "it is your home folder itself or holds it.";
        QTest::newRow("a hidden folder") << "HOME/.shows"
                                         << "it is a hidden folder or lies in one.";
        QTest::newRow("the settings") << "CONFIG/shows"
                                      << "it holds settings or data of your programs.";
        // One nothing can be written into, not even by root, should the rule fail.
        QTest::newRow("a folder of the system") << "/proc"
                                                << "it is a folder of the system.";
    }
    void buildRefusesAFolderOfTheUsersOwnThings()
    {
        QFETCH(QString, folder);
        QFETCH(QString, why);
        const QString home = QDir::homePath();
        folder.replace("ABOVEHOME", QFileInfo(home).path())
            .replace("HOME", home)
            .replace("CONFIG", qEnvironmentVariable("XDG_CONFIG_HOME"));
        if (folder != "/proc")
            QVERIFY(QDir().mkpath(folder));
        WriteText(home + "/Pictures/holiday.jpg", "precious");
        WriteText(home + "/Pictures/beach.jpg", "precious too");
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString before = form->OutputFolder();

        const QStringList seen = BuildThroughTheDialogs(*form, folder);
        QCOMPARE(seen,
            QStringList({ "file dialog",
                "The folder " + QDir::toNativeSeparators(folder) + " cannot hold a show: " + why
                    + "\nPlease choose a folder of its own for the show." }));
        QVERIFY(!form->Built());
        QCOMPARE(form->OutputFolder(), before);
        QCOMPARE(ReadBytes(home + "/Pictures/holiday.jpg"), QByteArray("precious"));
        QCOMPARE(ReadBytes(home + "/Pictures/beach.jpg"), QByteArray("precious too"));
        QVERIFY(HomeTrash().isEmpty());
        QVERIFY(!QFileInfo::exists(folder + "/plaviso"));
        QVERIFY(!QFileInfo::exists(home + "/plaviso"));
        QVERIFY(!QFileInfo::exists(home + "/lib"));
        QVERIFY(QDir(home + "/Pictures").removeRecursively());
    }

    // Files in "Pictures" that no build wrote are the user's: those of a
    // "Pictures" of the user's own, or a picture and a note the user put
    // into a built show. The box says how many and that they go to the
    // trash, asked before anything is written; Return keeps them (No is the
    // default), Yes moves them to the trash and never deletes them, while
    // the old show's own files just go; where no trash can be used the
    // build stops and says so.
    void usersOwnFilesGoOnlyToTheTrash_data()
    {
        QTest::addColumn<bool>("builtShow");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("trashUsable");
        for (const bool built : { false, true }) {
            const char* folder = built ? "a built show" : "the user's own Pictures";
            QTest::addRow("%s, Return keeps them", folder) << built << "Return" << true;
            QTest::addRow("%s, Yes moves them to the trash", folder) << built << "Yes" << true;
            QTest::addRow("%s, no trash: the build stops", folder) << built << "Yes" << false;
        }
    }
    void usersOwnFilesGoOnlyToTheTrash()
    {
        QFETCH(bool, builtShow);
        QFETCH(QString, answer);
        QFETCH(bool, trashUsable);
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
        QDir(trash).removeRecursively();
        QDir(QDir::homePath() + "/Albums").removeRecursively();
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = QDir::homePath() + "/Albums/Summer";
        const QString pictures = output + "/Pictures";
        QStringList oldShow;
        if (builtShow) {
            Build(*form, output);
            QVERIFY(form->Built());
            WriteText(output + "/plaviso", "player of the first build");
            WriteText(pictures + "/a.bmp", "picture of the first build");
            oldShow = QDir(pictures).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        }
        WriteText(pictures + "/holiday.jpg", "precious");
        WriteText(pictures + "/notes.txt", "precious too");
        WriteText(pictures + "/old/kept.jpg", "in a subfolder");
        if (!trashUsable)
            WriteText(trash, "a file where the trash should be");

        QStringList boxes;
        const QStringList seen = BuildThroughTheDialogs(*form, output, [&](QMessageBox& box) {
            boxes.append(box.windowTitle());
            if (answer == "Yes" && box.button(QMessageBox::Yes))
                ModalDriver::Press(box, QMessageBox::Yes);
            else
                QTest::keyClick(&box, Qt::Key_Return);
        });
        const QString question = "The folder \"" + QDir::toNativeSeparators(pictures)
            + "\" holds 2 files that were not written by a show build.\n\n"
              "Move them to the trash and write the show there?";
        QCOMPARE(seen.mid(0, 2), QStringList({ "file dialog", question }));
        QCOMPARE(boxes.first(), QString("Confirm"));
        QCOMPARE(ReadBytes(pictures + "/old/kept.jpg"), QByteArray("in a subfolder"));

        if (answer == "Return" || !trashUsable) {
            QVERIFY(!form->Built());
            QVERIFY(!form->SB1->currentMessage().startsWith("Show built"));
            QCOMPARE(form->OutputFolder(), output);
            QCOMPARE(ReadBytes(pictures + "/holiday.jpg"), QByteArray("precious"));
            QCOMPARE(ReadBytes(pictures + "/notes.txt"), QByteArray("precious too"));
            // Nothing was written into the folder either.
            if (builtShow) {
                QCOMPARE(ReadBytes(output + "/plaviso"), QByteArray("player of the first build"));
                QCOMPARE(ReadBytes(pictures + "/a.bmp"), QByteArray("picture of the first build"));
                QStringList left = oldShow + QStringList { "holiday.jpg", "notes.txt" };
                left.sort();
                QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
            } else {
                QVERIFY(!QFileInfo::exists(output + "/plaviso"));
            }
            if (trashUsable) {
                QCOMPARE(seen.size(), 2);
            } else {
                // Every question comes before anything is moved.
                QCOMPARE(seen.mid(2, seen.size() - 3), builtShow ? QStringList { ReplaceQuestion } : QStringList());
                QCOMPARE(seen.size(), builtShow ? 4 : 3);
                QCOMPARE(boxes.last(), QString("Error"));
                QVERIFY2(seen.last().contains("could not be moved to the trash") && seen.last().contains("not built"),
                    qPrintable(seen.last()));
                QVERIFY(QFile::remove(trash));
            }
            return;
        }
        // A built show's player is there: asked about as ever, after the trash question.
        QCOMPARE(seen.mid(2), builtShow ? QStringList { ReplaceQuestion } : QStringList());
        QVERIFY(form->Built());
        QCOMPARE(ReadBytes(pictures + "/rozar.ord"), QByteArray("a.bmp\r\nb.bmp\r\nc.bmp\r\n"));
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({ "a.bmp", "b.bmp", "built-files.txt", "c.bmp", "rozar.opt", "rozar.ord" }));
        QVERIFY(ReadBytes(pictures + "/a.bmp") != "picture of the first build");
        // Only the user's files are in the trash; the old show's just went.
        const QMap<QString, QString> trashed = HomeTrash();
        QCOMPARE(trashed.keys(), QStringList({ "holiday.jpg", "notes.txt" }));
        QCOMPARE(trashed["holiday.jpg"], pictures + "/holiday.jpg");
        QCOMPARE(ReadBytes(trash + "/files/holiday.jpg"), QByteArray("precious"));
        QCOMPARE(ReadBytes(trash + "/files/notes.txt"), QByteArray("precious too"));
        QVERIFY(QDir(trash).removeRecursively());
    }

    // A new user's road: the picture folder is the desktop's photo folder
    // ~/Pictures and there is no show folder yet, so Build show's folder
    // dialog opens in ~/Pictures and Return takes it. Before anything is
    // written, the box says how much of the user's own the folder holds and
    // what would go beside it. Return (No) leaves the folder as it was; Yes
    // writes the player beside the photos and the show into "Pictures" below
    // them, and touches no photo, the show's own pictures among them.
    void buildIntoTheUsersPhotoFolderAsksFirst()
    {
        // The test's own home, a temporary folder: nothing outside it is written.
        QVERIFY(QDir::homePath().startsWith(QDir::tempPath() + "/"));
        const QString photos = QDir::homePath() + "/Pictures";
        const RemovedAtEnd removed { photos };
        QVERIFY(QDir().mkpath(photos));
        MakePicture(photos + "/a.bmp", 40, 30);
        MakePicture(photos + "/b.bmp", 400, 300);
        MakePicture(photos + "/c.bmp", 60, 60);
        WriteText(photos + "/notes.txt", "my notes");
        WriteText(photos + "/2019/old.jpg", "an old photo");
        const QMap<QString, QByteArray> photosBefore = Contents(photos);
        StoreReturningUser(photos);
        ScratchFolder scratch;
        auto form = StartDesigner();
        form->SetProgramFolderPath(MakeProgramFolder(scratch));
        form->ActNew->trigger();
        form->Browser()->Addallpictures1->trigger();
        QCOMPARE(form->Editor()->FrameCount(), 4);
        QCOMPARE(form->OutputFolder(), QString());

        const QString question = "The folder \"" + QDir::toNativeSeparators(photos)
            + "\" holds 4 files and 1 folder of your own.\n\n"
              "The show's player, its libraries and a \"Pictures\" folder would be written beside them.\n\n"
              "Write the show there?";
        QStringList captions;
        QString opened;
        QStringList seen = BuildThroughTheDialogs(
            *form, QString(),
            [&](QMessageBox& box) {
                captions.append(box.windowTitle());
                PressReturn(box);
            },
            &opened);
        QCOMPARE(opened, photos);
        QCOMPARE(seen, QStringList({ "file dialog", question }));
        QCOMPARE(captions, QStringList { "Confirm" });
        QVERIFY(!form->Built());
        QCOMPARE(form->OutputFolder(), photos);
        QCOMPARE(Contents(photos), photosBefore);

        // Back at the window, as a window manager hands it the keyboard again.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        seen = BuildThroughTheDialogs(*form, QString(), PressYes, &opened);
        QCOMPARE(opened, photos);
        QCOMPARE(seen, QStringList({ "file dialog", question }));
        QVERIFY(form->Built());
        const QMap<QString, QByteArray> photosAfter = Contents(photos);
        for (auto photo = photosBefore.begin(); photo != photosBefore.end(); ++photo)
            QCOMPARE(photosAfter.value(photo.key()), photo.value());
        QCOMPARE(QDir(photos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({ "2019", "Pictures", "a.bmp", "b.bmp", "c.bmp", "lib", "morvell", "notes.txt", "plaviso",
                "plugins", "qt.conf" }));
        QCOMPARE(ReadBytes(photos + "/Pictures/rozar.ord"), QByteArray("a.bmp\r\nb.bmp\r\nc.bmp\r\n"));
        QVERIFY(HomeTrash().isEmpty());
    }

    // Where a folder holds things of the user's own, one question comes
    // before anything is written, and Return on it (No) writes nothing: with
    // the user's files in a "Pictures" of the user's own it is the trash
    // question, saying what else is there; on the desktop it is the desktop
    // question too. A folder a build wrote asks nothing new, even with a
    // note of the user's beside the player.
    void oneQuestionBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("layout"); // made in the folder
        QTest::addColumn<bool>("builtBefore"); // a show was built there before the layout was made
        QTest::addColumn<QStringList>("questions"); // FOLDER stands for the folder's path
        const QString trash = "The folder \"FOLDER/Pictures\" holds 1 file that was not written by a show build.\n\n"
                              "Move it to the trash and write the show there?";
        QTest::newRow("the user's files and the user's own Pictures")
            << "Mine" << QStringList { "letter.txt", "Pictures/holiday.jpg" } << false
            << QStringList { "The folder \"FOLDER\" holds 1 file of your own; the show's player and its libraries "
                             "would be written beside it.\n\n"
                   + trash };
        QTest::newRow("the user's files on the desktop")
            << "Desktop" << QStringList { "letter.txt", "photos/a.jpg" } << false
            << QStringList { "You appear to be trying to save this show to your desktop.\n\n"
                             "The folder \"FOLDER\" holds 1 file and 1 folder of your own.\n\n"
                             "The show's player, its libraries and a \"Pictures\" folder would be written beside "
                             "them.\n\nWrite the show there?" };
        QTest::newRow("a Pictures of the user's own that holds only folders")
            << "Mine" << QStringList { "Pictures/2019/a.jpg" } << false
            << QStringList { "The folder \"FOLDER\" holds 1 folder of your own.\n\n"
                             "The show's player, its libraries and a \"Pictures\" folder would be written beside "
                             "it.\n\nWrite the show there?" };
        QTest::newRow("a show folder a build wrote, a note beside its player")
            << "Show" << QStringList { "note.txt" } << true << QStringList { ReplaceQuestion };
    }
    void oneQuestionBeforeAnythingIsWritten()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, layout);
        QFETCH(bool, builtBefore);
        QFETCH(QStringList, questions);
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder(folder);
        if (builtBefore) {
            Build(*form, output);
            QVERIFY(form->Built());
        }
        for (const QString& path : layout)
            WriteText(output + "/" + path, "the user's");
        const QMap<QString, QByteArray> before = Contents(output);
        for (QString& question : questions)
            question.replace("FOLDER", QDir::toNativeSeparators(output));

        const QStringList seen = BuildThroughTheDialogs(*form, output);
        QCOMPARE(seen, QStringList { "file dialog" } + questions);
        QCOMPARE(form->OutputFolder(), output);
        // Return answers the replacing of a built show's player with its Yes.
        QCOMPARE(form->Built(), builtBefore);
        if (!builtBefore)
            QCOMPARE(Contents(output), before);
        for (const QString& path : layout)
            QCOMPARE(ReadBytes(output + "/" + path), QByteArray("the user's"));
        QVERIFY(HomeTrash().isEmpty());
    }

    // The show's own pictures lie in the "Pictures" of the folder chosen: a
    // build would move them to the trash (a folder of the user's own) or
    // delete them (the show built there before, made again from its own
    // pictures). The folder is refused before anything is asked or written.
    void buildNeverTouchesTheShowsOwnPictures_data()
    {
        QTest::addColumn<bool>("builtShow");
        QTest::newRow("a Pictures of the user's own") << false;
        QTest::newRow("the Pictures of a built show") << true;
    }
    void buildNeverTouchesTheShowsOwnPictures()
    {
        QFETCH(bool, builtShow);
        ScratchFolder scratch;
        const QString output = scratch.folder("Trip");
        const QString sources = MakePictureFolder(scratch, "Trip/Pictures");
        if (builtShow) {
            WriteScript(output + "/plaviso", PlayerScript);
            WriteText(sources + "/rozar.ord", "a.bmp\r\nb.bmp\r\nc.bmp\r\n");
            RecordAsBuilt(sources);
        }
        const QMap<QString, QByteArray> before = Contents(output);
        StoreReturningUser(sources);
        auto form = StartDesigner();
        form->SetProgramFolderPath(MakeProgramFolder(scratch));
        form->ActNew->trigger();
        form->Browser()->Addallpictures1->trigger();
        QCOMPARE(form->Editor()->FrameCount(), 4);

        QStringList captions;
        const QStringList seen = BuildThroughTheDialogs(*form, output, [&](QMessageBox& box) {
            captions.append(box.windowTitle());
            PressYes(box);
        });
        QCOMPARE(seen,
            QStringList({ "file dialog",
                "The folder " + QDir::toNativeSeparators(output) + " cannot hold this show: the build would remove "
                    + "or replace " + QDir::toNativeSeparators(sources + "/a.bmp")
                    + ", which the show is made from.\nPlease choose a folder of its own for the show." }));
        QCOMPARE(captions, QStringList { "Error" });
        QVERIFY(!form->Built());
        QCOMPARE(form->OutputFolder(), QString());
        QCOMPARE(Contents(output), before);
        QVERIFY(HomeTrash().isEmpty());
    }

    // A Build show that stops (a folder refused, No to the desktop question,
    // No to moving the user's files) builds no show, so the status no longer
    // says where the last one was built.
    void stoppedBuildClaimsNoShow_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("a refused folder") << "/proc";
        QTest::newRow("No to the desktop question") << "Desktop/Show";
        QTest::newRow("No to moving the user's files") << "Mine";
    }
    void stoppedBuildClaimsNoShow()
    {
        QFETCH(QString, folder);
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString first = scratch.folder("show");
        Build(*form, first);
        QCOMPARE(form->SB1->currentMessage(), "Show built in " + QDir::toNativeSeparators(first));
        if (folder != "/proc")
            folder = scratch.folder(folder);
        WriteText(scratch.path() + "/Mine/Pictures/holiday.jpg", "precious");

        const QStringList seen = BuildThroughTheDialogs(*form, folder, [](QMessageBox& box) {
            if (box.button(QMessageBox::No))
                ModalDriver::Press(box, QMessageBox::No);
            else
                QTest::keyClick(&box, Qt::Key_Return);
        });
        QCOMPARE(seen.size(), 2);
        QVERIFY(!form->Built());
        QCOMPARE(form->SB1->currentMessage(), QString());
        QVERIFY(!QFileInfo::exists(folder + "/plaviso"));
        QCOMPARE(ReadBytes(scratch.path() + "/Mine/Pictures/holiday.jpg"), QByteArray("precious"));
    }

    // Build show replacing a complete show: before the first picture of the
    // old show goes, "Pictures" says it is incomplete and its order is
    // empty, so a designer killed meanwhile leaves a folder that plays
    // nothing rather than a cut show with missing pictures. The window keeps
    // painting while it empties the folder; what it shows then is what a
    // kill would leave.
    void rebuildMarksTheOldShowIncompleteBeforeEmptyingIt()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        QTRY_COMPARE_WITH_TIMEOUT(form->Editor()->PendingPictures(), 0, 30000);
        const QString output = scratch.folder("show");
        Build(*form, output);
        QVERIFY(form->Built());
        // The show there now: eight pictures, each with its caption.
        const QString pictures = output + "/Pictures";
        QStringList order;
        for (int i = 1; i <= 8; ++i) {
            const QString name = QString("p%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
            MakePicture(pictures + "/" + name);
            WriteText(pictures + "/" + name.left(3) + ".hd", name.toUtf8());
            order.append(name);
        }
        WriteText(pictures + "/rozar.ord", (order.join("\r\n") + "\r\n").toUtf8());
        RecordAsBuilt(pictures);
        const QStringList oldFiles = QDir(pictures).entryList(QDir::Files);

        int cutSeen = 0;
        QStringList faults;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            const TShowFolder player(pictures);
            const QStringList entries = player.BuildPictureList().Entries;
            for (const QString& entry : entries)
                if (!QFileInfo(player.PicturePath(entry)).isFile())
                    faults.append("the player would not find " + entry);
            const bool cut = std::any_of(oldFiles.begin(), oldFiles.end(), [&](const QString& name) {
                return !QFileInfo::exists(pictures + "/" + name);
            }) && std::any_of(order.begin(), order.end(), [&](const QString& name) {
                return QFileInfo::exists(pictures + "/" + name);
            });
            if (!cut)
                return;
            ++cutSeen;
            if (!entries.isEmpty() || !QFileInfo::exists(pictures + "/incomplete.txt"))
                faults.append("the old show is cut and still plays: " + entries.join(' '));
        });
        watch.start();
        const QStringList seen = BuildThroughTheDialogs(*form, output);
        watch.stop();

        QCOMPARE(seen, QStringList({ "file dialog", ReplaceQuestion }));
        QVERIFY(form->Built());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY2(cutSeen > 0, "the window did not paint while the old show was emptied");
        QCOMPARE(QDir(pictures).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({ "a.bmp", "b.bmp", "built-files.txt", "c.bmp", "rozar.opt", "rozar.ord" }));
    }

    void failedWriteIsShownAndLeavesBuiltFalse()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder("show");
        // A file where the "Pictures" folder should go: a file of the user's
        // own, asked about first.
        WriteText(output + "/Pictures", "in the way");
        DialogSeam::QueueFileName(output);
        DialogSeam::QueueAnswer(mrYes);
        form->ActExportTest->trigger();

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 3);
        QVERIFY2(boxes[0].text.contains("holds 1 file of your own"), qPrintable(boxes[0].text));
        QVERIFY2(boxes[1].text.startsWith("Unable to create folder" + output + "/Pictures\n\nError was\n\n"),
            qPrintable(boxes[1].text));
        QCOMPARE(boxes[2].icon, BoxIcon::Error);
        QVERIFY(!form->Built());
        QVERIFY(!form->ActCDExecute->isEnabled());
        QVERIFY(!form->CG1->isVisible());
        QCOMPARE(ReadBytes(output + "/Pictures"), QByteArray("in the way"));
        // Generate and test starts nothing after a failed build.
        QVERIFY(!QFileInfo::exists(output + "/player-ran"));
    }

    void generateAndTestRunsThePlayerItBuilt()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder("show");
        DialogSeam::QueueFileName(output);
        form->ActExportTest->trigger();
        QVERIFY(form->Built());
        QCOMPARE(ReadBytes(output + "/player-ran"), QByteArray("ran\n"));
    }

    void generateAndTestAfterDesktopNoStartsNothing()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString output = scratch.folder("Desktop/Show");
        // A player from an earlier build is already there.
        WriteScript(output + "/plaviso", PlayerScript);
        DialogSeam::QueueFileName(output);
        DialogSeam::QueueAnswer(mrNo);
        form->ActExportTest->trigger();
        QCOMPARE(Questions(), QStringList { DesktopQuestion });
        QVERIFY(!QFileInfo::exists(output + "/player-ran"));
    }

    void tryAutoShowWithoutPlayerAsksForBuild_data()
    {
        QTest::addColumn<bool>("outputFolder");
        QTest::newRow("no output folder yet") << false;
        QTest::newRow("output folder without a player") << true;
    }
    void tryAutoShowWithoutPlayerAsksForBuild()
    {
        QFETCH(bool, outputFolder);
        ScratchFolder scratch;
        if (outputFolder)
            QVERIFY(DesignerKey().WriteString(QString(), "Auto Directory", scratch.folder("show")));
        auto form = StartWithShow(scratch);
        form->ActTest->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QString("Please generate the show first"));
    }

    void tryAutoShowRunsPlayerOfAnEarlierBuild()
    {
        // A show folder built in an earlier run, named by "Auto Directory".
        ScratchFolder scratch;
        const QString output = scratch.folder("show");
        WriteScript(output + "/plaviso", PlayerScript);
        QVERIFY(DesignerKey().WriteString(QString(), "Auto Directory", output));
        auto form = StartWithShow(scratch);
        form->ActTest->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 0);
        QCOMPARE(ReadBytes(output + "/player-ran"), QByteArray("ran\n"));
    }

    void runAndWaitKeepsWindowAliveWithCommandsHeld()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QString script = scratch.file("slow");
        WriteScript(script, "#!/bin/sh\nsleep 0.5\necho \"$1\" > \"$2\"\n");
        bool ticked = false;
        bool heldWhileRunning = false;
        QTimer::singleShot(100, form.get(), [&] {
            ticked = true;
            heldWhileRunning = form->Busy() && !form->ActExport->isEnabled() && !form->ActNew->isEnabled();
        });
        QVERIFY(form->RunAndWait(script, { "a b", scratch.file("out") }));
        QVERIFY(ticked);
        QVERIFY(heldWhileRunning);
        QCOMPARE(ReadBytes(scratch.file("out")), QByteArray("a b\n"));
        QVERIFY(!form->Busy());
        QVERIFY(form->ActExport->isEnabled());
    }

    void runAndWaitReportsProgramThatCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("says");
        QTest::newRow("not on the search path") << "no-such-program-of-morvell"
                                                << "PATH";
        QTest::newRow("not runnable") << "notrunnable"
                                      << "ermission";
    }
    void runAndWaitReportsProgramThatCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, says);
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        if (program == "notrunnable") {
            program = scratch.file("notrunnable");
            WriteText(program, "#!/bin/sh\n");
        }
        QVERIFY(!form->RunAndWait(program, { "x" }));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const ShownBox box = DialogSeam::Boxes()[0];
        QCOMPARE(box.caption, "Execute " + program + " x failed ");
        QVERIFY2(box.text.contains(says), qPrintable(box.text));
        QCOMPARE(box.icon, BoxIcon::None);
        QVERIFY(!form->Busy());
    }

    void viewCurrentShowRunsViewerOnTestFolder()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        // A viewer on the search path that notes its argument and what it saw.
        const QString tools = scratch.folder("tools");
        const QString seen = scratch.file("seen");
        WriteScript(tools + "/rozar", "#!/bin/sh\necho \"$#:$1\" > '" + seen + "'\nls \"$1\" >> '" + seen + "'\n");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", tools.toUtf8() + ":" + path);
        form->ActView->trigger();
        qputenv("PATH", path);

        const QString pictures = TestShowFolder() + "pictures";
        QCOMPARE(ReadBytes(seen), "1:" + pictures.toUtf8() + "\na.bmp\nb.bmp\nc.bmp\n");
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QCOMPARE(form->SB1->currentMessage(), QString("Generation complete"));
        // The test show exists only while the viewer runs.
        QVERIFY(!QFileInfo::exists(pictures));
        QVERIFY(QFileInfo(TestShowFolder()).isDir());
    }

    void viewCurrentShowWithoutViewerSaysSo()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", scratch.folder("empty").toUtf8());
        form->ActView->trigger();
        qputenv("PATH", path);

        const QString pictures = TestShowFolder() + "pictures";
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, "Execute rozar " + pictures + " failed ");
        QVERIFY2(DialogSeam::Boxes()[0].text.contains("rozar"), qPrintable(DialogSeam::Boxes()[0].text));
        QVERIFY(!QFileInfo::exists(pictures));
    }

    void screenSaverGetsTheShowsPictures_data()
    {
        QTest::addColumn<bool>("withPictures");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("three pictures") << true << QStringList { "a.bmp", "b.bmp", "c.bmp" };
        QTest::newRow("a show without pictures") << false << QStringList();
    }
    void screenSaverGetsTheShowsPictures()
    {
        QFETCH(bool, withPictures);
        QFETCH(QStringList, written);
        ScratchFolder scratch;
        StoreReturningUser(MakePictureFolder(scratch));
        auto form = StartDesigner();
        form->ActNew->trigger();
        if (withPictures)
            form->Browser()->Addallpictures1->trigger();
        // The pictures of an earlier hand-over go.
        const QString pictures = WindowsFolder() + "QBSSaver/pictures";
        WriteText(pictures + "/older.jpg", "old");

        form->ActScreen->trigger();
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QCOMPARE(QDir(pictures).entryList(QDir::Files, QDir::Name), written);
        QCOMPARE(TRegIniFile("\\Control panel\\desktop", false).ReadString(QString(), "scrnsave.exe", "<none>"),
            WindowsFolder() + "qbssaver.scr");
        // The saver reads the folder under its own spelling of the name.
        QCOMPARE(ReadSaverSettings(QString()).ImageDirectory, pictures);
        QVERIFY(QDir(WindowsFolder() + "QBSSaver").removeRecursively());
    }

    void screenSaverHandOverWaitsForThePictures()
    {
        ScratchFolder scratch;
        auto form = StartWithShow(scratch);
        // A file where the saver's picture folder should be: nothing can be written.
        WriteText(SaverRootFolder() + "/pictures", "in the way");
        form->ActScreen->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
        QCOMPARE(TRegIniFile("\\Control panel\\desktop", false).ReadString(QString(), "scrnsave.exe", "<none>"),
            QString("<none>"));
        QVERIFY(QFile::remove(SaverRootFolder() + "/pictures"));
    }
};

MORVELL_TEST_MAIN(TestDesignerShowCommands)
#include "test_designer_showcommands.moc"
