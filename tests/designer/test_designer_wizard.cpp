// The start-up wizard's two pages, its buttons, its message to the main
// window (or "Lost my parent" without one), and the about box as the main
// window shows it.
#include "aboutbox.h"
#include "browserform.h"
#include "designermessages.h"
#include "designerwindow.h"
#include "dialogs.h"
#include "linklabel.h"
#include "showeditor.h"
#include "testenv.h"
#include "windowbus.h"
#include "wizardform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {
// Which of the four bottom buttons are shown, and where the moved ones stand.
struct PageLook {
    bool openPanel;
    bool finishPanel;
    bool previous;
    bool next;
    bool cancel;
    bool finish;
};

PageLook LookOf(const TSlideShowWizard& wizard)
{
    return { wizard.PanOpen->isVisible(), wizard.PanFinish->isVisible(), wizard.ButPrevious->isVisible(),
        wizard.ButNext->isVisible(), wizard.ButCancel->isVisible(), wizard.ButFinish->isVisible() };
}

bool operator==(const PageLook& a, const PageLook& b)
{
    return a.openPanel == b.openPanel && a.finishPanel == b.finishPanel && a.previous == b.previous && a.next == b.next
        && a.cancel == b.cancel && a.finish == b.finish;
}

constexpr PageLook FirstPage { true, false, false, true, true, false };
constexpr PageLook LastPage { false, true, true, false, false, true };

bool MenusEnabled(const TDesignerWindow& form)
{
    for (const QMenu* menu : { form.File1, form.Show1, form.Options1, form.Help1 })
        if (!menu->menuAction()->isEnabled())
            return false;
    return true;
}
} // namespace

class TestDesignerWizard : public QObject {
    Q_OBJECT
private slots:
    void init() { BeginWindowTest(); }
    void cleanup() { EndWindowTest(); }

    void pagesShowTheirButtons()
    {
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Slide show wizard"));
        QCOMPARE(wizard.Page(), 0);
        QVERIFY(LookOf(wizard) == FirstPage);
        // Cancel stands where Previous stood.
        QCOMPARE(wizard.ButCancel->pos(), QPoint(24, 8));
        QVERIFY(wizard.ButNext->isDefault());

        wizard.ButNext->click();
        QCOMPARE(wizard.Page(), 1);
        QVERIFY(LookOf(wizard) == LastPage);
        // Finish stands where Next stood.
        QCOMPARE(wizard.ButFinish->pos(), QPoint(112, 8));
        QCOMPARE(
            wizard.PanFinish->findChild<QLabel*>()->text(), QStringLiteral("Now just copy the pictures to your show"));

        wizard.ButPrevious->click();
        QCOMPARE(wizard.Page(), 0);
        QVERIFY(LookOf(wizard) == FirstPage);
        // Nothing closed yet: the main window still waits.
        QVERIFY(!form->ToolCreate->isEnabled());
    }

    // Finish, Cancel, Escape and the close box all end the wizard and give the
    // main window its commands back.
    // Shown at start, and again when the launcher places (and activates) the
    // designer, the wizard stands centred on it and has the keyboard: Return
    // and Escape answer it at once.
    void wizardIsCentredAndHasTheKeyboard_data()
    {
        QTest::addColumn<bool>("placedByLauncher");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("open");
        QTest::newRow("alone, Return goes on") << false << int(Qt::Key_Return) << 1 << true;
        QTest::newRow("alone, Escape cancels") << false << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("placed, Return goes on") << true << int(Qt::Key_Return) << 1 << true;
        QTest::newRow("placed, Escape cancels") << true << int(Qt::Key_Escape) << 0 << false;
    }
    void wizardIsCentredAndHasTheKeyboard()
    {
        QFETCH(bool, placedByLauncher);
        QFETCH(int, key);
        QFETCH(int, page);
        QFETCH(bool, open);
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        // Docked beside the launcher's task buttons (inside the test's screen).
        if (placedByLauncher)
            QVERIFY(SetWindowPos(FindWindow(QLatin1String(DesignerCaption)), QRect(124, 77, 660, 500), PlaceActivate));
        // Once the activations have settled, the wizard is the active window.
        QTest::qWait(100);
        QTRY_COMPARE(QApplication::activeWindow(), &wizard);
        const QPoint centre = form->frameGeometry().center();
        QTRY_VERIFY2((wizard.frameGeometry().center() - centre).manhattanLength() <= 2,
            qPrintable(QStringLiteral("wizard at %1,%2, designer at %3,%4")
                           .arg(wizard.x())
                           .arg(wizard.y())
                           .arg(form->x())
                           .arg(form->y())));

        // The key goes where the keyboard is.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && focused->window() == &wizard);
        QTest::keyClick(focused, Qt::Key(key));
        QTRY_COMPARE(wizard.isVisible(), open);
        QCOMPARE(wizard.Page(), page);
        if (!open)
            QTRY_VERIFY(form->ToolCreate->isEnabled());
    }

