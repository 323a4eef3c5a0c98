// The preferences dialog: the stored values shown in its controls, OK writing
// what the controls hold, Cancel and the close box writing nothing, colours
// and fonts through their dialogs, and the main window taking the values.
#include "browserform.h"
#include "choicedialogs.h"
#include "designerwindow.h"
#include "dialogs.h"
#include "pictureframe.h"
#include "preferencesform.h"
#include "showeditor.h"
#include "spinedit.h"
#include "testenv.h"
#include "wizardform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

namespace {
const QString ShowOptionsPath = QStringLiteral("\\software\\Quorbin\\slide show\\plaviso");

TRegIniFile ShowOptionsValues(bool create = true)
{
    return TRegIniFile(ShowOptionsPath, create);
}

QString StoredOption(const QString& name)
{
    return ShowOptionsValues(false).ReadString(QString(), name, QStringLiteral("<missing>"));
}

QString StoredDesignerValue(const QString& name)
{
    return DesignerKey(false).ReadString(QString(), name, QStringLiteral("<missing>"));
}

// The settings store's files, to tell that nothing was written.
QByteArray StoreBytes()
{
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quorbin/HKEY_CURRENT_USER.reg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Click(TColourPanel* panel)
{
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
}
} // namespace

class TestDesignerPreferencesForm : public QObject {
    Q_OBJECT
private slots:
    void init() { BeginWindowTest(); }
    void cleanup() { EndWindowTest(); }

    void showsDefaultsWhenNothingIsStored()
    {
        TDesignerPreferencesDialog form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(form.EdDelay->Value(), 5);
        QVERIFY(form.CBShowVid->isChecked() && form.CBVidAutoClose->isChecked());
        QVERIFY(form.CBSounds->isChecked() && form.CBWaitSounds->isChecked());
        QVERIFY(!form.CBRepeat->isChecked());
        QCOMPARE(form.EdMaxEnlarge->Value(), 150);
        QVERIFY(form.RadSmall->isChecked());
        QCOMPARE(form.CBTrans->currentText(), QStringLiteral("None"));
        QCOMPARE(form.EdSpeed->Value(), 20);
        QCOMPARE(form.PanCaption->ColourValue(), 10395294);
        QCOMPARE(form.PanCurtain->ColourValue(), 0);
        QVERIFY(!form.PanButton->isEnabled());
        QVERIFY(form.LabCaption->font().bold() && form.LabCaption->font().italic());
        QCOMPARE(form.LabCaption->font().pointSize(), 20);
        QCOMPARE(form.LabDescription->font().family(), QStringLiteral("Arial"));
        QVERIFY(!form.LabDescription->font().bold());
        QVERIFY(form.CBWizard->isHidden());
        // Nothing is created by looking.
        QVERIFY(!TRegistry().KeyExists(ShowOptionsPath));
    }

    void okWithoutChangesRewritesEveryValueAndTurnsWizardOff()
    {
        QVERIFY(DesignerKey().WriteBool("", "Show wizard", true));
        QVERIFY(ShowOptionsValues().WriteBool("", "Caption font bold", true));
        QVERIFY(ShowOptionsValues().WriteInteger("", "Curtain colour", 0x00A0B0C0));
        QVERIFY(ShowOptionsValues().WriteInteger("", "ButSize", 1));
        TDesignerPreferencesDialog form;
        form.show();
        QVERIFY(form.RadMedium->isChecked());
        form.ToolOk->click();
        QVERIFY(!form.Cancelled());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(StoredDesignerValue("Show wizard"), QStringLiteral("0"));
        QCOMPARE(StoredDesignerValue("Default transition speed"), QStringLiteral("20"));
        QCOMPARE(StoredOption("Caption font bold"), QStringLiteral("1"));
        QCOMPARE(StoredOption("Curtain colour"), QString::number(0x00A0B0C0));
        QCOMPARE(StoredOption("ButSize"), QStringLiteral("1"));
        QCOMPARE(StoredOption("Caption font underline"), QStringLiteral("0"));
        QCOMPARE(StoredOption("Description font size"), QStringLiteral("10"));
    }

