// The launcher window: its buttons and menus, the tool windows it makes and
// keeps, their merged menus, tiling and closing, the hint of the day, the
// text viewer and the start-up steps.
#include "dialogs.h"
#include "faketools.h"
#include "hintform.h"
#include "hostilefiles.h"
#include "mdisupport.h"
#include "paths.h"
#include "regstore.h"
#include "testenv.h"
#include "textviewer.h"
#include "viewerfile.h"

#include <QAction>
#include <QScreen>
#include <algorithm>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
std::unique_ptr<TLauncherWindow> MakeLauncher(const ToolSet& tools = FakeTools(), const QStringList& arguments = {})
{
    FakeToolLog::Instance() = FakeToolLog();
    auto form = std::make_unique<TLauncherWindow>(tools, arguments);
    form->resize(1000, 700);
    return form;
}

QStringList MenuTexts(const TLauncherWindow& form)
{
    QStringList texts;
    for (QAction* action : form.menuBar()->actions()) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

void StoreHint(const QString& name, const QString& value)
{
    TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell")).WriteString(QString(), name, value);
}

QString StoredHint(const QString& name)
{
    return TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell"), false).ReadString(QString(), name, "<none>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestLauncherWindow : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    void init()
    {
        DialogSeam::Reset();
        DialogSeam::Enable();
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Quorbin\\Morvell"));
    }
    void cleanup() { DialogSeam::Disable(); }

    void taskButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("hint");
        QTest::newRow("album") << "SpeedAlbum" << 8 << "View or create album";
        QTest::newRow("capture") << "SpeedCapture" << 48 << "Acquire images from scanner, camera etc.";
        QTest::newRow("show") << "SpeedCreateShow" << 96 << "Create or open show";
        QTest::newRow("card") << "SpeedCard" << 136 << "Create a greetings card";
        QTest::newRow("thumbs") << "SpeedThumb" << 176 << "Create thumbnail images";
        QTest::newRow("shot") << "SpeedShot" << 216 << "Take a screen shot";
        QTest::newRow("stitch") << "SpeedStitch" << 264 << "Stitch pictures together";
        QTest::newRow("warp") << "SpeedWarp" << 304 << "Warp a picture";
        QTest::newRow("forum") << "SpeedForum" << 352 << "Visit on line forum";
    }
    void taskButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, top);
        QFETCH(QString, hint);
        auto form = MakeLauncher();
        QCOMPARE(form->windowTitle(), QStringLiteral("Morvell! launcher"));
        QCOMPARE(form->PanLaunch->width(), 65);
        auto* button = form->findChild<QToolButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(16, top, 31, 30));
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->isEnabled());
        QVERIFY(DialogSeam::Boxes().isEmpty()); // a sound install starts without a box
    }

    void toolWithoutWindowHasItsButtonDisabled()
    {
        ToolSet onlyWarp;
        onlyWarp.Tools[ToolKind::Warp] = FakeTools().Tools[ToolKind::Warp];
        auto form = MakeLauncher(onlyWarp);
        form->show();
        for (QToolButton* button : { form->SpeedAlbum, form->SpeedCapture, form->SpeedCard, form->SpeedThumb,
                 form->SpeedStitch }) {
            QVERIFY(button->isVisible());
            QVERIFY(!button->isEnabled());
        }
        QVERIFY(form->SpeedWarp->isEnabled() && form->SpeedCreateShow->isEnabled() && form->SpeedShot->isEnabled());
        QCOMPARE(form->OpenTool(ToolKind::Album), nullptr);
        QCOMPARE(form->FindTool(ToolKind::Album), nullptr);
    }

    void toolWindowIsMadeOnceAndItsCloseOnlyMinimizes()
    {
        auto form = MakeLauncher();
        form->show();
        form->SpeedWarp->click();
        TToolForm* warp = form->FindTool(ToolKind::Warp);
        QVERIFY(warp);
        TMinimizingSubWindow* window = form->SubWindowOf(ToolKind::Warp);
        QCOMPARE(form->MdiClient->activeSubWindow(), window);
        QCOMPARE(FakeToolLog::Instance().hosts, QList<ToolHost*> { form.get() });

        // The tool's own Exit and the close box both only minimize.
        warp->findChild<QAction*>("ActClose")->trigger();
        QVERIFY(window->isMinimized());
        form->SpeedWarp->click();
        QVERIFY(!window->isMinimized());
        QVERIFY(warp->isVisible());
        window->close();
        QVERIFY(window->isMinimized());

        // Another window hands the tool a picture through the host: the same
        // window, brought back.
        TToolForm* again = form->OpenTool(ToolKind::Warp);
        QCOMPARE(again, warp);
        QVERIFY(again->LoadPicture("/pictures/a.jpg"));
        QCOMPARE(FakeToolLog::Instance().hosts.size(), 1);
        QVERIFY(!window->isMinimized());
        QCOMPARE(form->MdiClient->subWindowList().size(), 1);
    }

    void activeToolsMenusStandInFrontOfLayout()
    {
        auto form = MakeLauncher();
        form->show();
        QCOMPARE(MenuTexts(*form), QStringList({ "&Layout", "&Help", "E&xit" }));
        form->SpeedWarp->click();
        QCOMPARE(MenuTexts(*form), QStringList({ "&File warp", "&Image", "&Layout", "&Help", "E&xit" }));
        QVERIFY(!form->FindTool(ToolKind::Warp)->menuBar()->isVisible());
        form->SpeedAlbum->click();
        QCOMPARE(MenuTexts(*form), QStringList({ "&File album", "&Image", "&Layout", "&Help", "E&xit" }));
        form->MdiClient->setActiveSubWindow(form->SubWindowOf(ToolKind::Warp));
        QCOMPARE(MenuTexts(*form).first(), QStringLiteral("&File warp"));
    }

    void layoutRestoresAndTiles_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("horizontally") << "Horizontally1";
        QTest::newRow("vertically") << "Vertically1";
        QTest::newRow("cascade") << "Cascade2";
    }
    void layoutRestoresAndTiles()
    {
        QFETCH(QString, item);
        auto form = MakeLauncher();
        form->show();
        form->SpeedWarp->click();
        form->SpeedCard->click();
        form->SpeedAlbum->click();
        form->SubWindowOf(ToolKind::Card)->showMinimized();
        form->findChild<QAction*>(item)->trigger();
        const QRect room = form->MdiClient->viewport()->rect();
        QList<QRect> frames;
        for (ToolKind tool : { ToolKind::Warp, ToolKind::Card, ToolKind::Album }) {
            QVERIFY(!form->SubWindowOf(tool)->isMinimized());
            frames.append(form->SubWindowOf(tool)->geometry());
        }
        if (item == "Horizontally1") {
            // One above the other, each the full width, together the full height.
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(frames[i].left(), 0);
                QCOMPARE(frames[i].width(), room.width());
                QCOMPARE(frames[i].top(), room.height() * i / 3);
                QCOMPARE(frames[i].bottom() + 1, room.height() * (i + 1) / 3);
            }
        } else if (item == "Vertically1") {
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(frames[i].top(), 0);
                QCOMPARE(frames[i].height(), room.height());
                QCOMPARE(frames[i].left(), room.width() * i / 3);
                QCOMPARE(frames[i].right() + 1, room.width() * (i + 1) / 3);
            }
        } else {
            QVERIFY(frames[0].topLeft() != frames[1].topLeft());
        }
    }

    void minimizedWindowsLineUpAlongTheBottom()
    {
        auto form = MakeLauncher();
        form->show();
        form->SpeedWarp->click();
        form->SpeedCard->click();
        form->SubWindowOf(ToolKind::Warp)->showMinimized();
        form->SubWindowOf(ToolKind::Card)->showMinimized();
        ArrangeMinimizedMdi(*form->MdiClient);
        const QRect room = form->MdiClient->viewport()->rect();
        const QRect first = form->SubWindowOf(ToolKind::Warp)->geometry();
        const QRect second = form->SubWindowOf(ToolKind::Card)->geometry();
        QCOMPARE(first.left(), 0);
        QCOMPARE(first.bottom(), room.bottom());
        QCOMPARE(second.left(), first.right() + 1);
        QCOMPARE(second.bottom(), room.bottom());
    }

    // Layout > Cascade, chosen with the mouse, leaves the window that was
    // active in front, where the menus on the bar say it is.
    void cascadeKeepsTheActiveWindowInFront()
    {
        auto form = MakeLauncher();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (QToolButton* button : { form->SpeedWarp, form->SpeedCard, form->SpeedStitch })
            QTest::mouseClick(button, Qt::LeftButton);
        QMdiSubWindow* warp = form->SubWindowOf(ToolKind::Warp);
        QTest::mouseClick(warp, Qt::LeftButton, {}, QPoint(warp->width() / 3, 8)); // its title bar
        QTRY_COMPARE(form->MdiClient->activeSubWindow(), warp);

        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->Appearance1->menuAction()).center());
        QTRY_VERIFY(form->Appearance1->isVisible());
        QTest::mouseClick(form->Appearance1, Qt::LeftButton, {}, form->Appearance1->actionGeometry(form->Cascade2).center());
        QTRY_VERIFY(!form->Appearance1->isVisible());

        QCOMPARE(form->MdiClient->activeSubWindow(), warp);
        QCOMPARE(form->MdiClient->subWindowList(QMdiArea::StackingOrder).last(), warp);
        // What a person sees at the middle of the active window is that window.
        const QPoint middle = warp->geometry().center();
        QWidget* shown = form->MdiClient->viewport()->childAt(middle);
        QVERIFY(shown && (shown == warp || warp->isAncestorOf(shown)));
        QVERIFY(FakeToolLog::Instance().hosts.size() == 3);
        QCOMPARE(form->MenuMerge()->Merged().first()->text(), QStringLiteral("&File warp"));
    }

    // A tool window turns off the box that has the keyboard (the thumbnail
    // window's settings while it writes a web album): the keyboard stays in
    // that window, so neither Tab nor the launcher coming back to the front
    // after a dialog hands it, and the front, to another tool window.
    void theKeyboardStaysInTheActiveToolWindow_data()
    {
        QTest::addColumn<bool>("behindADialog");
        QTest::newRow("box turned off in front, then Tab") << false;
        QTest::newRow("box turned off behind a dialog, then the launcher comes back") << true;
    }
    void theKeyboardStaysInTheActiveToolWindow()
    {
        QFETCH(bool, behindADialog);
        TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell")).WriteBool(QString(), "Show hint", false);
        auto form = MakeLauncher();
        form->show();
        QTRY_VERIFY(form->StartupDone());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QMap<ToolKind, QWidget*> panels;
        for (auto [button, tool] :
            { std::pair { form->SpeedWarp, ToolKind::Warp }, { form->SpeedCard, ToolKind::Card } }) {
            QTest::mouseClick(button, Qt::LeftButton);
            auto* window = static_cast<QMainWindow*>(form->SubWindowOf(tool)->widget());
            auto* panel = new QWidget(window);
            auto* box = new QLineEdit(panel);
            box->setObjectName("Box");
            (new QVBoxLayout(panel))->addWidget(box);
            window->setCentralWidget(panel);
            panels[tool] = panel;
        }
        QMdiSubWindow* card = form->SubWindowOf(ToolKind::Card);
        QTest::mouseClick(panels[ToolKind::Card]->findChild<QLineEdit*>("Box"), Qt::LeftButton);
        QTRY_COMPARE(form->MdiClient->activeSubWindow(), card);
        QTRY_VERIFY(panels[ToolKind::Card]->findChild<QLineEdit*>("Box")->hasFocus());

        if (behindADialog) {
            QDialog dialog;
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            panels[ToolKind::Card]->setEnabled(false);
            dialog.hide();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        } else {
            panels[ToolKind::Card]->setEnabled(false);
            QTest::qWait(50);
            QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        }
        QTest::qWait(100);
        QCOMPARE(form->MdiClient->activeSubWindow(), card);
        QCOMPARE(form->MdiClient->subWindowList(QMdiArea::StackingOrder).last(), card);
        QVERIFY(QApplication::focusWidget() && card->isAncestorOf(QApplication::focusWidget()));
    }

    void substituteRunsTheToolsHelp()
    {
        auto form = MakeLauncher();
        QVERIFY(!form->Substitute->isVisible());
        form->OpenTool(ToolKind::Stitch);
        form->SetSubstitute(5, "Stitch");
        QVERIFY(form->Substitute->isVisible());
        QCOMPARE(form->Substitute->text(), QStringLiteral("Stitch"));
        form->Substitute->trigger();
        QCOMPARE(FakeToolLog::Instance().events.last(), QStringLiteral("help stitch"));
    }

    void closingStopsAndFreesToolsInOrder()
    {
        auto form = MakeLauncher();
        form->show();
        for (QToolButton* button : { form->SpeedAlbum, form->SpeedCapture, form->SpeedCard, form->SpeedThumb,
                 form->SpeedStitch, form->SpeedWarp })
            button->click();
        QSignalSpy closed(form.get(), &TLauncherWindow::Closed);
        form->File1->trigger();
        QCOMPARE(closed.size(), 1);
        QStringList expected;
        for (const char* name : { "card", "capture", "warp", "stitch", "thumbs", "album" })
            expected << QStringLiteral("stop ") + name << QStringLiteral("freed ") + name;
        QCOMPARE(FakeToolLog::Instance().events, expected);
        QCOMPARE(form->FindTool(ToolKind::Album), nullptr);
    }

    void uploadWithoutFtpWindowSaysSo()
    {
        auto form = MakeLauncher();
        form->UploadProject("/projects/site.tpr");
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QStringLiteral("Morvell!"));
    }

    // The hint window on the shipped tips file (20 hints).
    void hintOfTheDay_data()
    {
        QTest::addColumn<QString>("storedNumber");
        QTest::addColumn<int>("nextPresses");
        QTest::addColumn<int>("firstShown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first start") << "" << 0 << 1 << "2";
        QTest::newRow("stored past the last hint") << "21" << 0 << 1 << "2";
        QTest::newRow("three times next from 4") << "4" << 3 << 4 << "8";
        QTest::newRow("stored text no number") << "abc" << 0 << 1 << "2";
    }
    void hintOfTheDay()
    {
        QFETCH(QString, storedNumber);
        QFETCH(int, nextPresses);
        QFETCH(int, firstShown);
        QFETCH(QString, stored);
        if (!storedNumber.isEmpty())
            StoreHint("Hint No", storedNumber);
        auto form = MakeLauncher();
        const THintNavigator shipped = THintNavigator::FromFile(FindTipsFile(ProgramFolder()));
        QString firstText;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& hint = static_cast<THintForm&>(dialog);
            QCOMPARE(hint.windowTitle(), QStringLiteral("Morvell! Hint"));
            firstText = hint.Memo1->toPlainText();
            for (int i = 0; i < nextPresses; ++i)
                hint.ToolNextHint->click();
            hint.CBShow->setChecked(false);
            hint.ToolButton2->click();
        });
        form->ShowHintOfTheDay(false);
        QCOMPARE(firstText, shipped.HintLines(firstShown).join(u'\n'));
        QCOMPARE(StoredHint("Hint No"), stored);
        QCOMPARE(StoredHint("Show hint"), QStringLiteral("0"));
        // Hints are off now: nothing at start, but Help > Hint shows one.
        form->ShowHintOfTheDay(false);
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        form->Hint1->trigger();
        QCOMPARE(DialogSeam::Dialogs().size(), 2);
        QCOMPARE(StoredHint("Show hint"), QStringLiteral("1")); // the box as the window starts
    }

    void tellMeMoreOpensTheHintsHelpPage()
    {
        auto form = MakeLauncher();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& hint = static_cast<THintForm&>(dialog);
            QVERIFY(hint.ToolMoreHelp->isEnabled());
            hint.ToolMoreHelp->click();
        });
        form->Hint1->trigger();
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(ProgramFolder() + "morvell.chm/morvell.htm") });
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void startupStepsRunOnceEvenWithoutActivation()
    {
        auto form = MakeLauncher();
        form->show();
        // No window manager activates it: the hint still comes, once.
        QTRY_VERIFY(form->StartupDone());
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].objectName, QStringLiteral("HintForm"));
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form.get(), &activate);
        QCoreApplication::processEvents();
        QTest::qWait(500);
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
    }

    void startedWithPictureOpensCapture()
    {
        auto form = MakeLauncher(FakeTools(), { "/pictures/scan.jpg" });
        QCOMPARE(form->ProgramArguments(), QStringList { "/pictures/scan.jpg" });
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form.get(), &activate);
        QTRY_VERIFY(form->FindTool(ToolKind::Capture));
        QVERIFY(DialogSeam::Dialogs().isEmpty());
    }

    void readmeAndStopPress()
    {
        auto form = MakeLauncher();
        QString caption;
        QString text;
        QTextCharFormat titleFormat;
        bool fixedPitch = false;
        auto read = [&](QDialog& dialog) {
            auto& view = static_cast<TFormView&>(dialog);
            caption = view.windowTitle();
            fixedPitch = QFontInfo(view.RichEdit1->document()->defaultFont()).fixedPitch();
            text = view.RichEdit1->toPlainText();
            titleFormat = view.RichEdit1->document()->firstBlock().begin().fragment().charFormat();
        };
        DialogSeam::QueueModalHandler(read);
        form->Readme1->trigger();
        QCOMPARE(caption, QStringLiteral("Readme"));
        QVERIFY(text.startsWith("Morvell! picture suite"));
        QVERIFY(fixedPitch); // its columns line up
        DialogSeam::QueueModalHandler(read);
        form->Stoppress1->trigger();
        QCOMPARE(caption, QStringLiteral("Stop press"));
        QVERIFY2(text.startsWith("Morvell! Stop press\n"), qPrintable(text));
        QVERIFY(!text.contains('\\') && !text.contains('{'));
        QCOMPARE(titleFormat.fontWeight(), int(QFont::Bold));
        // It tells what this version has: every task button works.
        QVERIFY(!text.contains(QStringLiteral("Coming soon")) && !text.contains(QStringLiteral("stays grey")));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // The hint and the text viewers open centred on the launcher (as far as
    // the screen allows), not on the screen.
    void windowsOfTheHelpMenuAreCentredOnTheLauncher_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("hint") << "Hint1";
        QTest::newRow("readme") << "Readme1";
        QTest::newRow("stop press") << "Stoppress1";
    }
    void windowsOfTheHelpMenuAreCentredOnTheLauncher()
    {
        QFETCH(QString, item);
        auto form = MakeLauncher();
        form->setGeometry(0, 0, 500, 400);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->StartupDone());
        const QRect screen = form->screen()->availableGeometry();
        QRect shown;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) { shown = dialog.frameGeometry(); });
        form->findChild<QAction*>(item)->trigger();
        QVERIFY(shown.isValid());
        QRect expected(QPoint(), shown.size());
        expected.moveCenter(form->frameGeometry().center());
        expected.moveLeft(std::clamp(expected.left(), screen.left(), screen.right() + 1 - expected.width()));
        expected.moveTop(std::clamp(expected.top(), screen.top(), screen.bottom() + 1 - expected.height()));
        QVERIFY2((shown.topLeft() - expected.topLeft()).manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1,%2 not %3,%4").arg(shown.x()).arg(shown.y()).arg(expected.x()).arg(expected.y())));
        QVERIFY(shown.center() != screen.center());
    }

    // Texts up to the viewer's bound show whole: rich text of as many
    // paragraphs as it takes, the last of them formatted, and plain text of
    // one 8 MB line (broken into lines the editor lays out quickly).
    // bench_textviewer measures how soon.
    void viewerShowsLargeFilesWhole()
    {
        const QString folder = m_env.makeFolder("large");
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
        for (int i = 0; i < MaxViewerParagraphs - 1; ++i)
            rtf += "Paragraph " + QByteArray::number(i) + "\\par\n";
        WriteBytes(folder + "/w_stoppress.rtf", rtf + "{\\b last}}");
        QByteArray line;
        while (line.size() < MaxViewerFileBytes - 16)
            line += "word ";
        WriteBytes(folder + "/readme.txt", line);

        TFormView rich;
        rich.Folder = folder;
        rich.ViewFile = "w_stoppress.rtf";
        ExecModal(rich);
        const QTextDocument* document = rich.RichEdit1->document();
        QCOMPARE(document->blockCount(), MaxViewerParagraphs);
        QCOMPARE(document->findBlockByNumber(MaxViewerParagraphs - 2).text(),
            QStringLiteral("Paragraph %1").arg(MaxViewerParagraphs - 2));
        QCOMPARE(document->lastBlock().text(), QStringLiteral("last"));
        QCOMPARE(document->lastBlock().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(rich.RichEdit1->textCursor().position(), 0);

        TFormView plain;
        plain.Folder = folder;
        plain.ViewFile = "readme.txt";
        ExecModal(plain);
        const QTextDocument* shown = plain.RichEdit1->document();
        QVERIFY(shown->blockCount() > 1000);
        QCOMPARE(shown->toPlainText().remove(u'\n'), QString::fromLatin1(line));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // A text of more paragraphs than the bound, though well under 8 MB (a
    // Stop press of 1,000,000 empty paragraphs is 7 MB), is refused at once
    // with a box, and the empty window closes at a click; rich text is read
    // only up to the bound.
    void viewerRefusesTextsOfTooManyParagraphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray pars = "{\\rtf1\\ansi ";
        for (int i = 0; i < 1'000'000; ++i)
            pars += "\\par\n";
        QTest::newRow("rich text, a million paragraphs") << "w_stoppress.rtf" << QByteArray(pars + "}");
        QByteArray justOver = "{\\rtf1\\ansi ";
        for (int i = 0; i < MaxViewerParagraphs; ++i)
            justOver += "\\par ";
        QTest::newRow("rich text, one paragraph over") << "w_stoppress.rtf" << QByteArray(justOver + "x}");
        QTest::newRow("plain text, one line over") << "readme.txt" << QByteArray(MaxViewerParagraphs, '\n');
    }
    void viewerRefusesTextsOfTooManyParagraphs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString folder = m_env.makeFolder("toolong");
        QVERIFY(bytes.size() < MaxViewerFileBytes);
        WriteBytes(folder + '/' + name, bytes);
        TFormView view;
        view.Folder = folder;
        view.ViewFile = name;
        QStringList boxes;
        int blocks = 0;
        bool closed = false;
        DialogSeam::QueueModalHandler([&](QDialog&) {
            QTRY_VERIFY(!DialogSeam::Boxes().isEmpty());
            for (const ShownBox& box : DialogSeam::Boxes())
                boxes << box.text;
            blocks = view.RichEdit1->document()->blockCount() + int(view.RichEdit1->toPlainText().size());
            QTest::mouseClick(view.ToolClose, Qt::LeftButton);
            closed = !view.isVisible();
        });
        ExecModal(view);
        QCOMPARE(boxes, QStringList { QStringLiteral("The file \"%1/%2\" is too long to show (more than %3 paragraphs).")
                                          .arg(folder, name)
                                          .arg(MaxViewerParagraphs) });
        QCOMPARE(blocks, 1); // one empty paragraph
        QVERIFY(closed);
    }

    // A Stop press of alternating bold and plain words, under 8 MB and the
    // bound of paragraphs, opened from the launcher's own Help menu: at the
    // bound of format changes it shows whole, every bold run still bold;
    // one change more is refused with a box, and the empty window closes
    // at a click. bench_textviewer measures how soon.
    void stopPressOfManyFormatChanges_data()
    {
        QTest::addColumn<int>("runs");
        QTest::newRow("at the bound") << MaxViewerFormatRuns;
        QTest::newRow("one over") << MaxViewerFormatRuns + 1;
    }
    void stopPressOfManyFormatChanges()
    {
        QFETCH(int, runs);
        const QString folder = m_env.makeFolder(QStringLiteral("formatruns%1").arg(runs));
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < runs; ++i)
            rtf += i % 2 ? "p " : "{\\b w}";
        QVERIFY(rtf.size() < MaxViewerFileBytes);
        WriteBytes(folder + "/w_stoppress.rtf", rtf + "}");
        auto form = MakeLauncher();
        form->TextFolder = folder;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->StartupDone()); // the hint of the day came and went

        int fragments = 0;
        int bold = 0;
        QString text;
        bool closed = false;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& view = static_cast<TFormView&>(dialog);
            if (runs > MaxViewerFormatRuns)
                QTRY_VERIFY(!DialogSeam::Boxes().isEmpty());
            const QTextDocument* document = view.RichEdit1->document();
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    ++fragments;
                    const QTextFragment fragment = it.fragment();
                    if (fragment.charFormat().fontWeight() == QFont::Bold) {
                        ++bold;
                        QCOMPARE(fragment.text(), QStringLiteral("w"));
                    }
                }
            }
            text = document->toPlainText();
            QTest::mouseClick(view.ToolClose, Qt::LeftButton);
            closed = !view.isVisible();
        });
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->Help1->menuAction()).center());
        QTRY_VERIFY(form->Help1->isVisible());
        QTest::mouseClick(form->Help1, Qt::LeftButton, {}, form->Help1->actionGeometry(form->Stoppress1).center());
        QVERIFY(closed);
        if (runs > MaxViewerFormatRuns) {
            QCOMPARE(DialogSeam::Boxes().size(), 1);
            QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("The file \"%1/w_stoppress.rtf\" is too long to show "
                                                                 "(more than 1000000 changes of format).").arg(folder));
            QCOMPARE(fragments, 0);
            QVERIFY(text.isEmpty());
        } else {
            QVERIFY(DialogSeam::Boxes().isEmpty());
            QCOMPARE(fragments, runs);
            QCOMPARE(bold, runs / 2);
            QCOMPARE(text.remove(u'\n'), QStringLiteral("wp ").repeated(runs / 2));
        }
    }

    // A file that is a pipe or a link to a device is refused at once with a
    // box that says what it is.
    void viewerRefusesPipesAndDevices_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("FIFO") << int(HostileKind::Fifo) << "It is a pipe, not a file.";
        QTest::newRow("link to /dev/zero") << int(HostileKind::ZeroLink) << "It is a device, not a file.";
        QTest::newRow("sparse 1 GB") << int(HostileKind::Sparse) << "is too large to show";
    }
    void viewerRefusesPipesAndDevices()
    {
        QFETCH(int, kind);
        QFETCH(QString, says);
        const QString folder = m_env.makeFolder(QStringLiteral("hostile%1").arg(kind));
        QVERIFY(MakeHostileFile(folder + "/readme.txt", HostileKind(kind)));
        TFormView view;
        view.Folder = folder;
        view.ViewFile = "readme.txt";
        ExecModal(view);
        QCoreApplication::processEvents();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const QString text = DialogSeam::Boxes()[0].text;
        QVERIFY2(text.contains(folder + "/readme.txt") && text.contains(says), qPrintable(text));
        QVERIFY(view.RichEdit1->toPlainText().isEmpty());
    }

    void viewerReadsWindowsTextAndTellsAMissingFileOnce()
    {
        const QString folder = m_env.makeFolder("viewer");
        WriteBytes(folder + "/README.TXT", "Na\xefve caf\xe9\r\n\x93quoted\x94\r\n");
        TFormView view;
        view.Folder = folder;
        view.ViewFile = "readme.txt";
        ExecModal(view);
        QCOMPARE(view.RichEdit1->toPlainText(), QStringLiteral("Na\u00efve caf\u00e9\n\u201cquoted\u201d\n"));

        TFormView missing;
        missing.Folder = folder;
        missing.ViewFile = "w_stoppress.rtf";
        ExecModal(missing);
        // Shown again and activated: still the one box.
        ExecModal(missing);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&missing, &activate);
        QCoreApplication::processEvents();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("The file \"%1/w_stoppress.rtf\" was not found.").arg(folder));
        QVERIFY(missing.RichEdit1->toPlainText().isEmpty());
    }
};

MORVELL_TEST_MAIN(TestLauncherWindow)
#include "test_launcher_window.moc"