    // A keyboard user goes through the wizard with Return: Next on the first
    // page, then Finish, the last page's default, where Next stood. Escape
    // on the last page leaves it as it is. Each key goes where the keyboard
    // is; a choice made on the first page brings the wizard back on its last
    // page with Finish to press.
    void returnGoesOnToFinish_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("newShowFirst");
        QTest::addColumn<bool>("open");
        QTest::newRow("Return, Return") << QList<int> { Qt::Key_Return, Qt::Key_Return } << false << false;
        QTest::newRow("Return, Escape") << QList<int> { Qt::Key_Return, Qt::Key_Escape } << false << true;
        QTest::newRow("Return, Escape, Return")
            << QList<int> { Qt::Key_Return, Qt::Key_Escape, Qt::Key_Return } << false << false;
        QTest::newRow("Create new show, Return") << QList<int> { Qt::Key_Return } << true << false;
    }
    void returnGoesOnToFinish()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, newShowFirst);
        QFETCH(bool, open);
        ScratchFolder scratch;
        const QString pictures = MakePictureFolder(scratch);
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &wizard);
        if (newShowFirst) {
            DialogSeam::QueueFileName(pictures);
            QTest::mouseClick(wizard.ButNew, Qt::LeftButton);
            QCOMPARE(wizard.Page(), 1);
        }
        for (int key : keys) {
            // The wizard's own focus: the offscreen desktop activates no
            // window shown again.
            QWidget* focused = newShowFirst ? wizard.focusWidget() : QApplication::focusWidget();
            QVERIFY(focused && focused->window() == &wizard);
            QTest::keyClick(focused, Qt::Key(key));
            if (wizard.isVisible()) {
                QCOMPARE(wizard.Page(), 1);
                QVERIFY(wizard.ButFinish->isDefault() && !wizard.ButNext->isDefault());
            }
        }
        QCOMPARE(wizard.isVisible(), open);
        if (!open)
            QTRY_VERIFY(form->ToolCreate->isEnabled());
        QCOMPARE(form->Editor() != nullptr, newShowFirst);
    }

    void everyCloseTellsTheMainWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Finish") << "finish";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void everyCloseTellsTheMainWindow()
    {
        QFETCH(QString, how);
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        QVERIFY(!form->ToolCreate->isEnabled() && !MenusEnabled(*form));
        if (how == "finish") {
            wizard.ButNext->click();
            wizard.ButFinish->click();
        } else if (how == "cancel") {
            wizard.ButCancel->click();
        } else if (how == "escape") {
            QTest::keyClick(&wizard, Qt::Key_Escape);
        } else {
            QVERIFY(wizard.close());
        }
        QVERIFY(!wizard.isVisible());
        QTRY_VERIFY(form->ToolCreate->isEnabled());
        QVERIFY(MenusEnabled(*form));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void escapeOnLastPageDoesNotClose()
    {
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        wizard.ButNext->click();
        QTest::keyClick(&wizard, Qt::Key_Escape);
        QVERIFY(wizard.isVisible());
    }

    void shownAgainFromToolBarStartsOnFirstPage()
    {
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        wizard.ButNext->click();
        wizard.ButFinish->click();
        QTRY_VERIFY(form->ToolCreate->isEnabled());
        form->ToolWizard->click();
        QVERIFY(wizard.isVisible());
        QCOMPARE(wizard.Page(), 0);
        QVERIFY(LookOf(wizard) == FirstPage);
        // Its close posts again, which changes nothing.
        QVERIFY(wizard.close());
        QTest::qWait(50);
        QVERIFY(form->ToolCreate->isEnabled());
    }

    // The first page's two big buttons run the main window's Open and New
    // with the wizard out of the way, so no dialog of theirs stands beneath
    // it. Once the command has set up a show the wizard goes on to its last
    // page with the chosen button down, and Finish hands the designer over;
    // a cancelled command leaves the first page with nothing chosen.
    void choiceRunsItsCommandThenGoesOn_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("Create new show") << "ButNew" << false;
        QTest::newRow("Create new show, folder dialog cancelled") << "ButNew" << true;
        QTest::newRow("Open existing show") << "ButOpen" << false;
        QTest::newRow("Open existing show, cancelled") << "ButOpen" << true;
    }
    void choiceRunsItsCommandThenGoesOn()
    {
        QFETCH(QString, choice);
        QFETCH(bool, cancelled);
        ScratchFolder scratch;
        const QString pictures = MakePictureFolder(scratch);
        const QString show = WriteShowFile(scratch.file("trip.ssh"), { pictures + "/a.bmp", pictures + "/b.bmp" });
        auto form = StartDesigner();
        TSlideShowWizard& wizard = *form->Wizard();
        QTRY_VERIFY(wizard.isVisible());
        QPushButton* button = wizard.findChild<QPushButton*>(choice);
        QVERIFY(button->height() >= 40);
        QAction* action = choice == "ButNew" ? form->ActNew : form->ActOpen;
        bool wizardAsideMeanwhile = false;
        connect(action, &QAction::triggered, this, [&] { wizardAsideMeanwhile = !wizard.isVisible(); });
        DialogSeam::QueueFileName(cancelled ? QString() : choice == "ButNew" ? pictures : show);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QVERIFY(wizardAsideMeanwhile);
        QVERIFY(wizard.isVisible());
        QCOMPARE(wizard.Page(), cancelled ? 0 : 1);
        QVERIFY(LookOf(wizard) == (cancelled ? FirstPage : LastPage));
        QCOMPARE(button->isChecked(), !cancelled);
        QVERIFY(!(wizard.ButOpen->isChecked() && wizard.ButNew->isChecked()));
        // The designer stays held until the wizard closes.
        QVERIFY(!form->ToolCreate->isEnabled());
        QCOMPARE(form->Editor() != nullptr, !cancelled);
        if (cancelled)
            return;
        QVERIFY(!form->Editor()->isEnabled());

        QTest::mouseClick(wizard.ButFinish, Qt::LeftButton);
        QVERIFY(!wizard.isVisible());
        QTRY_VERIFY(form->ToolCreate->isEnabled());
        QVERIFY(MenusEnabled(*form));
        QVERIFY(form->Editor()->isEnabled() && form->Browser()->isEnabled());
        QCOMPARE(form->Editor()->FrameCount(), choice == "ButOpen" ? 3 : 1);
    }

    void uncheckedBoxIsStoredAtClose()
    {
        auto form = StartDesigner();
        QTRY_VERIFY(form->Wizard()->isVisible());
        form->Wizard()->CBShowWizard->setChecked(false);
        QVERIFY(form->Wizard()->close());
        QVERIFY(form->close());
        form.reset();
        QCOMPARE(DesignerKey(false).ReadString("", "Show wizard", "<missing>"), QStringLiteral("0"));
        auto next = StartDesigner();
        QTest::qWait(50);
        QVERIFY(!next->Wizard()->isVisible());
    }

    void withoutMainWindowSaysLostMyParent()
    {
        TSlideShowWizard wizard;
        wizard.show();
        QVERIFY(wizard.close());
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().at(0).text, QStringLiteral("Lost my parent"));
    }

    void aboutBoxShowsDesignersVersion_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("tool button") << false;
        QTest::newRow("menu") << true;
    }
    void aboutBoxShowsDesignersVersion()
    {
        QFETCH(bool, fromMenu);
        QVERIFY(DesignerKey().WriteBool("", "Show wizard", false));
        auto form = StartDesigner();
        QStringList texts;
        DialogSeam::QueueModalHandler([&texts](QDialog& dialog) {
            for (const char* name : { "ProductName", "Version", "FileVersion" })
                texts << dialog.findChild<QLabel*>(name)->text();
        });
        if (fromMenu)
            form->About1->trigger();
        else
            form->ToolInfo->click();
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs().at(0).title, QStringLiteral("About"));
        QCOMPARE(texts, QStringList({ "Product Name Morvell !", "Version 2.0", "File version 2.0.0.10" }));
        // The box is made once and kept.
        TAboutBox* box = form->AboutBox();
        form->ToolInfo->click();
        QCOMPARE(form->AboutBox(), box);
    }

    void aboutLinkWithoutWebViewIsTold()
    {
        // No web-engine helper: the designer's browser cannot be made.
        qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
        QVERIFY(DesignerKey().WriteBool("", "Show wizard", false));
        auto form = StartDesigner();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto* link = dialog.findChild<TLinkLabel*>("LabWeb2");
            QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        });
        form->ToolInfo->click();
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().at(0).text,
            QStringLiteral("Sorry this function requires Internet Explorer 5 or later"));
    }
};

MORVELL_TEST_MAIN(TestDesignerWizard)
#include "test_designer_wizard.moc"
