#include "dialogs.h"
#include "regstore.h"
#include "spinedit.h"
#include "testenv.h"
#include "text.h"
#include "thumbform2.h"
#include "thumbform3.h"
#include "thumbproject.h"
#include "thumbsalbum.h"
#include "thumbsfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

namespace {
const QString OptionsKey = QStringLiteral("\\software\\quorbin\\morvell\\thumb\\html");

qint64 ModifiedNs(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool OptionStored(const QString& name)
{
    TRegistry registry(HKEY_CURRENT_USER);
    return registry.OpenKeyReadOnly(OptionsKey) && registry.ValueExists(name);
}
} // namespace

class TestThumbsWeb : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TRegistry registry(HKEY_CURRENT_USER);
        registry.DeleteKey("\\software\\quorbin\\morvell\\thumb");
        QDir(ProjectFolder()).removeRecursively();
    }

    void optionsDialogStartsFromTheDefaults()
    {
        ScopedDialogSeam seam;
        TThumbForm2 dialog;
        QCOMPARE(dialog.windowTitle(), QString("HTML information"));
        QVERIFY(dialog.Cancelled);
        QCOMPARE(dialog.EdTitle->text(), QString("Page Title"));
        QCOMPARE(dialog.EdWidth->Value(), 585);
        for (QLineEdit* box : { dialog.EdHeader, dialog.EdThumb }) {
            QCOMPARE(box->font().family(), QString("Arial"));
            QCOMPARE(box->font().pointSize(), 15);
            QVERIFY(!box->font().italic());
            QVERIFY(!box->font().bold());
            QCOMPARE(TThumbForm2::TextColour(box), QColor(Qt::black));
        }
        for (QLineEdit* box : { dialog.EdPageColor, dialog.EdFrameColor, dialog.EdHeader })
            QCOMPARE(TThumbForm2::BoxColour(box), QColor(Qt::white));
        QCOMPARE(dialog.PageControl1->count(), 3);
    }

    void optionsDialogRefusesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "You MUST supply a name for your HTML file";
        QTest::newRow("slash") << "a/b" << "may not hold";
        QTest::newRow("backslash") << "a\\b" << "may not hold";
        QTest::newRow("up a folder") << "..x" << "may not hold";
        QTest::newRow("control character") << "a\x01" << "may not hold";
    }
    void optionsDialogRefusesNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ScopedDialogSeam seam;
        TThumbForm2 dialog;
        dialog.EdHTML->setText(name);
        dialog.ActOk->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].caption, QString("Morvell!"));
        QCOMPARE(DialogSeam::Boxes()[0].icon, BoxIcon::Error);
        QVERIFY(DialogSeam::Boxes()[0].text.contains(message));
        QVERIFY(dialog.Cancelled);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!OptionStored("Title"));
    }

    void anyCloseButSaveAndExitStoresNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("window close") << "close";
    }
    void anyCloseButSaveAndExitStoresNothing()
    {
        QFETCH(QString, how);
        ScopedDialogSeam seam;
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        form->EdDest->setText(m_env.makeFolder("cancelled"));
        DialogSeam::QueueModalHandler([how](QDialog& dialog) {
            auto& options = static_cast<TThumbForm2&>(dialog);
            options.EdHTML->setText("Holiday");
            DialogSeam::QueueColour(QColor(0, 0, 128));
            options.SpeedPageColour->click();
            QCOMPARE(TThumbForm2::BoxColour(options.EdPageColor), QColor(0, 0, 128));
            if (how == "cancel")
                options.ActCancel->trigger();
            else if (how == "escape")
                QTest::keyClick(&options, Qt::Key_Escape);
            else
                options.close();
        });
        form->ActHTML->trigger();
        QVERIFY(WaitUntilIdle(*form));
        QVERIFY(!OptionStored("Page color"));
        QCOMPARE(FilesIn(form->EdDest->text()), QStringList());
        QCOMPARE(ListProjects(ProjectFolder()), QStringList());
        QCOMPARE(form->LastHtmlName, QString());
    }

    void saveAndExitStoresTheLookButNotNameOrWidth()
    {
        ScopedDialogSeam seam;
        {
            TThumbForm2 dialog;
            dialog.EdHTML->setText("Holiday");
            dialog.EdWidth->SetValue(800);
            dialog.EdTitle->setText("Summer");
            QFont font("Courier", 11);
            font.setBold(true);
            DialogSeam::QueueFont({ font, QColor(255, 0, 0) });
            dialog.SpeedHeaderFont->click();
            QCOMPARE(dialog.EdTitle->font().family(), QString("Courier"));
            DialogSeam::QueueColour(QColor(0, 0, 128));
            dialog.SpeedFrameColour->click();
            DialogSeam::QueueFontCancel();
            dialog.SpeedThumbFont->click();
            dialog.ActOk->trigger();
            QVERIFY(!dialog.Cancelled);
        }
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKeyReadOnly(OptionsKey));
        QCOMPARE(registry.ReadString("Frame color"), QString::number(8388608));
        QCOMPARE(registry.ReadString("Title"), QString("Summer"));
        QVERIFY(registry.OpenKeyReadOnly(OptionsKey + "\\header"));
        QCOMPARE(registry.ReadString("Name"), QString("Courier"));
        QCOMPARE(registry.ReadString("Size"), QString("11"));
        QCOMPARE(registry.ReadString("Color"), QString("255"));
        QCOMPARE(registry.ReadString("Bold"), QString("1"));
        QCOMPARE(registry.ReadString("Italic"), QString("0"));
        QVERIFY(registry.OpenKeyReadOnly(OptionsKey + "\\thumbs"));
        QCOMPARE(registry.ReadString("Name"), QString("Arial"));

        TThumbForm2 again;
        QCOMPARE(again.EdWidth->Value(), 585);
        QCOMPARE(again.EdHTML->text(), QString());
        QCOMPARE(again.EdTitle->text(), QString("Summer"));
        QVERIFY(again.EdHeader->font().bold());
        QCOMPARE(TThumbForm2::BoxColour(again.EdFrameColor), QColor(0, 0, 128));
    }

    void albumOfAwkwardNamesIsLinkClean()
    {
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("awkward");
        const QString dest = m_env.makeFolder("site") + "/web";
        const QStringList names { "A&B <1>.JPG", "café.png", "b c.jpg" };
        QVERIFY(WriteTestPicture(source + "/" + names[0], 100, 50, 1));
        QVERIFY(WriteTestPicture(source + "/" + names[1], 80, 40, 5));
        QVERIFY(WriteTestPicture(source + "/" + names[2], 60, 60, 1));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QStringList pictures;
        for (const QString& name : names)
            pictures << source + "/" + name;
        QVERIFY(form->OpenAlbumPictures(pictures));
        form->EdDest->setText(dest);
        QVERIFY(BuildAlbum(*form, "Holiday", [](TThumbForm2& options) { options.EdTitle->setText("Sun & <sea>"); }));
        QCOMPARE(DialogSeam::Boxes().size(), 0);

        const QString project = ProjectFilePath(ProjectFolder(), "holiday");
        const QString expected = "[HTML]\r\nHtmlname=" + dest + "/holiday.html\r\n[ThumbNails]\r\n"
            "Thumb0=" + dest + "/th20_A&B <1>.jpg\r\nThumb1=" + dest + "/th20_café.jpg\r\nThumb2=" + dest
            + "/th20_b c.jpg\r\n[Pictures]\r\nPicture0=" + dest + "/pictures/A&B <1>.JPG\r\nPicture1=" + dest
            + "/pictures/café.png\r\nPicture2=" + dest + "/pictures/b c.jpg\r\n[PicHTML]\r\nPicHTML0=" + dest
            + "/pictures/A&B <1>.html\r\nPicHTML1=" + dest + "/pictures/café.html\r\nPicHTML2=" + dest
            + "/pictures/b c.html\r\n";
        QCOMPARE(QString::fromUtf8(ReadBytes(project)), expected);

        // Every file the project names exists, and every link of every page resolves.
        TThumbProject read;
        QVERIFY(ReadProjectFile(project, read));
        for (const QString& path : read.FirstUploadList() + read.SecondUploadList())
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(LinkCount(read.htmlName), 9);
        QStringList broken = BrokenLinks(read.htmlName);
        for (const QString& page : read.pages) {
            QCOMPARE(LinkCount(page), 2);
            broken << BrokenLinks(page);
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
        const QString index = QString::fromUtf8(ReadBytes(read.htmlName));
        QVERIFY(index.contains("<h1>Sun &amp; &lt;sea&gt;</h1>"));
        QVERIFY(index.contains(">A&amp;B &lt;1&gt;.JPG</a>"));
        QCOMPARE(ReadBytes(dest + "/pictures/café.png"), ReadBytes(source + "/café.png"));
        QCOMPARE(FilesIn(dest + "/pictures").size(), 6);

        // Per picture its thumbnail, copy and page; then the index; then the project.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(ModifiedNs(read.thumbnails[i].second) <= ModifiedNs(read.pictures[i]));
            QVERIFY(ModifiedNs(read.pictures[i]) <= ModifiedNs(read.pages[i]));
            QVERIFY(ModifiedNs(read.pages[i]) <= ModifiedNs(read.htmlName));
        }
        QVERIFY(ModifiedNs(read.htmlName) <= ModifiedNs(project));
        QCOMPARE(form->Current, 2);
        QCOMPARE(form->LastHtmlName, QString("Holiday"));
    }

    void albumStopsAtAPictureThatCannotBeRead()
    {
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("unreadable");
        const QString dest = m_env.makeFolder("unreadable-site");
        QVERIFY(WriteTestPicture(source + "/a.png", 40, 40, 5));
        QVERIFY(WriteBytes(source + "/bad.jpg", "no picture at all"));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures({ source + "/a.png", source + "/bad.jpg" }));
        form->EdDest->setText(dest);
        QVERIFY(BuildAlbum(*form, "Broken"));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains(source + "/bad.jpg"));
        QVERIFY(!QFile::exists(dest + "/broken.html"));
        QCOMPARE(ListProjects(ProjectFolder()), QStringList());
    }

    void albumRefusesAnEmptyDestinationBeforeAsking()
    {
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("nodest");
        QVERIFY(WriteTestPicture(source + "/a.png", 40, 40, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenPicture(source + "/a.png"));
        form->EdDest->clear();
        form->ActHTML->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Dialogs().isEmpty());
        QCOMPARE(ListProjects(ProjectFolder()), QStringList());
    }

    void emptyListGivesAnIndexOfHeadAndTail()
    {
        ScopedDialogSeam seam;
        const QString dest = m_env.makeFolder("empty-site");
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        form->EdDest->setText(dest);
        QVERIFY(BuildAlbum(*form, "Nothing"));
        QCOMPARE(ReadBytes(dest + "/nothing.html"), JoinLinesCrlf(IndexHead(form->PageStyle) + IndexTail()));
        QCOMPARE(QString::fromUtf8(ReadBytes(ProjectFilePath(ProjectFolder(), "nothing"))),
            "[HTML]\r\nHtmlname=" + dest + "/nothing.html\r\n[ThumbNails]\r\n[Pictures]\r\n[PicHTML]\r\n");
        // Before any thumbnail the columns are the table width / 20.
        QCOMPARE(form->PageStyle.columns, 29);
    }

    void pickerListsProjectsAndPreviewOpensTheProjectsPage()
    {
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("picker");
        const QString dest = m_env.makeFolder("picker-site");
        QVERIFY(WriteTestPicture(source + "/a.png", 40, 40, 5));
        QVERIFY(WriteBytes(ProjectFilePath(ProjectFolder(), "Zed"), "[HTML]\r\n"));
        QVERIFY(WriteBytes(ProjectFilePath(ProjectFolder(), "alpha"), "[HTML]\r\n"));
        TestToolHost host;
        auto form = ShownThumbWindow(host);

        // Before a build: nothing proposed; OK with an empty box does nothing.
        QStringList listed;
        DialogSeam::QueueModalHandler([&listed](QDialog& dialog) {
            auto& picker = static_cast<TThumbForm3&>(dialog);
            for (int i = 0; i < picker.CBProjects->count(); ++i)
                listed << picker.CBProjects->itemText(i);
            picker.CBProjects->setEditText(QString());
            picker.ToolOk->click();
        });
        form->ActPreview->trigger();
        QCOMPARE(listed, (QStringList { "alpha", "Zed" }));
        QVERIFY(host.previews.isEmpty());
        QVERIFY(DialogSeam::Boxes().isEmpty());

        QVERIFY(form->OpenPicture(source + "/a.png"));
        form->EdDest->setText(dest);
        QVERIFY(BuildAlbum(*form, "Holiday.htm"));
        // The index keeps its ".htm"; project, proposal and preview agree.
        QVERIFY(QFile::exists(dest + "/holiday.htm"));
        QString proposed;
        DialogSeam::QueueModalHandler([&proposed](QDialog& dialog) {
            auto& picker = static_cast<TThumbForm3&>(dialog);
            proposed = picker.CBProjects->currentText();
            picker.ToolOk->click();
        });
        form->ActPreview->trigger();
        QCOMPARE(proposed, QString("holiday"));
        // The destination box no longer matters: the project names its page.
        form->EdDest->setText("/elsewhere");
        DialogSeam::QueueModalHandler([](QDialog& dialog) { static_cast<TThumbForm3&>(dialog).MenuOk->trigger(); });
        form->ActUpload->trigger();
        DialogSeam::QueueModalHandler([](QDialog& dialog) { static_cast<TThumbForm3&>(dialog).ToolOk->click(); });
        form->ActPreview->trigger();
        QCOMPARE(host.previews, (QStringList { dest + "/holiday.htm", dest + "/holiday.htm" }));
        QCOMPARE(host.uploads, QStringList { ProjectFilePath(ProjectFolder(), "holiday") });

        // Cancel, and a typed name without a project file.
        DialogSeam::QueueModalHandler([](QDialog& dialog) { static_cast<TThumbForm3&>(dialog).ToolCancel->click(); });
        form->ActUpload->trigger();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& picker = static_cast<TThumbForm3&>(dialog);
            picker.CBProjects->setEditText("nothing");
            picker.ToolOk->click();
        });
        form->ActUpload->trigger();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& picker = static_cast<TThumbForm3&>(dialog);
            picker.CBProjects->setEditText("nothing");
            QTest::keyClick(&picker, Qt::Key_Escape);
        });
        form->ActPreview->trigger();
        QCOMPARE(host.uploads.size(), 1);
        QCOMPARE(host.previews.size(), 2);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains("nothing"));
    }

private:
    TestEnvironment m_env;
};

MORVELL_TEST_MAIN(TestThumbsWeb)
#include "test_thumbs_web.moc"
