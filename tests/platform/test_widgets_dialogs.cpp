#include "application.h"
#include "dialogs.h"
#include "shelldialogs.h"
#include "testenv.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QStandardPaths>
#include <QDialog>
#include <QLineEdit>

Q_DECLARE_METATYPE(BoxIcon)

namespace {
// A modal dialog with one field, as the program's option dialogs are.
class NameDialog : public QDialog {
public:
    NameDialog()
    {
        setObjectName("TFormName");
        setWindowTitle("Name");
        auto* edit = new QLineEdit(this);
        edit->setObjectName("EdName");
    }
    QString name() const { return findChild<QLineEdit*>("EdName")->text(); }
};
} // namespace

class TestWidgetsDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() { TApplication::SetTitle("Morvell!"); }

    void messageBoxShowsFlagsAsGiven_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<BoxIcon>("icon");
        QTest::addColumn<int>("defaultAnswer");
        QTest::newRow("ok") << MB_OK << QList<int> { IDOK } << BoxIcon::None << IDOK;
        QTest::newRow("ok cancel question")
            << (MB_OKCANCEL | MB_ICONQUESTION) << QList<int> { IDOK, IDCANCEL } << BoxIcon::Question << IDOK;
        QTest::newRow("yes no stop") << (MB_YESNO | MB_ICONSTOP) << QList<int> { IDYES, IDNO } << BoxIcon::Error
                                     << IDYES;
        QTest::newRow("error is stop") << (MB_OK | MB_ICONERROR) << QList<int> { IDOK } << BoxIcon::Error << IDOK;
        QTest::newRow("yes no cancel exclamation, second default")
            << (MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) << QList<int> { IDYES, IDNO, IDCANCEL }
            << BoxIcon::Warning << IDNO;
        QTest::newRow("warning is exclamation")
            << (MB_OK | MB_ICONWARNING) << QList<int> { IDOK } << BoxIcon::Warning << IDOK;
        QTest::newRow("retry cancel information")
            << (MB_RETRYCANCEL | MB_ICONINFORMATION) << QList<int> { IDRETRY, IDCANCEL } << BoxIcon::Information
            << IDRETRY;
        QTest::newRow("abort retry ignore, third default")
            << (MB_ABORTRETRYIGNORE | MB_DEFBUTTON3) << QList<int> { IDABORT, IDRETRY, IDIGNORE } << BoxIcon::None
            << IDIGNORE;
        QTest::newRow("default beyond the buttons takes the first")
            << (MB_YESNO | MB_DEFBUTTON3) << QList<int> { IDYES, IDNO } << BoxIcon::None << IDYES;
    }
    void messageBoxShowsFlagsAsGiven()
    {
        QFETCH(unsigned, flags);
        QFETCH(QList<int>, buttons);
        QFETCH(BoxIcon, icon);
        QFETCH(int, defaultAnswer);
        ScopedDialogSeam seam;
        QCOMPARE(MessageBox("Delete \"a.jpg\" ?", "Morvell!", flags), defaultAnswer);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Morvell!"));
        QCOMPARE(boxes[0].text, QString("Delete \"a.jpg\" ?"));
        QCOMPARE(boxes[0].buttons, buttons);
        QCOMPARE(boxes[0].icon, icon);
        QCOMPARE(boxes[0].answer, defaultAnswer);
    }

    void queuedAnswersAreTakenInOrderAndEveryBoxIsRecorded()
    {
        ScopedDialogSeam seam;
        DialogSeam::QueueAnswer(IDNO);
        DialogSeam::QueueAnswer(mrCancel);
        QCOMPARE(MessageBox("first", "Confirm", MB_YESNO), IDNO);
        QCOMPARE(MessageDlg("second", mtWarning, mbOKCancel), int(mrCancel));
        // Nothing queued any more: the default button, without blocking.
        QCOMPARE(MessageDlg("third", mtConfirmation, mbYesNoCancel), int(mrYes));
        ShowMessage("fourth");

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 4);
        QStringList texts;
        for (const ShownBox& b : boxes)
            texts << b.text;
        QCOMPARE(texts, (QStringList { "first", "second", "third", "fourth" }));
        QCOMPARE(boxes[3].answer, int(mrOk));
    }

    void answerThatIsNoButtonOfTheBoxGivesTheDefault()
    {
        ScopedDialogSeam seam;
        DialogSeam::QueueAnswer(IDYES);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a button"));
        QCOMPARE(MessageBox("Really?", "Morvell!", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    }

    void messageDlgCaptionsIconsAndButtonOrder_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<BoxIcon>("icon");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("defaultAnswer");
        QTest::newRow("confirm yes no") << int(mtConfirmation) << unsigned(mbYesNo) << "Confirm" << BoxIcon::Question
                                        << QList<int> { mrYes, mrNo } << int(mrYes);
        QTest::newRow("error ok") << int(mtError) << unsigned(mbOK) << "Error" << BoxIcon::Error << QList<int> { mrOk }
                                  << int(mrOk);
        QTest::newRow("warning ok cancel, given backwards")
            << int(mtWarning) << unsigned(mbCancel | mbOK) << "Warning" << BoxIcon::Warning
            << QList<int> { mrOk, mrCancel } << int(mrOk);
        QTest::newRow("information") << int(mtInformation) << unsigned(mbOK) << "Information" << BoxIcon::Information
                                     << QList<int> { mrOk } << int(mrOk);
        QTest::newRow("custom takes the application title")
            << int(mtCustom) << unsigned(mbAbortRetryIgnore) << "Morvell!" << BoxIcon::None
            << QList<int> { mrAbort, mrRetry, mrIgnore } << int(mrAbort);
        QTest::newRow("no buttons still gives OK")
            << int(mtInformation) << 0u << "Information" << BoxIcon::Information << QList<int> { mrOk } << int(mrOk);
    }
    void messageDlgCaptionsIconsAndButtonOrder()
    {
        QFETCH(int, type);
        QFETCH(unsigned, buttons);
        QFETCH(QString, caption);
        QFETCH(BoxIcon, icon);
        QFETCH(QList<int>, shown);
        QFETCH(int, defaultAnswer);
        ScopedDialogSeam seam;
        QCOMPARE(MessageDlg("text", TMsgDlgType(type), buttons), defaultAnswer);
        const ShownBox box = DialogSeam::Boxes().value(0);
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.buttons, shown);
    }

    void showMessageIsCaptionedWithTheApplicationTitle()
    {
        ScopedDialogSeam seam;
        TApplication::SetTitle("Morvell! create show");
        ShowMessage("Show some pictures first !");
        const ShownBox box = DialogSeam::Boxes().value(0);
        QCOMPARE(box.caption, QString("Morvell! create show"));
        QCOMPARE(box.text, QString("Show some pictures first !"));
        QCOMPARE(box.icon, BoxIcon::None);
        QCOMPARE(box.buttons, QList<int> { mrOk });
    }

    void modalDialogsGoToQueuedHandlers()
    {
        ScopedDialogSeam seam;
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            QVERIFY(dialog.isVisible());
            dialog.findChild<QLineEdit*>("EdName")->setText("Holiday");
            dialog.accept();
        });
        NameDialog filled;
        QCOMPARE(ExecModal(filled), int(QDialog::Accepted));
        QCOMPARE(filled.name(), QString("Holiday"));
        QVERIFY(!filled.isVisible());

        NameDialog unhandled;
        QCOMPARE(ExecModal(unhandled), int(QDialog::Rejected));
        QVERIFY(!unhandled.isVisible());

        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[0].kind, ShownDialog::Modal);
        QCOMPARE(dialogs[0].objectName, QString("TFormName"));
        QCOMPARE(dialogs[0].result, int(QDialog::Accepted));
        QCOMPARE(dialogs[1].result, int(QDialog::Rejected));
    }

    void filterTextBecomesNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("pattern already in the text")
            << "Slide show files (*.ssh)|*.ssh" << QStringList { "Slide show files (*.ssh)" };
        QTest::newRow("two entries") << "Text files (*.txt)|*.txt|Any file (*.*)|*.*"
                                     << QStringList { "Text files (*.txt)", "Any file (*.*)" };
        QTest::newRow("several patterns") << "Pictures|*.jpg;*.bmp" << QStringList { "Pictures (*.jpg *.bmp)" };
        QTest::newRow("text names other patterns")
            << "Executable files (*.com)|*.exe" << QStringList { "Executable files (*.exe)" };
        QTest::newRow("description without patterns") << "Anything" << QStringList { "Anything (*)" };
        QTest::newRow("trailing bar") << "JPEG|*.jpg|" << QStringList { "JPEG (*.jpg)" };
        QTest::newRow("empty") << "" << QStringList {};
    }
    void filterTextBecomesNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(ToNameFilters(ParseFileFilter(filter)), nameFilters);
    }

    void defaultExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("result");
        QTest::newRow("appended") << "/s/show"
                                  << "ssh"
                                  << "/s/show.ssh";
        QTest::newRow("given with dot") << "/s/notes"
                                        << ".txt"
                                        << "/s/notes.txt";
        QTest::newRow("name has one") << "/s/a.jpg"
                                      << "ssh"
                                      << "/s/a.jpg";
        QTest::newRow("dot only in folder") << "/s.v2/show"
                                            << "ssh"
                                            << "/s.v2/show.ssh";
        QTest::newRow("no default") << "/s/show"
                                    << ""
                                    << "/s/show";
        QTest::newRow("cancelled stays empty") << ""
                                               << "ssh"
                                               << "";
    }
    void defaultExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, result);
        QCOMPARE(WithDefaultExt(name, ext), result);
    }

    // A name chosen without an extension in a save dialog takes that of the
    // type chosen, so that it is written as that type; the default
    // extension stands in where the type names none, and nothing is added
    // without one.
    void saveDialogGivesABareNameTheTypeChosen_data()
    {
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("result");
        QTest::newRow("second type") << "jpg" << "/p/scan" << 2 << "/p/scan.tif";
        QTest::newRow("first type") << "jpg" << "/p/scan" << 1 << "/p/scan.jpg";
        QTest::newRow("extension typed") << "jpg" << "/p/scan.png" << 2 << "/p/scan.png";
        QTest::newRow("type of no extension") << "jpg" << "/p/scan" << 3 << "/p/scan.jpg";
        QTest::newRow("no default extension") << "" << "/p/scan" << 2 << "/p/scan";
    }
    void saveDialogGivesABareNameTheTypeChosen()
    {
        QFETCH(QString, defaultExt);
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, result);
        ScopedDialogSeam seam;
        TPTSaveDlg save;
        save.Filter = "JPEG (*.jpg)|*.jpg|TIFF file (*.tif)|*.tif;*.tiff|Any file (*.*)|*.*";
        save.DefaultExt = defaultExt;
        DialogSeam::QueueFileName(chosen, filter);
        QVERIFY(save.Execute());
        QCOMPARE(save.FileName, result);
        QCOMPARE(save.FilterIndex, filter);
    }

    void fileDialogsTakeQueuedNames()
    {
        ScopedDialogSeam seam;
        TPTSaveDlg save;
        save.Filter = "Slide show files (*.ssh)|*.ssh|Any file (*.*)|*.*";
        save.DefaultExt = "ssh";
        save.InitialDir = "/shows";
        save.Title = "Save show";
        DialogSeam::QueueFileName("/shows/holiday", 2);
        QVERIFY(save.Execute());
        QCOMPARE(save.FileName, QString("/shows/holiday.ssh"));
        QCOMPARE(save.FilterIndex, 2);

        // Cancelled, then nothing queued: both leave the name as it was.
        TPTOpenDlg open;
        open.FileName = "/shows/old.ssh";
        DialogSeam::QueueFileName(QString());
        QVERIFY(!open.Execute());
        QVERIFY(!open.Execute());
        QCOMPARE(open.FileName, QString("/shows/old.ssh"));
        QCOMPARE(open.FilterIndex, 1);

        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 3);
        QCOMPARE(dialogs[0].kind, ShownDialog::Save);
        QCOMPARE(dialogs[0].title, QString("Save show"));
        QCOMPARE(dialogs[0].filters, (QStringList { "Slide show files (*.ssh)", "Any file (*.*)" }));
        QCOMPARE(dialogs[0].initialFolder, QString("/shows"));
        QCOMPARE(dialogs[1].kind, ShownDialog::Open);
        // Without an initial folder the dialog starts in the start name's folder.
        QCOMPARE(dialogs[1].initialFolder, QString("/shows/"));
    }

    void openDialogTakesSeveralFilesOnlyWhenAllowed()
    {
        ScopedDialogSeam seam;
        TPTOpenDlg several;
        several.AllowMultiSelect = true;
        several.DefaultExt = "jpg";
        DialogSeam::QueueFileNames({ "/pics/b.png", "/pics/a", "/pics/c.tif" }, 1);
        QVERIFY(several.Execute());
        // In the order chosen, each with the default extension where it has none.
        QCOMPARE(several.Files, (QStringList { "/pics/b.png", "/pics/a.jpg", "/pics/c.tif" }));
        QCOMPARE(several.FileName, QString("/pics/b.png"));

        // A dialog without multiple selection takes the first; an empty list cancels.
        TPTOpenDlg single;
        DialogSeam::QueueFileNames({ "/pics/x.bmp", "/pics/y.bmp" });
        QVERIFY(single.Execute());
        QCOMPARE(single.Files, QStringList { "/pics/x.bmp" });
        DialogSeam::QueueFileNames({});
        QVERIFY(!several.Execute());
        QCOMPARE(several.Files.size(), 3);

        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 3);
        QCOMPARE(dialogs[0].answers.size(), 3);
        QCOMPARE(dialogs[2].answer, QString());
    }

    void folderDialogTakesQueuedFolder()
    {
        ScopedDialogSeam seam;
        TPTFolderBrowseDlg browse;
        browse.Title = "Select source folder containing pictures";
        browse.SelectedFolder = "/pics";
        QVERIFY(!browse.Execute());
        QCOMPARE(browse.SelectedFolder, QString("/pics"));
        DialogSeam::QueueFileName("/pics/2004");
        QVERIFY(browse.Execute());
        QCOMPARE(browse.SelectedFolder, QString("/pics/2004"));
        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[1].kind, ShownDialog::Folder);
        QCOMPARE(dialogs[1].title, QString("Select source folder containing pictures"));
        QCOMPARE(dialogs[1].initialFolder, QString("/pics"));
    }

    // Dialogs never open in the process's working folder (the source tree
    // under "make run"): a given folder that exists, else Pictures, else home.
    void dialogsStartInAFolderOfTheUser_data()
    {
        QTest::addColumn<QString>("given"); // "existing" stands for a folder the test makes
        QTest::addColumn<bool>("picturesExists");
        QTest::addColumn<QString>("expected"); // "existing", "pictures" or "home"
        QTest::newRow("existing folder") << "existing" << true << "existing";
        QTest::newRow("nothing given") << "" << true << "pictures";
        QTest::newRow("folder of another machine") << "C:/My Pictures/2004" << true << "pictures";
        QTest::newRow("no pictures folder") << "" << false << "home";
        QTest::newRow("missing, no pictures folder") << "/no/such/folder" << false << "home";
    }
    void dialogsStartInAFolderOfTheUser()
    {
        QFETCH(QString, given);
        QFETCH(bool, picturesExists);
        QFETCH(QString, expected);
        const QString existing = QDir::home().filePath("shows");
        QDir().mkpath(existing);
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(pictures.startsWith(QDir::homePath()));
        if (picturesExists)
            QVERIFY(QDir().mkpath(pictures));
        else
            QDir(pictures).removeRecursively();
        const QString start = given == "existing" ? existing : given;
        const QString want = expected == "existing" ? existing : expected == "pictures" ? pictures : QDir::homePath();

        ScopedDialogSeam seam;
        TPTFolderBrowseDlg browse;
        browse.SelectedFolder = start;
        browse.Execute();
        TPTOpenDlg open;
        open.InitialDir = start;
        open.Execute();
        const QList<ShownDialog> dialogs = DialogSeam::Dialogs();
        QCOMPARE(dialogs.size(), 2);
        for (const ShownDialog& shown : dialogs) {
            QCOMPARE(shown.initialFolder, start);
            QCOMPARE(shown.startFolder, want);
        }
        QVERIFY(want != QDir::currentPath());
    }

    // The real box with a file name of 255 bytes and no space in it: the
    // text wraps inside a box narrower than the screen, shows as plain text
    // and still holds the whole name.
    void realBoxWrapsALongFileName()
    {
        const QString name = QStringLiteral("/shows/") + QString(250, u'n') + QStringLiteral("<b>.bmp");
        const QString text = QStringLiteral("Cannot open file \"%1\". It is a folder, not a file.").arg(name);
        int width = 0;
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            width = box->width();
            shown = box->text();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(20);
        QCOMPARE(MessageBox(text, "Morvell!", MB_OK | MB_ICONSTOP), int(IDOK));
        const int screen = QApplication::primaryScreen()->availableGeometry().width();
        QVERIFY2(width > 0 && width < std::min(screen, 800), qPrintable(QString::number(width)));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown.remove(QChar(0x200B)), text);
    }

    void seamOnlyRecordsWhatWouldBeOpened()
    {
        ScopedDialogSeam seam;
        const QUrl url = QUrl::fromLocalFile("/nowhere/page.htm");
        QVERIFY(OpenWithDesktop(url));
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { url });
    }
};

MORVELL_TEST_MAIN(TestWidgetsDialogs)
#include "test_widgets_dialogs.moc"
