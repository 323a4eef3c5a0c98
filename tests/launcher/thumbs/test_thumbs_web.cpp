#include "dialogs.h"
#include "regstore.h"
#include "spinedit.h"
#include "statusbar.h"
#include "testenv.h"
#include "text.h"
#include "htmloptionsdialog.h"
#include "projectpicker.h"
#include "thumbnames.h"
#include "albumrecord.h"
#include "thumbproject.h"
#include "thumbsalbum.h"
#include "thumbsfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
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
        THtmlOptionsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("HTML information"));
        QVERIFY(dialog.Cancelled);
        QCOMPARE(dialog.EdTitle->text(), QString("Page Title"));
        QCOMPARE(dialog.EdWidth->Value(), 585);
        for (QLineEdit* box : { dialog.EdHeader, dialog.EdThumb }) {
            QCOMPARE(box->font().family(), QString("Arial"));
            QCOMPARE(box->font().pointSize(), 15);
            QVERIFY(!box->font().italic());
            QVERIFY(!box->font().bold());
            QCOMPARE(THtmlOptionsDialog::TextColour(box), QColor(Qt::black));
        }
        for (QLineEdit* box : { dialog.EdPageColor, dialog.EdFrameColor, dialog.EdHeader })
            QCOMPARE(THtmlOptionsDialog::BoxColour(box), QColor(Qt::white));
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
        THtmlOptionsDialog dialog;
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
            auto& options = static_cast<THtmlOptionsDialog&>(dialog);
            options.EdHTML->setText("Holiday");
            DialogSeam::QueueColour(QColor(0, 0, 128));
            options.SpeedPageColour->click();
            QCOMPARE(THtmlOptionsDialog::BoxColour(options.EdPageColor), QColor(0, 0, 128));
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
            THtmlOptionsDialog dialog;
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

        THtmlOptionsDialog again;
        QCOMPARE(again.EdWidth->Value(), 585);
        QCOMPARE(again.EdHTML->text(), QString());
        QCOMPARE(again.EdTitle->text(), QString("Summer"));
        QVERIFY(again.EdHeader->font().bold());
        QCOMPARE(THtmlOptionsDialog::BoxColour(again.EdFrameColor), QColor(0, 0, 128));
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
        QVERIFY(
            BuildAlbum(*form, "Holiday", [](THtmlOptionsDialog& options) { options.EdTitle->setText("Sun & <sea>"); }));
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
        // The build records what it wrote, so that alone is ever sent.
        QSet<QString> recorded;
        for (const QString& path : read.FirstUploadList() + read.SecondUploadList())
            recorded << QDir(dest).relativeFilePath(path);
        const TWebAlbum album = CheckWebAlbum(read.htmlName, {});
        QVERIFY2(album.problem.isEmpty(), qPrintable(album.problem));
        QCOMPARE(album.files, recorded);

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

    // Everything in a web folder may be uploaded, so the build refuses one
    // that holds keys or settings before it asks anything.
    void albumRefusesAPrivateDestination_data()
    {
        QTest::addColumn<QString>("dest"); // HOME stands for the user's home
        QTest::addColumn<QString>("why");
        QTest::newRow("the home folder") << "HOME" << "your home folder itself";
        QTest::newRow("a hidden folder") << "HOME/.ssh/web" << "hidden folder";
        QTest::newRow("the settings") << "CONFIG/web" << "settings or data";
    }
    void albumRefusesAPrivateDestination()
    {
        QFETCH(QString, dest);
        QFETCH(QString, why);
        dest.replace("HOME", QDir::homePath())
            .replace("CONFIG", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("private-dest");
        QVERIFY(WriteTestPicture(source + "/a.png", 40, 40, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenPicture(source + "/a.png"));
        form->EdDest->setText(dest);
        form->ActHTML->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY2(DialogSeam::Boxes()[0].text.contains(why), qPrintable(DialogSeam::Boxes()[0].text));
        QVERIFY(DialogSeam::Dialogs().isEmpty());
        QVERIFY(!QFileInfo::exists(dest + "/pictures"));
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

    // At a Linux desktop's font size the picker is still wide enough for its
    // caption in a title bar (bold, beside an icon and three buttons).
    void pickerIsWideEnoughForItsCaption()
    {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(12);
        QApplication::setFont(large);
        QGuiApplication::setApplicationDisplayName("Morvell!");
        TProjectPicker picker(ProjectFolder());
        QApplication::setFont(before);
        QGuiApplication::setApplicationDisplayName(QString());
        QFont title = large;
        title.setBold(true);
        // The title bar reads "Select thumbnail project — Morvell!".
        QVERIFY(picker.width()
                >= QFontMetrics(title).horizontalAdvance(QString("Select thumbnail project \u2014 Morvell!")) + 150);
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
            auto& picker = static_cast<TProjectPicker&>(dialog);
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
            auto& picker = static_cast<TProjectPicker&>(dialog);
            proposed = picker.CBProjects->currentText();
            picker.ToolOk->click();
        });
        form->ActPreview->trigger();
        QCOMPARE(proposed, QString("holiday"));
        // The destination box no longer matters: the project names its page.
        form->EdDest->setText("/elsewhere");
        DialogSeam::QueueModalHandler([](QDialog& dialog) { static_cast<TProjectPicker&>(dialog).MenuOk->trigger(); });
        form->ActUpload->trigger();
        DialogSeam::QueueModalHandler([](QDialog& dialog) { static_cast<TProjectPicker&>(dialog).ToolOk->click(); });
        form->ActPreview->trigger();
        QCOMPARE(host.previews, (QStringList { dest + "/holiday.htm", dest + "/holiday.htm" }));
        QCOMPARE(host.uploads, QStringList { ProjectFilePath(ProjectFolder(), "holiday") });

        // Cancel, and a typed name without a project file.
        DialogSeam::QueueModalHandler(
            [](QDialog& dialog) { static_cast<TProjectPicker&>(dialog).ToolCancel->click(); });
        form->ActUpload->trigger();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& picker = static_cast<TProjectPicker&>(dialog);
            picker.CBProjects->setEditText("nothing");
            picker.ToolOk->click();
        });
        form->ActUpload->trigger();
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& picker = static_cast<TProjectPicker&>(dialog);
            picker.CBProjects->setEditText("nothing");
            QTest::keyClick(&picker, Qt::Key_Escape);
        });
        form->ActPreview->trigger();
        QCOMPARE(host.uploads.size(), 1);
        QCOMPARE(host.previews.size(), 2);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains("nothing"));
    }

    // Pictures whose names differ only in their extension each get their
    // own thumbnail, copy and page, and the index links every one of them;
    // the status says what was written where. Save all keeps both
    // thumbnails too.
    void picturesSharingANameKeepTheirOwnFiles()
    {
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("shared-name");
        const QString dest = m_env.makeFolder("shared-site");
        QVERIFY(WriteTestPicture(source + "/a.jpg", 100, 50, 1));
        QVERIFY(WriteTestPicture(source + "/a.png", 60, 90, 5));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures({ source + "/a.jpg", source + "/a.png" }));
        form->EdDest->setText(dest);
        QVERIFY(BuildAlbum(*form, "Twins"));
        QCOMPARE(DialogSeam::Boxes().size(), 0);

        QCOMPARE(FilesIn(dest), QStringList({ ".morvell-album", "th20_a.jpg", "th20_a_png.jpg", "twins.html" }));
        QCOMPARE(PictureSizeOf(dest + "/th20_a.jpg"), QSize(20, 10));
        QCOMPARE(PictureSizeOf(dest + "/th20_a_png.jpg"), QSize(12, 18));
        QCOMPARE(FilesIn(dest + "/pictures"), QStringList({ "a.html", "a.jpg", "a_png.html", "a_png.png" }));
        QCOMPARE(ReadBytes(dest + "/pictures/a.jpg"), ReadBytes(source + "/a.jpg"));
        QCOMPARE(ReadBytes(dest + "/pictures/a_png.png"), ReadBytes(source + "/a.png"));
        const QString index = QString::fromUtf8(ReadBytes(dest + "/twins.html"));
        for (const QString& link : QStringList { "pictures/a.html", "pictures/a_png.html", "th20_a.jpg", "th20_a_png.jpg" })
            QCOMPARE(index.count(link), link.startsWith("pictures") ? 2 : 1);
        QVERIFY(QString::fromUtf8(ReadBytes(dest + "/pictures/a_png.html")).contains("<h1>a.png</h1>"));
        QStringList broken = BrokenLinks(dest + "/twins.html");
        broken << BrokenLinks(dest + "/pictures/a.html") << BrokenLinks(dest + "/pictures/a_png.html");
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));

        TThumbProject project;
        QVERIFY(ReadProjectFile(ProjectFilePath(ProjectFolder(), "twins"), project));
        QCOMPARE(project.pictures, QStringList({ dest + "/pictures/a.jpg", dest + "/pictures/a_png.png" }));
        QCOMPARE(project.pages, QStringList({ dest + "/pictures/a.html", dest + "/pictures/a_png.html" }));
        QCOMPARE(project.thumbnails.size(), 2);
        QVERIFY(project.thumbnails[0].second != project.thumbnails[1].second);

        QVERIFY(form->SB1->SimpleText().startsWith("Wrote 3 pages (twins.html and 2 picture pages) in " + dest));
        // The next picture shown brings the panels back.
        form->ActFirst->trigger();
        QCOMPARE(form->SB1->PanelText(0), QString("Picture 1 of 2"));
        QCOMPARE(form->EdSaveName->text(), QString("th20_a"));
        form->ActNext->trigger();
        QCOMPARE(form->EdSaveName->text(), QString("th20_a_png"));

        const QString thumbs = m_env.makeFolder("shared-thumbs");
        form->EdDest->setText(thumbs);
        form->CBSave->setCurrentIndex(4);
        form->ActSaveAll->trigger();
        QVERIFY(WaitUntilIdle(*form));
        QCOMPARE(FilesIn(thumbs), QStringList({ "th20_a.png", "th20_a_png.png" }));
        QCOMPARE(PictureSizeOf(thumbs + "/th20_a_png.png"), QSize(12, 18));
    }

    // Whatever the save type, every picture of every page of the album is a
    // file browsers show; a picture browsers cannot show is shown as a JPEG
    // made for it, with its original linked for download. Why the
    // thumbnails are not of the save type is told once.
    void albumShowsInBrowsersWhateverTheSaveType_data()
    {
        QTest::addColumn<int>("saveType");
        QTest::addColumn<QString>("thumbnailExt");
        for (int row = 0; row < SaveTypeCount; ++row) {
            const TSaveType& type = SaveTypeRow(row);
            const bool shown = type.typeCode == 0 || type.typeCode == 1 || type.typeCode == 5;
            QTest::newRow(type.itemText) << row << (shown ? QString(type.extension) : QString(".jpg"));
        }
    }
    void albumShowsInBrowsersWhateverTheSaveType()
    {
        QFETCH(int, saveType);
        QFETCH(QString, thumbnailExt);
        ScopedDialogSeam seam;
        const QString source = m_env.makeFolder("types");
        const QString dest = m_env.makeFolder(QString("types-site-%1").arg(saveType));
        const QStringList names { "scan.tif", "photo.jpg", "old.pcx", "art.tga" };
        const int types[] = { 2, 1, 4, 6 };
        QStringList pictures;
        for (int i = 0; i < names.size(); ++i) {
            pictures << source + "/" + names[i];
            QVERIFY(WriteTestPicture(pictures.last(), 60 + 10 * i, 40, types[i]));
        }
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        QVERIFY(form->OpenAlbumPictures(pictures));
        form->EdDest->setText(dest);
        form->CBSave->setCurrentIndex(saveType);
        QVERIFY(BuildAlbum(*form, "Types"));
        const bool converted = thumbnailExt != SaveTypeRow(saveType).extension;
        QCOMPARE(DialogSeam::Boxes().size(), converted ? 1 : 0);
        if (converted) {
            QVERIFY(DialogSeam::Boxes()[0].text.startsWith("Web browsers cannot show"));
            QVERIFY(QString(form->SB1->SimpleText()).endsWith("thumbnails as JPEG"));
            // Told once: the next build says it on the status line only.
            QVERIFY(BuildAlbum(*form, "Types"));
            QCOMPARE(DialogSeam::Boxes().size(), 1);
        }

        TThumbProject project;
        QVERIFY(ReadProjectFile(ProjectFilePath(ProjectFolder(), "types"), project));
        QStringList pages { project.htmlName };
        pages << project.pages;
        static const QRegularExpression image("<Img src=\"([^\"]*)\"", QRegularExpression::CaseInsensitiveOption);
        int images = 0;
        for (const QString& page : pages) {
            const QString text = QString::fromUtf8(ReadBytes(page));
            auto found = image.globalMatch(text);
            while (found.hasNext()) {
                const QString src = QUrl::fromPercentEncoding(found.next().captured(1).toUtf8());
                const QString path = QFileInfo(page).absolutePath() + "/" + src;
                const int type = ContentType(path);
                QVERIFY2(type == 0 || type == 1 || type == 5, qPrintable(page + ": " + src));
                ++images;
            }
        }
        QCOMPARE(images, 8);
        for (const auto& thumbnail : project.thumbnails)
            QVERIFY2(thumbnail.second.endsWith(thumbnailExt), qPrintable(thumbnail.second));
        // The TIFF's page shows a JPEG and offers the TIFF itself.
        const QString scan = QString::fromUtf8(ReadBytes(dest + "/pictures/scan.html"));
        QVERIFY(scan.contains("<Img src=\"scan_view.jpg\""));
        QVERIFY(scan.contains("<A href=\"scan.tif\" download>"));
        QCOMPARE(ReadBytes(dest + "/pictures/scan.tif"), ReadBytes(source + "/scan.tif"));
        QCOMPARE(PictureSizeOf(dest + "/pictures/scan_view.jpg"), QSize(60, 40));
        QVERIFY(!QFile::exists(dest + "/pictures/photo_view.jpg"));
        // The upload takes the JPEGs made for browsers along.
        QVERIFY(project.pictures.contains(dest + "/pictures/scan_view.jpg"));
        QVERIFY(project.pictures.contains(dest + "/pictures/art_view.jpg"));
        QCOMPARE(project.pictures.size(), 7);
    }

    // Preview shows only an index page the thumbnail window wrote for that
    // project, and Upload takes only such a project; a typed name cannot
    // leave the project folder. ALBUM holds an album made before the build
    // recorded its files (its folder remembered), RECORDED one the build
    // listed (its folder remembered too, as older builds did), Downloads a
    // stranger's page with a record of its own; HOME stands for the user's
    // home. The commands are clicked on the window's tool bar.
    void previewAndUploadRefuseStrangePages_data()
    {
        QTest::addColumn<QString>("typed");    // the name typed into the picker
        QTest::addColumn<QString>("htmlName"); // the project's Htmlname
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("uploaded");    // Upload, which sends only the album's files, goes on
        QTest::newRow("a system folder") << "sys" << "/etc/sys.html" << "is a folder of the system" << false;
        QTest::newRow("a page no album was built beside") << "out" << "OUTSIDE/out.html" << "no web album was built there" << false;
        QTest::newRow("a page on the desktop named after its project")
            << "evil" << "HOME/Desktop/evil.html" << "no web album was built there" << false;
        QTest::newRow("a page of the home folder") << "index" << "HOME/index.html" << "your home folder itself" << false;
        QTest::newRow("a page in a hidden folder") << "keys" << "HOME/.ssh/keys.html" << "hidden folder" << false;
        QTest::newRow("a device named as the page") << "zero" << "/dev/zero" << "a folder of the system" << false;
        QTest::newRow("a page of the album's pictures") << "a" << "ALBUM/pictures/a.html" << "no web album was built there" << false;
        QTest::newRow("another page of a recorded album") << "other" << "RECORDED/other.html" << "has no page other.html" << false;
        QTest::newRow("a stranger's page with a record of its own")
            << "evil2" << "HOME/Downloads/evil2.html" << "was not made by the thumbnail window" << false;
        QTest::newRow("a FIFO as the index page") << "fifo" << "ALBUM/fifo.html" << "no regular file" << true;
        QTest::newRow("up out of the project folder") << "../../outside" << "" << "may not hold" << false;
    }
    void previewAndUploadRefuseStrangePages()
    {
        QFETCH(QString, typed);
        QFETCH(QString, htmlName);
        QFETCH(QString, message);
        QFETCH(bool, uploaded);
        ScopedDialogSeam seam;
        const QString album = m_env.makeFolder("strange-album");
        const QString recorded = m_env.makeFolder("strange-recorded");
        const QString outside = m_env.makeFolder("strange-outside");
        const QString home = QDir::homePath();
        QVERIFY(WriteBytes(outside + "/out.html", "<script>alert(1)</script>"));
        for (const QString& folder : { home + "/Desktop", home + "/Downloads", home + "/.ssh" })
            QDir().mkpath(folder);
        for (const QString& page : { home + "/Desktop/evil.html", home + "/Downloads/evil2.html", home + "/index.html",
                 home + "/.ssh/keys.html", recorded + "/holiday.html", recorded + "/other.html" })
            QVERIFY(WriteBytes(page, "<script>alert(1)</script>"));
        QVERIFY(WriteBytes(home + "/Downloads/" + AlbumRecordName,
            "Morvell web album\r\nIndex=evil2.html\r\nFile=evil2.html\r\nFile=passport.pdf\r\n"));
        QVERIFY(RecordAlbumFiles(recorded, "holiday.html", { recorded + "/holiday.html" }));
        RememberAlbumFolder(recorded);
        QDir().mkpath(album + "/pictures");
        QVERIFY(WriteBytes(album + "/pictures/a.html", "<html>"));
        QFile::remove(album + "/fifo.html");
        QCOMPARE(mkfifo(QFile::encodeName(album + "/fifo.html").constData(), 0600), 0);
        RememberAlbumFolder(album);
        htmlName.replace("ALBUM", album).replace("RECORDED", recorded).replace("OUTSIDE", outside).replace("HOME", home);
        const QByteArray outsideProject = "[HTML]\r\nHtmlname=" + outside.toUtf8() + "/outside.html\r\n";
        QVERIFY(WriteBytes(ProjectFilePath(ProjectFolder(), typed),
                           htmlName.isEmpty() ? outsideProject : "[HTML]\r\nHtmlname=" + htmlName.toUtf8() + "\r\n"));

        TestToolHost host;
        auto form = ShownThumbWindow(host);
        for (QAction* command : { form->ActPreview, form->ActUpload }) {
            DialogSeam::QueueModalHandler([typed](QDialog& dialog) {
                auto& picker = static_cast<TProjectPicker&>(dialog);
                picker.CBProjects->setEditText(QString());
                QTest::keyClicks(picker.CBProjects->lineEdit(), typed);
                picker.ToolOk->click();
            });
            QElapsedTimer clock;
            clock.start();
            QWidget* button = form->findChild<QToolBar*>("ToolBar1")->widgetForAction(command);
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(clock.elapsed() < 2000);
        }
        QVERIFY(host.previews.isEmpty());
        QCOMPARE(host.uploads.size(), uploaded ? 1 : 0);
        QCOMPARE(DialogSeam::Boxes().size(), uploaded ? 1 : 2);
        for (const ShownBox& box : DialogSeam::Boxes())
            QVERIFY2(box.text.contains(message), qPrintable(box.text));
    }

    // An album made before the build recorded its files still previews from
    // its remembered folder.
    void anAlbumMadeBeforeRecordsStillPreviews()
    {
        ScopedDialogSeam seam;
        const QString album = m_env.makeFolder("before-records");
        QVERIFY(WriteBytes(album + "/trip.html", "<html>"));
        RememberAlbumFolder(album);
        QVERIFY(WriteBytes(ProjectFilePath(ProjectFolder(), "trip"), "[HTML]\r\nHtmlname=" + album.toUtf8() + "/trip.html\r\n"));
        TestToolHost host;
        auto form = ShownThumbWindow(host);
        DialogSeam::QueueModalHandler([](QDialog& dialog) {
            auto& picker = static_cast<TProjectPicker&>(dialog);
            picker.CBProjects->setEditText("trip");
            picker.ToolOk->click();
        });
        form->ActPreview->trigger();
        QCOMPARE(host.previews, QStringList { album + "/trip.html" });
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

private:
    TestEnvironment m_env;
};

MORVELL_TEST_MAIN(TestThumbsWeb)
#include "test_thumbs_web.moc"
