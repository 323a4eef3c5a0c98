/*
 * Checks the saver's options dialog against the settings store. init deletes the settings key
 * before every test, so each one starts with nothing stored. A test may write values first, then
 * build the dialog, either alone or behind a saver window in options mode, and compare its widgets
 * and storedValues() with what is expected. Modal dialogs, message boxes and folder choosers go
 * through the dialog seam. Its queued handlers act in place of a user, and its records are read
 * back afterwards. The dialog is built only after the store is prepared, because
 * showsWhatTheDesignerHandedOver expects it to show values that already exist.
 */
#include "dialogs.h"
#include "saverwindow.h"
#include "saveroptionsdialog.h"
#include "regstore.h"
#include "testenv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Cleared in init and read by storedValues. showsWhatTheDesignerHandedOver writes the same key in
// lower case and still expects the dialog to see the values, so key names are matched regardless
// of case.
const char* const Key = "\\Software\\Quorbin\\qbssaver";

// Returns every value under Key as "name=value". A key that cannot be opened gives an empty list,
// which the tests take to mean "nothing was written".
QStringList storedValues()
{
    TRegistry store;
    if (!store.OpenKey(Key, false))
        return {};
    QStringList values;
    // Tests compare the whole list, so they rely on the order GetValueNames gives matching the
    // order the dialog wrote the values.
    for (const QString& name : store.GetValueNames())
        values << name + "=" + store.ReadString(name);
    return values;
}
} // namespace

class TestSaverOptions : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot. Without it, a value left by an earlier test would break the
    // empty-store checks in firstRunShowsTheDefaults and cancelWritesNothing.
    void init() { TRegistry().DeleteKey(Key); }

    void firstRunShowsTheDefaults()
    {
        TSaverOptionsDialog options;
        QCOMPARE(options.windowTitle(), QString("Vanto screen saver options"));
        QCOMPARE(options.findChild<QLineEdit*>("EdImage")->text(), QString());
        QVERIFY(options.findChild<QCheckBox*>("CBPos")->isChecked());
        QVERIFY(options.findChild<QCheckBox*>("CBOrder")->isChecked());
        QVERIFY(!options.findChild<QCheckBox*>("CBSize")->isChecked());
        QCOMPARE(options.findChild<QLineEdit*>("EdDelay")->text(), QString("5"));
        // Building the dialog and reading its defaults must not write anything.
        QVERIFY(storedValues().isEmpty());
    }

    void showsWhatTheDesignerHandedOver()
    {
        TRegIniFile designer("\\software\\quorbin\\qbssaver");
        // The value name differs in case from the "Image Directory" the dialog writes, yet the
        // dialog is still expected to pick it up.
        QVERIFY(designer.WriteString("", "Image directory", "/home/me/QBSSaver/pictures"));
        QVERIFY(designer.WriteString("", "Size", "1"));
        TSaverOptionsDialog options;
        QCOMPARE(options.EdImage->text(), QString("/home/me/QBSSaver/pictures"));
        QVERIFY(options.CBSize->isChecked());
    }

    void optionsModeWritesTheFiveValues()
    {
        // The seam is scoped, so queued handlers and recorded dialogs end with this test.
        ScopedDialogSeam seam;
        // Runs when the saver shows the dialog modally: it edits the fields as a user would and
        // presses OK, which accepts the dialog.
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("EdImage")->setText("/pictures/summer");
            dialog.findChild<QCheckBox*>("CBPos")->setChecked(false);
            dialog.findChild<QCheckBox*>("CBSize")->setChecked(true);
            dialog.findChild<QLineEdit*>("EdDelay")->setText("0");
            QTest::mouseClick(dialog.findChild<QPushButton*>("ButOk"), Qt::LeftButton);
        });
        TSaverOptionsDialog options;
        // "/c:1234" is options mode. Start returns false because no show runs, and the dialog is
        // shown exactly once.
        TSaverWindow saver({ "/c:1234" }, &options);
        QVERIFY(!saver.Start());
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs().first().result, int(QDialog::Accepted));
        // Exactly five values in this order. Order stays 1 because the handler left CBOrder alone,
        // booleans are stored as 0 or 1, and a delay of 0 is accepted.
        QCOMPARE(storedValues(),
            QStringList({ "Image Directory=/pictures/summer", "Position=0", "Order=1", "Size=1", "Delay=0" }));
        QVERIFY(!saver.isVisible());
    }

    void wrongDelayWritesNothingAndStaysOpen()
    {
        ScopedDialogSeam seam;
        TRegIniFile old(Key);
        QVERIFY(old.WriteString("", "Image Directory", "/old"));
        TSaverOptionsDialog options;
        options.show();
        options.EdImage->setText("/new");
        // "2.5" is not an integer. Pressing OK then raises one message box, keeps the dialog open
        // and leaves the stored values untouched.
        options.EdDelay->setText("2.5");
        QTest::mouseClick(options.ButOk, Qt::LeftButton);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QString("'2.5' is not a valid integer value"));
        QVERIFY(options.isVisible());
        // Only the old value remains, so validation of the delay happens before any field is
        // written, the image directory included.
        QCOMPARE(storedValues(), QStringList({ "Image Directory=/old" }));
    }

    void cancelWritesNothing()
    {
        TSaverOptionsDialog options;
        options.show();
        options.EdImage->setText("/new");
        // BitBtn2 acts as the cancel button: the dialog hides with Rejected and the edited path is
        // never stored.
        QTest::mouseClick(options.BitBtn2, Qt::LeftButton);
        QVERIFY(!options.isVisible());
        QCOMPARE(options.result(), int(QDialog::Rejected));
        QVERIFY(storedValues().isEmpty());
    }

    void browseStartsAtTheFolderTyped()
    {
        ScopedDialogSeam seam;
        TSaverOptionsDialog options;
        options.EdImage->setText("/start/here");
        // Answers the next folder chooser. The seam also records the folder the chooser was opened
        // at, which must be the text in the edit.
        DialogSeam::QueueFileName("/chosen/folder");
        QTest::mouseClick(options.SpeedBrowse, Qt::LeftButton);
        QCOMPARE(DialogSeam::Dialogs().last().initialFolder, QString("/start/here"));
        QCOMPARE(options.EdImage->text(), QString("/chosen/folder"));
        // An empty answer stands for a cancelled chooser, so the edit keeps the folder chosen
        // before.
        DialogSeam::QueueFileName(QString());
        QTest::mouseClick(options.SpeedBrowse, Qt::LeftButton);
        QCOMPARE(options.EdImage->text(), QString("/chosen/folder"));
    }
};

MORVELL_TEST_MAIN(TestSaverOptions)
#include "test_saver_options.moc"