    void okWritesWhatTheControlsHold()
    {
        TDesignerPreferencesDialog form;
        form.show();
        form.EdPic->setText("/home/me/pictures");
        form.EdWp->setText("/home/me/documents");
        form.CBLeft->setChecked(true);
        form.EdDelay->SetValue(12);
        form.CBRepeat->setChecked(true);
        form.CBSounds->setChecked(false);
        form.RadLarge->setChecked(true);
        form.CBTrans->setCurrentIndex(9);
        form.EdSpeed->SetValue(150);
        form.ToolOk->click();
        QCOMPARE(StoredDesignerValue("Picture Directory"), QStringLiteral("/home/me/pictures"));
        QCOMPARE(StoredDesignerValue("Wp Directory"), QStringLiteral("/home/me/documents"));
        QCOMPARE(StoredDesignerValue("Left hand"), QStringLiteral("1"));
        QCOMPARE(StoredDesignerValue("Default transition"), QStringLiteral("9"));
        QCOMPARE(StoredDesignerValue("Default transition speed"), QStringLiteral("150"));
        QCOMPARE(StoredOption("Delay"), QStringLiteral("12"));
        QCOMPARE(StoredOption("Repeat"), QStringLiteral("1"));
        QCOMPARE(StoredOption("Sounds"), QStringLiteral("0"));
        QCOMPARE(StoredOption("ButSize"), QStringLiteral("2"));
    }

    void cancelAndCloseBoxWriteNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBoxWriteNothing()
    {
        QVERIFY(ShowOptionsValues().WriteInteger("", "Delay", 8));
        const QByteArray before = StoreBytes();
        TDesignerPreferencesDialog form;
        form.show();
        form.EdDelay->SetValue(40);
        form.EdPic->setText("/elsewhere");
        QFETCH(bool, closeBox);
        if (closeBox)
            QVERIFY(form.close());
        else
            form.ToolCancel->click();
        QVERIFY(form.Cancelled());
        QVERIFY(!form.isVisible());
        QCOMPARE(StoreBytes(), before);
        // The controls hold the stored values again.
        QCOMPARE(form.EdDelay->Value(), 8);
        QVERIFY(form.EdPic->text().isEmpty());
    }

    void transitionList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("writtenBack");
        QTest::newRow("merge") << "15"
                               << "Merge"
                               << "15";
        QTest::newRow("explode") << "5"
                                 << "Explode"
                                 << "5";
        QTest::newRow("outside the list") << "20"
                                          << ""
                                          << "20";
        QTest::newRow("negative") << "-1"
                                  << ""
                                  << "-1";
    }
    void transitionList()
    {
        QFETCH(QString, stored);
        QVERIFY(DesignerKey().WriteString("", "Default transition", stored));
        TDesignerPreferencesDialog form;
        for (int showing = 0; showing < 3; ++showing) {
            form.show();
            QCOMPARE(form.CBTrans->count(), 16);
            form.ToolCancel->click();
        }
        form.show();
        QTEST(form.CBTrans->currentText(), "shown");
        QCOMPARE(form.CBTrans->itemText(11), QStringLiteral("Horizontal curtains"));
        form.ToolOk->click();
        QTEST(StoredDesignerValue("Default transition"), "writtenBack");
    }

    void maxEnlargeBelowOneBecomes100_data()
    {
        QTest::addColumn<bool>("leaveField");
        QTest::newRow("leaving the field") << true;
        QTest::newRow("OK at once") << false;
    }
    void maxEnlargeBelowOneBecomes100()
    {
        QFETCH(bool, leaveField);
        TDesignerPreferencesDialog form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.PageControl1->setCurrentIndex(1);
        form.EdMaxEnlarge->setFocus();
        form.EdMaxEnlarge->SetValue(0);
        if (leaveField) {
            form.EdDelay->setFocus();
            QTRY_COMPARE(form.EdMaxEnlarge->Value(), 100);
        }
        form.ToolOk->click();
        QCOMPARE(StoredOption("MaxEnlarge"), QStringLiteral("100"));
    }

    void delayHeldToItsRange()
    {
        QVERIFY(ShowOptionsValues().WriteInteger("", "Delay", 0));
        TDesignerPreferencesDialog form;
        form.show();
        QCOMPARE(form.EdDelay->Value(), 1);
        form.EdDelay->SetValue(500);
        QCOMPARE(form.EdDelay->Value(), 200);
        form.ToolOk->click();
        QCOMPARE(StoredOption("Delay"), QStringLiteral("200"));
    }

