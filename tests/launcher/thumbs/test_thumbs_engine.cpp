#include "testenv.h"
#include "thumbbatch.h"
#include "thumbfiles.h"
#include "thumbnames.h"
#include "thumbproject.h"
#include "thumbsfixture.h"
#include "webpages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <limits>

class TestThumbsEngine : public QObject {
    Q_OBJECT
private slots:
    void saveNames_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("include");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix and percent") << "th" << true << "/fotos/beach.jpg" << "th20_beach";
        QTest::newRow("dotted name keeps its inner dot") << "th" << true << "holiday.old.jpg" << "th20_holiday.old";
        QTest::newRow("cut at the first occurrence of the extension") << "th" << true << "a.jpg.b.jpg" << "th20_a";
        QTest::newRow("nothing before the name: no underscore") << "" << false << "beach.jpg" << "beach";
        QTest::newRow("prefix only") << "th" << false << "beach.jpg" << "th_beach";
        QTest::newRow("percent only") << "" << true << "beach.jpg" << "20_beach";
        QTest::newRow("no extension") << "th" << true << "README" << "th20_README";
        QTest::newRow("upper-case extension") << "th" << true << "IMG_01.JPG" << "th20_IMG_01";
    }
    void saveNames()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, include);
        QFETCH(QString, picture);
        QFETCH(QString, expected);
        QCOMPARE(ProposedSaveName(prefix, include, "20", picture), expected);
    }

    // Every picture of a list gets names of its own: the usual ones where
    // they are unique, a readable variant for a later picture that would
    // repeat an earlier one (letter case not counting).
    void albumNamesAreUniqueInAList_data()
    {
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("thumbnails");
        QTest::newRow("all unique: the usual names")
            << QStringList { "/f/a.jpg", "/f/b.png" } << QStringList { "a.jpg", "b.png" }
            << QStringList { "a.html", "b.html" } << QStringList { "th20_a", "th20_b" };
        QTest::newRow("same name, other extension")
            << QStringList { "/f/a.jpg", "/f/a.png" } << QStringList { "a.jpg", "a_png.png" }
            << QStringList { "a.html", "a_png.html" } << QStringList { "th20_a", "th20_a_png" };
        QTest::newRow("same name in two folders")
            << QStringList { "/f/a.jpg", "/g/a.jpg", "/h/a.jpg" } << QStringList { "a.jpg", "a_jpg.jpg", "a_jpg_2.jpg" }
            << QStringList { "a.html", "a_jpg.html", "a_jpg_2.html" } << QStringList { "th20_a", "th20_a_jpg", "th20_a_jpg_2" };
        QTest::newRow("letter case only")
            << QStringList { "/f/A.JPG", "/f/a.jpg" } << QStringList { "A.JPG", "a_jpg.jpg" }
            << QStringList { "A.html", "a_jpg.html" } << QStringList { "th20_A", "th20_a_jpg" };
        QTest::newRow("a variant never takes a later picture's own name")
            << QStringList { "/f/a.jpg", "/f/a.png", "/f/a_png.gif" } << QStringList { "a.jpg", "a_png_2.png", "a_png.gif" }
            << QStringList { "a.html", "a_png_2.html", "a_png.html" } << QStringList { "th20_a", "th20_a_png_2", "th20_a_png" };
        QTest::newRow("thumbnails that would meet though the names differ")
            << QStringList { "/f/a.jpg.b.jpg", "/f/a.png" } << QStringList { "a.jpg.b.jpg", "a.png" }
            << QStringList { "a.jpg.b.html", "a.html" } << QStringList { "th20_a", "th20_a_2" };
    }
    void albumNamesAreUniqueInAList()
    {
        QFETCH(QStringList, pictures);
        QFETCH(QStringList, copies);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, thumbnails);
        const QVector<TAlbumNames> names = AlbumNames(pictures, "th", true, "20");
        QStringList gotCopies, gotPages, gotThumbnails, all;
        for (const TAlbumNames& made : names) {
            gotCopies << made.copyName;
            gotPages << made.pageName;
            gotThumbnails << made.thumbnailStem;
            all << made.copyName.toLower() << made.pageName.toLower() << made.viewName.toLower();
        }
        QCOMPARE(gotCopies, copies);
        QCOMPARE(gotPages, pages);
        QCOMPARE(gotThumbnails, thumbnails);
        // Copies, pages and the JPEGs for browsers share the pictures folder.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }

    void typedPictureExtensionsGoOtherDotsStay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed .jpg") << "th20_beach.jpg" << "th20_beach";
        QTest::newRow("typed .PNG") << "th20_beach.PNG" << "th20_beach";
        QTest::newRow("typed .tiff") << "x.tiff" << "x";
        QTest::newRow("dotted name") << "th20_holiday.old" << "th20_holiday.old";
        QTest::newRow("version-like") << "th20_a.1" << "th20_a.1";
        QTest::newRow("plain") << "th20_a" << "th20_a";
    }
    void typedPictureExtensionsGoOtherDotsStay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(WithoutPictureExtension(typed), expected);
    }

    void saveTypesWriteTheirFormat_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("itemText");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("typeCode");
        QTest::newRow("0 bitmap") << 0 << "Bitmap (.bmp)" << ".bmp" << 0;
        QTest::newRow("1 jpeg") << 1 << "Jpeg (.jpg)" << ".jpg" << 1;
        QTest::newRow("2 metafile") << 2 << "Metafile (.wmf)" << ".wmf" << 3;
        QTest::newRow("3 pcx") << 3 << "PCX (.pcx)" << ".pcx" << 4;
        QTest::newRow("4 png") << 4 << "PNG (.png)" << ".png" << 5;
        QTest::newRow("5 targa") << 5 << "TGA (.tga) " << ".tga" << 6;
        QTest::newRow("6 tiff") << 6 << "TIFF (.tif)" << ".tif" << 2;
        QTest::newRow("none selected: jpeg") << -1 << "Jpeg (.jpg)" << ".jpg" << 1;
    }
    void saveTypesWriteTheirFormat()
    {
        QFETCH(int, index);
        QFETCH(QString, itemText);
        QFETCH(QString, extension);
        QFETCH(int, typeCode);
        QCOMPARE(QString::fromLatin1(SaveTypeRow(index).itemText), itemText);
        const QString folder = m_env.makeFolder("types");
        QString written;
        QString error;
        QVERIFY2(WriteThumbnailFile(PatternPicture(30, 20), folder + "/th20_a", index, {}, &written, &error),
            qPrintable(error));
        QCOMPARE(written, folder + "/th20_a" + extension);
        QCOMPARE(ContentType(written), typeCode);
        QCOMPARE(PictureSizeOf(written), QSize(30, 20));
    }

    void thumbnailSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("20 % truncates") << QSize(4001, 2999) << qint64(20) << QSize(800, 599);
        QTest::newRow("at least one pixel") << QSize(10, 3) << qint64(5) << QSize(1, 1);
        QTest::newRow("0 %: none") << QSize(100, 100) << qint64(0) << QSize();
        QTest::newRow("below 0: none") << QSize(100, 100) << qint64(-20) << QSize();
        QTest::newRow("side over the limit, proportions kept") << QSize(20000, 100) << qint64(1000) << QSize(30000, 150);
        QTest::newRow("pixels over the limit") << QSize(1000, 1000) << qint64(2000) << QSize(15811, 15811);
        // 30000 * 2^31 overflows 32 bits; computed in 64 bits it is capped.
        QTest::newRow("huge percent") << QSize(30000, 30000) << qint64(std::numeric_limits<int>::max()) << QSize(15811, 15811);
        QTest::newRow("empty picture") << QSize(0, 0) << qint64(20) << QSize();
    }
    void thumbnailSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(qint64, percent);
        QFETCH(QSize, expected);
        const QSize size = ThumbnailSize(picture, percent);
        QCOMPARE(size, expected);
        if (!size.isEmpty())
            QVERIFY(TDibGraphic::SizeAllowed(size.width(), size.height()));
    }

    void thumbnailIsNeverWrittenOverAProtectedPicture()
    {
        const QString folder = m_env.makeFolder("same");
        const QString picture = folder + "/a.png";
        QVERIFY(WriteTestPicture(picture, 40, 20, 5));
        const QByteArray before = ReadBytes(picture);
        QVERIFY(QFile::link(picture, folder + "/link.png"));
        QVERIFY(QFile::copy(picture, folder + "/copy.png"));

        struct Case {
            const char* protectedName; // how the picture was named when protected
            const char* target; // the thumbnail's path less its extension
        };
        for (const Case& c : { Case { "a.png", "a" }, Case { "link.png", "a" }, Case { "a.png", "link" },
                 Case { "a.png", "sub/../a" } }) {
            QDir(folder).mkpath("sub");
            TProtectedFiles pictures;
            pictures.Add(folder + "/" + c.protectedName);
            QString error;
            QVERIFY2(!WriteThumbnailFile(PatternPicture(4, 2), folder + "/" + c.target, 4, pictures, nullptr, &error),
                c.target);
            QVERIFY(error.contains("never written over"));
            QCOMPARE(ReadBytes(picture), before);
        }
        // A copy is another file: it may be written.
        TProtectedFiles pictures;
        pictures.Add(picture);
        QVERIFY(WriteThumbnailFile(PatternPicture(4, 2), folder + "/copy", 4, pictures, nullptr));
        QCOMPARE(PictureSizeOf(folder + "/copy.png"), QSize(4, 2));
        QVERIFY(SameFile(picture, folder + "/link.png"));
        QVERIFY(!SameFile(picture, folder + "/copy.png"));
        QVERIFY(!SameFile(picture, folder + "/missing.png"));
    }

    void batchWritesWhatLoadsAndNothingForWhatDoesNot()
    {
        const QString source = m_env.makeFolder("batch-in");
        const QString dest = m_env.makeFolder("batch-out");
        QVERIFY(WriteTestPicture(source + "/big.jpg", 400, 300, 1));
        QVERIFY(WriteTestPicture(source + "/small.bmp", 41, 21, 0));
        QVERIFY(WriteBytes(source + "/broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a JPEG", 24)));

        std::vector<TThumbJob> jobs;
        for (const char* name : { "big.jpg", "broken.jpg", "small.bmp" }) {
            TThumbJob job;
            job.source = source + "/" + name;
            job.targetWithoutExt = dest + "/th_" + QString::fromLatin1(name).section('.', 0, 0);
            job.saveTypeIndex = 4;
            job.percent = 20;
            jobs.push_back(job);
        }
        TThumbBatch batch;
        std::atomic<int> done { 0 };
        batch.OnDone = [&](int) { ++done; };
        batch.Start(jobs, {});
        batch.Wait();
        QCOMPARE(done.load(), 3);
        // The JPEG is decoded reduced, yet the thumbnail has the exact size.
        QVERIFY(batch.Result(0).ok);
        QCOMPARE(PictureSizeOf(dest + "/th_big.png"), QSize(80, 60));
        QVERIFY(!batch.Result(1).ok);
        QVERIFY(!batch.Result(1).error.isEmpty());
        QVERIFY(batch.Result(2).ok);
        QCOMPARE(PictureSizeOf(dest + "/th_small.png"), QSize(8, 4));
        QCOMPARE(FilesIn(dest), (QStringList { "th_big.png", "th_small.png" }));
    }

    void webJobCopiesAndWritesItsPageButNeverCopiesOntoItself()
    {
        const QString dest = m_env.makeFolder("webjob");
        QVERIFY(QDir(dest).mkpath("pictures"));
        const QString inPictures = dest + "/pictures/own.png";
        const QString outside = m_env.makeFolder("webjob-src") + "/other.png";
        QVERIFY(WriteTestPicture(inPictures, 20, 10, 5));
        QVERIFY(WriteTestPicture(outside, 30, 10, 5));
        const QByteArray ownBytes = ReadBytes(inPictures);

        for (const QString& source : { inPictures, outside }) {
            TThumbJob job;
            job.source = source;
            job.targetWithoutExt = dest + "/th_" + QFileInfo(source).baseName();
            job.saveTypeIndex = 1;
            job.copyTo = dest + "/pictures/" + QFileInfo(source).fileName();
            job.pageFile = dest + "/pictures/" + QFileInfo(source).baseName() + ".html";
            job.pageBytes = "page";
            TProtectedFiles pictures;
            pictures.AddAll({ inPictures, outside });
            const TThumbResult result = TThumbBatch::Run(job, pictures);
            QVERIFY2(result.ok, qPrintable(result.error));
            QCOMPARE(result.copied, source == outside);
            QCOMPARE(ReadBytes(job.pageFile), QByteArray("page"));
        }
        QCOMPARE(ReadBytes(inPictures), ownBytes);
        QCOMPARE(ReadBytes(dest + "/pictures/other.png"), ReadBytes(outside));
    }

    void htmlColours_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("expected");
        QTest::newRow("white") << quint32(16777215) << "FFFFFF";
        QTest::newRow("navy") << quint32(8388608) << "000080";
        QTest::newRow("red") << quint32(255) << "FF0000";
        QTest::newRow("mixed") << quint32(0x123456) << "563412";
        QTest::newRow("black") << quint32(0) << "000000";
    }
    void htmlColours()
    {
        QFETCH(quint32, colour);
        QFETCH(QString, expected);
        QCOMPARE(HtmlColour(colour), expected);
    }

    void columns_data()
    {
        QTest::addColumn<int>("tableWidth");
        QTest::addColumn<int>("thumbnailWidth");
        QTest::addColumn<int>("expected");
        QTest::newRow("585 / 148") << 585 << 128 << 3;
        QTest::newRow("wider than the table") << 585 << 600 << 1;
        QTest::newRow("no thumbnail yet") << 585 << 0 << 29;
        QTest::newRow("exactly one") << 148 << 128 << 1;
    }
    void columns()
    {
        QFETCH(int, tableWidth);
        QFETCH(int, thumbnailWidth);
        QFETCH(int, expected);
        QCOMPARE(ColumnsFor(tableWidth, thumbnailWidth), expected);
    }

    void indexAndProjectNames_data()
    {
        QTest::addColumn<QString>("htmlName");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("project");
        QTest::newRow("plain") << "Holiday" << "holiday.html" << "holiday";
        QTest::newRow(".htm kept") << "Holiday.htm" << "holiday.htm" << "holiday";
        QTest::newRow(".HTML") << "Holiday.HTML" << "holiday.html" << "holiday";
        QTest::newRow("other dot") << "my.site" << "my.site.html" << "my.site";
        QTest::newRow("accented") << "Été" << "été.html" << "été";
    }
    void indexAndProjectNames()
    {
        QFETCH(QString, htmlName);
        QFETCH(QString, index);
        QFETCH(QString, project);
        QCOMPARE(IndexPageName(htmlName), index);
        QCOMPARE(ProjectNameFor(htmlName), project);
    }

    void htmlNamesThatAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("slash") << "a/b" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("dot dot") << ".." << true;
        QTest::newRow("dot dot inside") << "x..y" << true;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("line break") << "a\nb" << true;
        QTest::newRow("plain") << "Holiday" << false;
        QTest::newRow("blank and accent") << "Été 2004" << false;
        QTest::newRow("one dot") << "Holiday.htm" << false;
    }
    void htmlNamesThatAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(!HtmlNameProblem(name).isEmpty(), refused);
    }

    void indexPageRowsAndEscaping()
    {
        TPageStyle style;
        style.columns = 3;
        style.tableWidth = 585;
        style.heading = "Tom & Jerry <2004>";
        const QStringList names { "A&B <1>.JPG", "café.png", "b c.jpg", "d.jpg", "e.jpg" };
        const QStringList thumbs { "th20_A&B <1>.jpg", "th20_café.jpg", "th20_b c.jpg", "th20_d.jpg", "th20_e.jpg" };
        const QStringList lines = IndexPage(style, names, thumbs);
        // A heading row, then rows of 3 and 2 cells.
        QCOMPARE(lines.count("<tr>"), 3);
        QVERIFY(lines.contains("<h1>Tom &amp; Jerry &lt;2004&gt;</h1>"));
        QVERIFY(lines.contains("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
        const QStringList cell = ThumbnailCell(style, 0, names[0], thumbs[0]);
        QCOMPARE(cell,
            (QStringList { "", "<tr>", "<TD Align=\"center\" VAlign=\"center\" width=\"195\" colspan= 1 BGColor=#FFFFFF>",
                "<P>",
                "<A href=\"pictures/A%26B%20%3C1%3E.html\"><Img src=\"th20_A%26B%20%3C1%3E.jpg\" ALT=\"Click to enlarge\">",
                "<A href=\"pictures/A%26B%20%3C1%3E.html\">A&amp;B &lt;1&gt;.JPG</a>", "</P>", "</TD>" }));
        QCOMPARE(ThumbnailCell(style, 1, "x.jpg", "t.jpg").mid(0, 2),
            (QStringList { "", "<TD Align=\"center\" VAlign=\"center\" width=\"195\" colspan= 1 BGColor=#FFFFFF>" }));
        QCOMPARE(lines.mid(lines.size() - 3), IndexTail());
    }

    void emptyListGivesHeadAndTailOnly()
    {
        TPageStyle style;
        QCOMPARE(IndexPage(style, {}, {}), IndexHead(style) + IndexTail());
    }

    void fontLinesFollowTheStyles()
    {
        TPageStyle style;
        style.headingFont = { 15, "Arial", 0, false, false };
        style.thumbnailFont = { 9, "Times New Roman", 0x0000FF, true, true };
        const QStringList head = IndexHead(style);
        QCOMPARE(head.mid(0, 13),
            (QStringList { "<STYLE>", "H1", "{", "    font: 15pt Arial;", "    color : #000000;", "}", "P", "{",
                "    font: 9pt Times New Roman;", "    font-style : Italic ;", "    font-weight : Bold ;",
                "    color : #FF0000;", "}" }));
    }

    void picturePageLinksBackUpOneFolder()
    {
        TPageStyle style;
        style.columns = 2;
        const QStringList page = PicturePage(style, "b c.jpg", "holiday.html");
        QVERIFY(page.contains("<h1>b c.jpg</h1>"));
        QVERIFY(page.contains(
            "<A href=\"../holiday.html\"><Img src=\"b%20c.jpg\" ALT=\"Click to return to thumbnail page\">"));
        QCOMPARE(PicturePageName("IMG_01.JPG"), QString("IMG_01.html"));
        QCOMPARE(PicturePageName("a.jpg.b.jpg"), QString("a.jpg.b.html"));
    }

    void projectFileLinesAndReading()
    {
        TThumbProject project;
        project.htmlName = "/w/site/holiday.html";
        project.thumbnails = { { 0, "/w/site/th20_a.jpg" }, { 2, "/w/site/th20_c=d.jpg" } };
        project.pictures = { "/w/site/pictures/a.jpg", "/w/site/pictures/c=d.jpg" };
        project.pages = { "/w/site/pictures/a.html", "/w/site/pictures/c=d.html" };
        QByteArray bytes;
        QVERIFY(ProjectFileBytes(project, bytes));
        QCOMPARE(bytes,
            QByteArray("[HTML]\r\nHtmlname=/w/site/holiday.html\r\n[ThumbNails]\r\nThumb0=/w/site/th20_a.jpg\r\n"
                       "Thumb2=/w/site/th20_c=d.jpg\r\n[Pictures]\r\nPicture0=/w/site/pictures/a.jpg\r\n"
                       "Picture1=/w/site/pictures/c=d.jpg\r\n[PicHTML]\r\nPicHTML0=/w/site/pictures/a.html\r\n"
                       "PicHTML1=/w/site/pictures/c=d.html\r\n"));
        const TThumbProject read = ParseProject(bytes);
        QCOMPARE(read.htmlName, project.htmlName);
        QCOMPARE(read.thumbnails, project.thumbnails);
        QCOMPARE(read.FirstUploadList(), (QStringList { "/w/site/holiday.html", "/w/site/th20_a.jpg", "/w/site/th20_c=d.jpg" }));
        QCOMPARE(read.SecondUploadList(), project.pictures + project.pages);

        // A line break in a name would start a line of its own: refused.
        project.pictures[1] = "/w/site/pictures/x\n[HTML]";
        QVERIFY(!ProjectFileBytes(project, bytes));
    }

    void readerTakesValuesInFileOrderWhateverTheKeys()
    {
        const TThumbProject read = ParseProject(
            "; made by hand\n[pichtml]\nz=/p/2.html\na=/p/1.html\n[THUMBNAILS]\nanything=/t/x.jpg\n[Pictures]\n"
            "Picture0=/p/2.jpg\nempty=\nPicture0=/p/3.jpg\n[pictures]\nPicture9=/p/ignored.jpg\n[Html]\nhtmlname = /i.html\n");
        QCOMPARE(read.htmlName, QString("/i.html"));
        QCOMPARE(read.FirstUploadList(), (QStringList { "/i.html", "/t/x.jpg" }));
        // A repeated key still counts; a second section of a name does not.
        QCOMPARE(read.SecondUploadList(), (QStringList { "/p/2.jpg", "/p/3.jpg", "/p/2.html", "/p/1.html" }));
        QCOMPARE(ParseProject("[ThumbNails]\r\n").htmlName, QString());

        TThumbProject missing;
        QString error;
        QVERIFY(!ReadProjectFile(m_env.root() + "/none.tpr", missing, &error));
        QVERIFY(error.contains("does not exist"));
    }

    void listProjectsSortedWithoutRegardToCase()
    {
        const QString folder = m_env.makeFolder("projects");
        for (const char* name : { "b.tpr", "A.tpr", "c.txt", "holiday.htm.tpr" })
            QVERIFY(WriteBytes(folder + "/" + name, "[HTML]\r\n"));
        QVERIFY(QDir(folder).mkdir("d.tpr"));
        QCOMPARE(ListProjects(folder), (QStringList { "A", "b", "holiday.htm" }));
        QCOMPARE(ListProjects(m_env.root() + "/missing"), QStringList());
        QVERIFY(ProjectFolder().startsWith(m_env.root()));
    }

private:
    TestEnvironment m_env;
};

MORVELL_TEST_MAIN(TestThumbsEngine)
#include "test_thumbs_engine.moc"
