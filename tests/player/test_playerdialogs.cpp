#include "application.h"
#include "dialogs.h"
#include "enddialog.h"
#include "exportdialog.h"
#include "linklabel.h"
#include "modaldriver.h"
#include "morvell_version.h"
#include "optionsdialog.h"
#include "printoptions.h"
#include "regstore.h"
#include "spinedit.h"
#include "splash.h"
#include "testenv.h"
#include "testpictures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <optional>

Q_DECLARE_METATYPE(BoxIcon)
Q_DECLARE_METATYPE(TEnvisionPrintMode)

namespace {
using StateValues = QMap<QString, QString>;

void WriteState(const StateValues& values)
{
    TRegistry reg(HKEY_CURRENT_USER);
    QVERIFY(reg.OpenKey(PlayerStateKey, true));
    for (auto it = values.begin(); it != values.end(); ++it)
        QVERIFY(reg.WriteString(it.key(), it.value()));
}

// The state key's values, or nothing when the key does not exist.
std::optional<StateValues> ReadState()
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(PlayerStateKey, false))
        return std::nullopt;
    StateValues values;
    for (const QString& name : reg.GetValueNames())
        values.insert(name, reg.ReadString(name));
    return values;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the options dialog with a handler that sets it up and presses a button.
int RunOptions(TPlayerOptionsDialog& dialog, const std::function<void(TPlayerOptionsDialog&)>& handle)
{
    DialogSeam::QueueModalHandler([&](QDialog&) { handle(dialog); });
    return ExecModal(dialog);
}
} // namespace

class TestPlayerDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() { TRegistry(HKEY_CURRENT_USER).DeleteKey(QString("\\") + PlayerStateKey); }

    void optionsStartFromTheStateKeyWhenItExists_data()
    {
        QTest::addColumn<StateValues>("state");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("startFromLast");
        QTest::newRow("no key") << StateValues {} << "" << false;
        QTest::newRow("key") << StateValues { { "Image Directory", "/shows/pics" }, { "Start from last", "1" },
            { "Delay", "9" } }
                             << "/shows/pics" << true;
    }
    void optionsStartFromTheStateKeyWhenItExists()
    {
        QFETCH(StateValues, state);
        QFETCH(QString, folder);
        QFETCH(bool, startFromLast);
        if (!state.isEmpty())
            WriteState(state);
        TPlayerOptionsDialog dialog;
        QCOMPARE(dialog.EdImage->text(), folder);
        QCOMPARE(dialog.CBLast->isChecked(), startFromLast);
        QCOMPARE(dialog.EdDelay->text(), QString("5")); // the delay comes from FillOptions
        if (state.isEmpty())
            QVERIFY(!ReadState()); // reading does not create the key
    }

    void fillOptionsChecksTheSizeOfTheBar_data()
    {
        QTest::addColumn<int>("butSize");
        QTest::addColumn<QString>("checked");
        QTest::newRow("1") << 1 << "RadMedium";
        QTest::newRow("2") << 2 << "RadLarge";
        QTest::newRow("0") << 0 << "RadSmall";
        QTest::newRow("5") << 5 << "RadSmall";
        QTest::newRow("-3") << -3 << "RadSmall";
    }
    void fillOptionsChecksTheSizeOfTheBar()
    {
        QFETCH(int, butSize);
        QFETCH(QString, checked);
        TPlayerOptionsDialog dialog;
        dialog.FillOptions(12, false, true, false, butSize);
        QVERIFY(dialog.findChild<QRadioButton*>(checked)->isChecked());
        QCOMPARE(dialog.EdDelay->text(), QString("12"));
        QVERIFY(!dialog.CBShowVid->isChecked());
        QVERIFY(dialog.CBSounds->isChecked());
        QVERIFY(!dialog.CBWaitSounds->isChecked());
    }

    void okWritesTheStateKey_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("startFromLast");
        QTest::addColumn<StateValues>("written");
        QTest::newRow("large") << "RadLarge"
                               << "9" << true
                               << StateValues { { "Image Directory", "/pics" }, { "Delay", "9" },
                                      { "Start from last", "1" }, { "ButSize", "2" } };
        QTest::newRow("medium, blanks round the delay")
            << "RadMedium"
            << " 7 " << false
            << StateValues { { "Image Directory", "/pics" }, { "Delay", "7" }, { "Start from last", "0" },
                   { "ButSize", "1" } };
        QTest::newRow("small") << "RadSmall"
                               << "0" << false
                               << StateValues { { "Image Directory", "/pics" }, { "Delay", "0" },
                                      { "Start from last", "0" }, { "ButSize", "0" } };
    }
    void okWritesTheStateKey()
    {
        QFETCH(QString, size);
        QFETCH(QString, delay);
        QFETCH(bool, startFromLast);
        QFETCH(StateValues, written);
        WriteState({ { "Image Directory", "/pics" }, { "ButSize", "1" } });
        ScopedDialogSeam seam;
        TPlayerOptionsDialog dialog;
        const int result = RunOptions(dialog, [&](TPlayerOptionsDialog& shown) {
            shown.findChild<QRadioButton*>(size)->click();
            shown.EdDelay->setText(delay);
            shown.CBLast->setChecked(startFromLast);
            shown.ButOk->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(ReadState(), std::optional<StateValues>(written));
    }

    void cancelWritesNothingButTheCheckBoxesStayAsSet_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "BitBtn2";
        QTest::newRow("window closed") << "";
    }
    void cancelWritesNothingButTheCheckBoxesStayAsSet()
    {
        QFETCH(QString, way);
        const StateValues before { { "Delay", "5" }, { "ButSize", "1" }, { "Start from last", "0" } };
        WriteState(before);
        ScopedDialogSeam seam;
        TPlayerOptionsDialog dialog;
        dialog.FillOptions(5, true, true, true, 1);
        const int result = RunOptions(dialog, [&](TPlayerOptionsDialog& shown) {
            shown.RadLarge->click();
            shown.EdDelay->setText("30");
            shown.CBLast->setChecked(true);
            shown.CBSounds->setChecked(false);
            if (way.isEmpty())
                shown.close();
            else
                shown.findChild<QPushButton*>(way)->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(ReadState(), std::optional<StateValues>(before));
        QVERIFY(!dialog.CBSounds->isChecked()); // the next sound is silenced all the same
    }

    void aDelayThatIsNoWholeNumberIsToldAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("fraction") << "5.5";
        QTest::newRow("too large") << "99999999999";
    }
    void aDelayThatIsNoWholeNumberIsToldAndNothingIsWritten()
    {
        QFETCH(QString, delay);
        TApplication::SetTitle("MorvellSoft Plaviso");
        ScopedDialogSeam seam;
        TPlayerOptionsDialog dialog;
        bool stillOpen = false;
        const int result = RunOptions(dialog, [&](TPlayerOptionsDialog& shown) {
            shown.EdImage->setText("/new/pics");
            shown.EdDelay->setText(delay);
            shown.ButOk->click();
            stillOpen = shown.isVisible();
            shown.EdDelay->setText("6"); // corrected
            shown.ButOk->click();
        });
        QVERIFY(stillOpen);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString("'%1' is not a valid integer value").arg(delay));
        QCOMPARE(boxes[0].caption, QString("MorvellSoft Plaviso"));
        QCOMPARE(boxes[0].icon, BoxIcon::Error);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(ReadState()->value("Delay"), QString("6"));
        QCOMPARE(ReadState()->value("Image Directory"), QString("/new/pics"));
    }

    void aBadDelayLeavesTheKeyAsItWasWhenTheDialogIsCancelled()
    {
        ScopedDialogSeam seam;
        TPlayerOptionsDialog dialog;
        RunOptions(dialog, [](TPlayerOptionsDialog& shown) {
            shown.EdImage->setText("/new/pics");
            shown.EdDelay->setText("x");
            shown.ButOk->click();
            shown.BitBtn2->click();
        });
        QVERIFY(!ReadState());
    }

    void exportBrowse_data()
    {
        QTest::addColumn<QString>("chosen"); // empty: the save dialog is cancelled
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name"); // the "Export to" text after
        QTest::newRow("new file") << "out.tif" << false << 0 << "out.tif";
        QTest::newRow("no extension takes jpg") << "beach" << false << 0 << "beach.jpg";
        QTest::newRow("existing, yes") << "old.bmp" << true << int(IDYES) << "old.bmp";
        QTest::newRow("existing, no") << "old.bmp" << true << int(IDNO) << "";
        QTest::newRow("cancelled keeps the name") << "" << false << 0 << "earlier.jpg";
    }
    void exportBrowse()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(QString, name);
        QTemporaryDir pictures;
        const QString chosenPath = chosen.isEmpty() ? QString() : pictures.filePath(chosen);
        if (exists)
            QVERIFY(WriteFile(chosenPath, "BM"));
        ScopedDialogSeam seam;
        DialogSeam::QueueFileName(chosenPath);
        if (answer)
            DialogSeam::QueueAnswer(answer);
        TExportDialog dialog;
        dialog.PicturesFolder = pictures.path();
        dialog.EdExport->setText(pictures.filePath("earlier.jpg"));
        dialog.SpeedButton1->click();

        QCOMPARE(dialog.ExportName(), name.isEmpty() ? QString() : pictures.filePath(name));
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].initialFolder, pictures.path());
        QCOMPARE(DialogSeam::Dialogs()[0].filters.size(), 3);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), exists ? 1 : 0);
        if (exists) {
            QCOMPARE(boxes[0].text, QString("File already exists.  Are you sure ?"));
            QCOMPARE(boxes[0].caption, QString("Confirm"));
            QCOMPARE(boxes[0].icon, BoxIcon::Question);
            QCOMPARE(boxes[0].buttons, (QList<int> { IDYES, IDNO }));
        }
    }

    // Through the real save dialog an existing file is asked about once, by
    // the export dialog's own question.
    void exportAsksOnceAboutAnExistingFile()
    {
        QTemporaryDir pictures;
        const QString old = pictures.filePath("old.bmp");
        QVERIFY(WriteFile(old, "BM"));
        TExportDialog dialog;
        dialog.PicturesFolder = pictures.path();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ModalDriver driver([&](QWidget& top) {
            if (auto* files = qobject_cast<QFileDialog*>(&top))
                ModalDriver::ChooseFile(*files, old);
            else if (auto* box = qobject_cast<QMessageBox*>(&top))
                ModalDriver::Press(*box, QMessageBox::Yes);
        });
        QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        QCOMPARE(driver.Seen, (QStringList { "file dialog", "File already exists.  Are you sure ?" }));
        QCOMPARE(dialog.ExportName(), old);
    }

    void exportNameStaysBetweenShowings()
    {
        ScopedDialogSeam seam;
        TExportDialog dialog;
        DialogSeam::QueueModalHandler([&](QDialog&) {
            dialog.EdExport->setText("/tmp/x.png");
            dialog.ButOk->click();
        });
        QCOMPARE(ExecModal(dialog), int(QDialog::Accepted));
        DialogSeam::QueueModalHandler([&](QDialog&) { dialog.ButCancel->click(); });
        QCOMPARE(ExecModal(dialog), int(QDialog::Rejected));
        QCOMPARE(dialog.ExportName(), QString("/tmp/x.png"));
    }

    void printOptions_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        QTest::addColumn<TEnvisionPrintMode>("mode");
        QTest::newRow("full page") << "RadFullPage" << false << false << pmFullPage;
        QTest::newRow("original") << "RadOriginal" << false << false << pmOriginalSize;
        QTest::newRow("stretch") << "RadStretch" << false << false << pmStretchToPage;
        QTest::newRow("width") << "RadWidth" << true << false << pmSpecificWidth;
        QTest::newRow("height") << "RadHeight" << false << true << pmSpecificHeight;
        QTest::newRow("width and height") << "RadWidthHeight" << true << true << pmSpecificWidthAndHeight;
    }
    void printOptions()
    {
        QFETCH(QString, radio);
        QFETCH(bool, width);
        QFETCH(bool, height);
        QFETCH(TEnvisionPrintMode, mode);
        TFormPrint dialog;
        QVERIFY(dialog.RadOriginal->isChecked());
        QVERIFY(!dialog.SpinWidth->isEnabled() && !dialog.SpinHeight->isEnabled());
        // From both pairs on, so that switching off is seen too.
        dialog.RadWidthHeight->click();
        dialog.findChild<QRadioButton*>(radio)->click();
        QCOMPARE(dialog.SpinWidth->isEnabled(), width);
        QCOMPARE(dialog.LabWidth->isEnabled(), width);
        QCOMPARE(dialog.SpinHeight->isEnabled(), height);
        QCOMPARE(dialog.LabHeight->isEnabled(), height);

        dialog.ButOk->click();
        QCOMPARE(dialog.Mode, mode);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.SpinWidth->Value(), 5);
        QCOMPARE(dialog.SpinHeight->Value(), 3);
    }

    void printCancelKeepsTheMode()
    {
        TFormPrint dialog;
        dialog.RadStretch->click();
        dialog.ButOk->click();
        dialog.RadWidth->click();
        dialog.ButCancel->click();
        QCOMPARE(dialog.Mode, pmStretchToPage);
    }

    // A desktop that never activates the splash: its page loads all the same.
    void splashLoadsItsPageWithoutActivation()
    {
        QTemporaryDir root;
        QVERIFY(WriteFile(root.filePath("morvell_splash.htm"), "<html><body><p>Welcome to the show</p></body></html>"));
        struct NoActivation : QObject {
            bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::WindowActivate; }
        } noActivation;
        TFormSplash splash;
        splash.installEventFilter(&noActivation);
        splash.EdUrl->setText(TFormSplash::SplashAddress(root.path()));
        QSignalSpy complete(splash.Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        splash.show();
        QVERIFY(complete.wait(5000));
        QVERIFY(splash.findChild<QTextBrowser*>()->toPlainText().contains("Welcome to the show"));
        QTRY_VERIFY_WITH_TIMEOUT(splash.Panel2->isVisible(), 2000);
    }

    void splashShowsTheFoldersPageWithoutRunningItsScripts()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("show #1 ?/"); // stays a path in the address
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteFile(folder + "morvell_splash.htm",
            "<html><body><p>Welcome to the show</p><script>document.write('Script ran')</script></body></html>"));
        TFormSplash splash;
        splash.EdUrl->setText(TFormSplash::SplashAddress(folder));
        QVERIFY(splash.EdUrl->text().startsWith("file://"));
        QVERIFY(!splash.Panel2->isVisible());
        QSignalSpy complete(splash.Parts->Cpp1, &TCppWebBrowser::DownloadComplete);
        splash.show();
        splash.activateWindow();
        QVERIFY(complete.wait(5000));
        const QString text = splash.findChild<QTextBrowser*>()->toPlainText();
        QVERIFY2(text.contains("Welcome to the show"), qPrintable(text));
        QVERIFY(!text.contains("Script ran"));
        QCOMPARE(splash.Parts->SB1->currentMessage(), QString("Complete"));
        QTRY_VERIFY_WITH_TIMEOUT(splash.Panel2->isVisible(), 2000);
        splash.ButClose->click();
        QVERIFY(!splash.isVisible());
    }

    void endDialogChoices_data()
    {
        QTest::addColumn<QString>("button"); // empty: the window's own close
        QTest::addColumn<bool>("closeFlag");
        QTest::addColumn<int>("result");
        QTest::newRow("Close") << "BitBtn1" << true << int(mrCancel);
        QTest::newRow("Run again") << "BitBtn2" << false << int(mrOk);
        QTest::newRow("title bar close") << "" << false << int(QDialog::Rejected);
    }
    void endDialogChoices()
    {
        QFETCH(QString, button);
        QFETCH(bool, closeFlag);
        QFETCH(int, result);
        ScopedDialogSeam seam;
        TEndDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("The end"));
        DialogSeam::QueueModalHandler([&](QDialog& shown) {
            if (button.isEmpty())
                shown.close();
            else
                shown.findChild<QPushButton*>(button)->click();
        });
        QCOMPARE(ExecModal(dialog), result);
        QCOMPARE(dialog.CloseFlag, closeFlag);
    }

    void endDialogShowsTheSuitesPicture()
    {
        TEndDialog dialog;
        const QImage picture = dialog.Image1->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(128, 128));
        const int opaque = OpaquePixels(picture);
        QVERIFY2(opaque > picture.width() * picture.height() / 2, qPrintable(QString::number(opaque)));
    }

    void goToMorvellOpensTheProductSite()
    {
        ScopedDialogSeam seam;
        TEndDialog dialog;
        QTest::mouseClick(dialog.Label5, Qt::LeftButton, {}, dialog.Label5->rect().center());
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl(MORVELL_PRODUCT_WEB) });
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // The player is copied into show folders: its dialogs must not bring the
    // web engine along.
    void theWebEngineIsNotLoaded()
    {
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("WebEngine"));
    }
};

MORVELL_TEST_MAIN(TestPlayerDialogs)
#include "test_playerdialogs.moc"