    void colourPanelRoundTrip()
    {
        QVERIFY(ShowOptionsValues().WriteInteger("", "Footer colour", 0x00332211));
        TDesignerPreferencesDialog form;
        form.show();
        // The colour dialog opens on the stored colour: 0x00BBGGRR is #112233.
        DialogSeam::QueueColour(QColor(0x10, 0x20, 0x30));
        Click(form.PanFooter);
        // A cancelled dialog keeps the panel's colour.
        DialogSeam::QueueColour(QColor());
        Click(form.PanCurtain);
        QCOMPARE(DialogSeam::Dialogs().size(), 2);
        QCOMPARE(DialogSeam::Dialogs().at(0).kind, ShownDialog::Colour);
        QCOMPARE(DialogSeam::Dialogs().at(0).preset, QStringLiteral("#112233"));
        QCOMPARE(form.PanFooter->ColourValue(), 0x00302010);
        QCOMPARE(form.PanCurtain->ColourValue(), 0);
        // The disabled button panel takes no clicks.
        Click(form.PanButton);
        QCOMPARE(DialogSeam::Dialogs().size(), 2);
        form.ToolOk->click();
        QCOMPARE(StoredOption("Footer colour"), QString::number(0x00302010));
        QCOMPARE(StoredOption("Curtain colour"), QStringLiteral("0"));

        TDesignerPreferencesDialog again;
        again.show();
        QCOMPARE(again.PanFooter->ColourValue(), 0x00302010);
    }

    void fontRoundTrip()
    {
        QVERIFY(ShowOptionsValues().WriteString("", "Description font name", "Courier"));
        QVERIFY(ShowOptionsValues().WriteInteger("", "Description font colour", 0x000000FF));
        TDesignerPreferencesDialog form;
        form.show();
        QFont chosen(QStringLiteral("Times"));
        chosen.setPointSize(17);
        chosen.setBold(true);
        chosen.setUnderline(true);
        DialogSeam::QueueFont({ chosen, QColor(0x00, 0x80, 0xFF) });
        form.SpeedDescription->click();
        QCOMPARE(DialogSeam::Dialogs().at(0).kind, ShownDialog::Font);
        // Preset with the stored font and its colour (red).
        QVERIFY(DialogSeam::Dialogs().at(0).preset.startsWith(QStringLiteral("Courier 10 #ff0000")));
        QCOMPARE(form.LabDescription->font().family(), QStringLiteral("Times"));
        QCOMPARE(form.LabDescription->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0xFF));
        // A cancelled font dialog changes nothing.
        DialogSeam::QueueFontCancel();
        form.SpeedCaption->click();
        form.ToolOk->click();
        QCOMPARE(StoredOption("Description font name"), QStringLiteral("Times"));
        QCOMPARE(StoredOption("Description font size"), QStringLiteral("17"));
        QCOMPARE(StoredOption("Description font colour"), QString::number(0x00FF8000));
        QCOMPARE(StoredOption("Description font bold"), QStringLiteral("1"));
        QCOMPARE(StoredOption("Description font italic"), QStringLiteral("0"));
        QCOMPARE(StoredOption("Description font underline"), QStringLiteral("1"));
        QCOMPARE(StoredOption("Caption font name"), QStringLiteral("Arial"));
        QCOMPARE(StoredOption("Caption font italic"), QStringLiteral("1"));
    }

    void browseButtonsFillTheirFields()
    {
        TDesignerPreferencesDialog form;
        form.show();
        form.EdSound->setText("/old/sounds");
        DialogSeam::QueueFileName("/new/sounds");
        form.SpeedSoundBrowse->click();
        DialogSeam::QueueFileName(QString()); // cancelled
        form.SpeedVideoBrowse->click();
        QCOMPARE(DialogSeam::Dialogs().at(0).initialFolder, QStringLiteral("/old/sounds"));
        QCOMPARE(form.EdSound->text(), QStringLiteral("/new/sounds"));
        QVERIFY(form.EdVideo->text().isEmpty());
    }

    void refusedWriteIsToldAndDialogStaysOpen()
    {
        TDesignerPreferencesDialog form;
        form.show();
        const QString storeFolder
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorbin");
        QDir(storeFolder).removeRecursively();
        QFile blocker(storeFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        form.ToolOk->click();
        QVERIFY(QFile::remove(storeFolder));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().at(0).caption, QStringLiteral("Error"));
        QVERIFY(DialogSeam::Boxes().at(0).text.startsWith(QStringLiteral("The preferences could not be stored.")));
        QVERIFY(form.isVisible());
    }

    // The main window opens the dialog from its tool button and its menu, and
    // takes the designer's values at once after OK only.
    void mainWindowAppliesValuesAfterOk_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("ok");
        QTest::newRow("tool button, OK") << false << true;
        QTest::newRow("menu, OK") << true << true;
        QTest::newRow("tool button, Cancel") << false << false;
    }
    void mainWindowAppliesValuesAfterOk()
    {
        QFETCH(bool, fromMenu);
        QFETCH(bool, ok);
        ScratchFolder scratch;
        const QString first = MakePictureFolder(scratch, "first");
        const QString second = scratch.folder("second");
        MakePicture(second + "/only.bmp");
        StoreReturningUser(first);
        auto form = StartDesigner();
        form->ActNew->trigger();
        QVERIFY(form->Browser() && form->Editor());
        form->Wizard()->CBShowWizard->setChecked(true);
        const int clientWidth = form->MdiClient->width();

        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& preferences = static_cast<TDesignerPreferencesDialog&>(dialog);
            QCOMPARE(preferences.EdPic->text(), first);
            preferences.CBLeft->setChecked(true);
            preferences.CBTrans->setCurrentIndex(7);
            preferences.EdSpeed->SetValue(66);
            preferences.EdAuto->setText("/shows/out");
            preferences.EdPic->setText(second);
            (ok ? preferences.ToolOk : preferences.ToolCancel)->click();
        });
        if (fromMenu)
            form->Preferences1->trigger();
        else
            form->ToolFav->click();
        QCOMPARE(DialogSeam::Dialogs().last().title, QStringLiteral("Preferences"));

        if (!ok) {
            QVERIFY(!form->LeftHand());
            QCOMPARE(form->PictureCount(), 3);
            QVERIFY(form->Wizard()->CBShowWizard->isChecked());
            return;
        }
        QVERIFY(form->LeftHand());
        QCOMPARE(form->Browser()->x(), 0);
        QCOMPARE(form->Editor()->x(), clientWidth - form->Editor()->width() - 20);
        QCOMPARE(form->DefaultTransition(), 7);
        QCOMPARE(form->DefaultTransitionSpeed(), 66);
        QCOMPARE(form->OutputFolder(), QStringLiteral("/shows/out"));
        QCOMPARE(form->PictureFolder(), second);
        QCOMPARE(form->PictureCount(), 1);
        QVERIFY(!form->Wizard()->CBShowWizard->isChecked());
        // New frames start with the new defaults.
        QVERIFY(form->Editor()->AddFrame());
        QCOMPARE(form->Editor()->TrailingFrame()->CBTrans->currentIndex(), 7);
        QCOMPARE(form->Editor()->TrailingFrame()->EdSpeed->Value(), 66);
        // The choice outlives the close, which stores the window's folder
        // (the frame added counts as unsaved: Yes to the question).
        DialogSeam::QueueAnswer(mrYes);
        QVERIFY(form->close());
        QCOMPARE(StoredDesignerValue("Picture Directory"), second);
        QCOMPARE(StoredDesignerValue("Show wizard"), QStringLiteral("0"));
    }

    void folderChosenBeforeAnyShowIsKeptAtClose()
    {
        StoreReturningUser("/old/pictures");
        auto form = StartDesigner();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& preferences = static_cast<TDesignerPreferencesDialog&>(dialog);
            preferences.EdPic->setText("/new/pictures");
            preferences.ToolOk->click();
        });
        form->ToolFav->click();
        QVERIFY(!form->Browser());
        QCOMPARE(form->PictureFolder(), QStringLiteral("/new/pictures"));
        QVERIFY(form->close());
        QCOMPARE(StoredDesignerValue("Picture Directory"), QStringLiteral("/new/pictures"));
    }
};

MORVELL_TEST_MAIN(TestDesignerPreferencesForm)
#include "test_designer_preferencesform.moc"
