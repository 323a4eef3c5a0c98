// The upload window's window-free parts: the listing parser, the project's
// files and their confinement, and the messages for failures.
#include "ftpmessages.h"
#include "ftpproject.h"
#include "listingparser.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

namespace {

struct Expected {
    bool folder = false;
    QString name, attributes, date;
    qint64 size = 0;
};

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class TestFtpEngine : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    void oneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Expected>("expected");
        QTest::newRow("Unix folder, time of day")
            << "drwxr-xr-x    2 web      users        4096 Mar  5 14:02 images"
            << Expected { true, "images", "drwxr-xr-x", "05 Mar 2031 14:02", 4096 };
        QTest::newRow("Unix file, year")
            << "-rw-r--r--    1 web      users       10240 Nov 23  2001 index.html"
            << Expected { false, "index.html", "-rw-r--r--", "23 Nov 2001 09:05", 10240 };
        QTest::newRow("Unix file without group column")
            << "-rw-r--r--    1 web          10240 Nov 23  2001 index.html"
            << Expected { false, "index.html", "-rw-r--r--", "23 Nov 2001 09:05", 10240 };
        QTest::newRow("name with blanks")
            << "-rw-r--r--    1 web      users      123456 Jan 10 09:15 holiday photo  2.jpg"
            << Expected { false, "holiday photo  2.jpg", "-rw-r--r--", "10 Jan 2031 09:15", 123456 };
        QTest::newRow("3 GB file")
            << "-rw-r--r--    1 web      users  3221225472 Feb 28 23:59 film.mpg"
            << Expected { false, "film.mpg", "-rw-r--r--", "28 Feb 2031 23:59", 3221225472LL };
        QTest::newRow("link: its own name")
            << "lrwxrwxrwx    1 web      users          11 Apr  1 10:00 latest -> pics/a.jpg"
            << Expected { false, "latest", "lrwxrwxrwx", "01 Apr 2031 10:00", 11 };
        QTest::newRow("dot folders") << "drwxr-xr-x    5 web      users        4096 Mar  5 14:02 .."
                                     << Expected { true, "..", "drwxr-xr-x", "05 Mar 2031 14:02", 4096 };
        QTest::newRow("MS-DOS folder") << "01-15-24  02:30PM       <DIR>          web site"
                                       << Expected { true, "web site", "", "01-15-24  02:30PM", 0 };
        QTest::newRow("MS-DOS file")
            << "01-15-24  02:30PM                10240 index.html"
            << Expected { false, "index.html", "", "01-15-24  02:30PM", 10240 };
        QTest::newRow("MS-DOS file, name at column 40, blanks in it")
            << "11-03-23  09:07AM                 7100  my page.html"
            << Expected { false, "my page.html", "", "11-03-23  09:07AM", 7100 };
        QTest::newRow("group name with a blank")
            << "-rw-r--r--    1 web      domain users   10240 Nov 23  2001 index.html"
            << Expected { false, "index.html", "-rw-r--r--", "23 Nov 2001 09:05", 10240 };
        QTest::newRow("owner and group with blanks, folder")
            << "drwxr-x---    3 Jo Smith  web team      4096 Mar  5 14:02 images"
            << Expected { true, "images", "drwxr-x---", "05 Mar 2031 14:02", 4096 };
        QTest::newRow("Unix file named with <DIR>")
            << "-rw-r--r--    1 web      users         512 Mar  5 14:02 old <DIR> list.txt"
            << Expected { false, "old <DIR> list.txt", "-rw-r--r--", "05 Mar 2031 14:02", 512 };
        QTest::newRow("Unix folder named with <DIR>")
            << "drwxr-xr-x    2 web      users        4096 Mar  5 14:02 <DIR>"
            << Expected { true, "<DIR>", "drwxr-xr-x", "05 Mar 2031 14:02", 4096 };
        QTest::newRow("name of 255 bytes")
            << "-rw-r--r--    1 web      users         100 Jan 10 09:15 " + QString(255, 'n')
            << Expected { false, QString(255, 'n'), "-rw-r--r--", "10 Jan 2031 09:15", 100 };
        QTest::newRow("MS-DOS 64-bit size") << "11-03-23  09:07AM           5000000000 big.zip"
                                             << Expected { false, "big.zip", "", "11-03-23  09:07AM", 5000000000LL };
    }
    void oneLine()
    {
        QFETCH(QString, line);
        QFETCH(Expected, expected);
        const TRemoteListing listing = ParseListing({ line }, "2031", "09:05");
        QCOMPARE(listing.unreadable, 0);
        QCOMPARE(int(listing.folders.size()), expected.folder ? 1 : 0);
        QCOMPARE(int(listing.files.size()), expected.folder ? 0 : 1);
        const TRemoteEntry& entry = expected.folder ? listing.folders[0] : listing.files[0];
        QCOMPARE(entry.name, expected.name);
        QCOMPARE(entry.attributes, expected.attributes);
        QCOMPARE(entry.date, expected.date);
        QCOMPARE(entry.size, expected.size);
    }

    // Lines it cannot read are skipped and counted; short lines and banners
    // are passed over; nothing ends the parse early.
    void malformedLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("unreadable");
        QTest::newRow("total") << "total 24" << 0;
        QTest::newRow("short") << "-rw-r--r-- 1 a b 1 Jan 1 x" << 0;
        QTest::newRow("banner") << "230-[ANONYMOUS access is restricted here, be nice]" << 0;
        QTest::newRow("size not a number") << "-rw-r--r--    1 web      users     12x4567 Jan 10 09:15 a.jpg" << 1;
        QTest::newRow("too few tokens") << "-rw-r--r--                                    1" << 1;
        QTest::newRow("no name") << "-rw-r--r--    1 web      users      123456 Jan 10 09:15     " << 1;
        QTest::newRow("folder without name") << "01-15-24  02:30PM       <DIR>                 " << 1;
        QTest::newRow("negative size") << "-rw-r--r--    1 web      users     -123456 Jan 10 09:15 a.jpg" << 1;
        QTest::newRow("size beyond 64 bits")
            << "-rw-r--r--    1 web      users  99999999999999999999 Jan 10 09:15 a.jpg" << 1;
        QTest::newRow("MS-DOS size not a number") << "01-15-24  02:30PM                 1O240 index.html" << 1;
        QTest::newRow("name with CR inside") << "-rw-r--r--    1 web      users      123456 Jan 10 09:15 a\rDELE b" << 1;
        QTest::newRow("name of 256 bytes")
            << "-rw-r--r--    1 web      users         100 Jan 10 09:15 " + QString(256, 'n') << 1;
        QTest::newRow("name of 128 two-byte letters")
            << "-rw-r--r--    1 web      users         100 Jan 10 09:15 " + QString(128, QChar(0xe9)) << 1;
        QTest::newRow("name of 10 MB")
            << "-rw-r--r--    1 web      users         100 Jan 10 09:15 " + QString(10 << 20, 'n') << 1;
        QTest::newRow("MS-DOS name of 256 bytes") << "01-15-24  02:30PM                10240 " + QString(256, 'n') << 1;
        QTest::newRow("other layout") << "+i8388621.48594,m825718503,r,s280, djb.html" << 1;
    }
    void malformedLines()
    {
        QFETCH(QString, line);
        QFETCH(int, unreadable);
        const QString good = "-rw-r--r--    1 web      users         100 Jan 10 09:15 good.jpg";
        const TRemoteListing listing = ParseListing({ good, line, good }, "2031", "09:05");
        QCOMPARE(listing.unreadable, unreadable);
        QCOMPARE(int(listing.files.size()), 2);
        QVERIFY(listing.folders.empty());
    }

    void listingKeepsOrderAndSeparatesFolders()
    {
        const QStringList lines {
            "total 24",
            "drwxr-xr-x    2 web      users        4096 Mar  5 14:02 pictures",
            "-rw-r--r--    1 web      users         120 Mar  5 14:02 b.html",
            "drwxr-xr-x    2 web      users        4096 Mar  5 14:02 old",
            "-rw-r--r--    1 web      users         130 Mar  5 14:02 a.html",
        };
        const TRemoteListing listing = ParseListing(lines, "2031", "09:05");
        QCOMPARE(int(listing.folders.size()), 2);
        QCOMPARE(listing.folders[0].name, QString("pictures"));
        QCOMPARE(listing.folders[1].name, QString("old"));
        QCOMPARE(int(listing.files.size()), 2);
        QCOMPARE(listing.files[0].name, QString("b.html"));
        QCOMPARE(listing.files[1].name, QString("a.html"));
    }

    // A project lists its files in the two batches; paths outside its web
    // folder are refused, links out of it too.
    void projectFilesAndConfinement()
    {
        const QString web = m_env.makeFolder("site");
        const QString outside = m_env.makeFolder("secret");
        QVERIFY(Write(outside + "/id_rsa", "key"));
        QVERIFY(Write(web + "/holiday.html", "<html>"));
        QVERIFY(Write(web + "/tn_a.jpg", "t"));
        QVERIFY(Write(web + "/pictures/a.jpg", "p"));
        QVERIFY(Write(web + "/pictures/a.html", "h"));
        QVERIFY(QFile::link(outside + "/id_rsa", web + "/pictures/link.jpg"));
        const QString project = m_env.makeFolder("prog") + "/holiday.tpr";
        const QByteArray text = "[HTML]\r\nHtmlname=" + web.toUtf8() + "/holiday.html\r\n"
                              + "[ThumbNails]\r\nThumb0=" + web.toUtf8() + "/tn_a.jpg\r\n"
                              + "Thumb2=" + web.toUtf8() + "/tn_missing.jpg\r\n"
                              + "Thumb3=" + outside.toUtf8() + "/id_rsa\r\n"
                              + "[Pictures]\r\nPicture0=" + web.toUtf8() + "/pictures/a.jpg\r\n"
                              + "Picture1=" + web.toUtf8() + "/pictures/../../secret/id_rsa\r\n"
                              + "Picture2=" + web.toUtf8() + "/pictures/link.jpg\r\n"
                              + "[PicHTML]\r\nPicHTML0=" + web.toUtf8() + "/pictures/a.html\r\n";
        QVERIFY(Write(project, text));

        const FtpProject files = ReadFtpProject(project, { web });
        QVERIFY2(files.error.isEmpty(), qPrintable(files.error));
        QCOMPARE(files.first, QStringList({ web + "/holiday.html", web + "/tn_a.jpg", web + "/tn_missing.jpg" }));
        QCOMPARE(files.second, QStringList({ web + "/pictures/a.jpg", web + "/pictures/a.html" }));
        QCOMPARE(files.refused.size(), 3);
        for (const QString& line : files.refused)
            QVERIFY2(line.startsWith("Refused "), qPrintable(line));
    }

    // The web folder is the one the suite made the album in: a project whose
    // index page lies elsewhere (a system folder, outside the album folders,
    // through ".." or a link) is refused whole, and nothing of it is taken.
    void projectsOutsideTheAlbumFoldersAreRefused_data()
    {
        QTest::addColumn<QString>("htmlName"); // ALBUM and OUTSIDE stand for the test's folders
        QTest::addColumn<bool>("taken");
        QTest::newRow("in the album folder") << "ALBUM/holiday.html" << true;
        QTest::newRow("in a folder below it") << "ALBUM/web/holiday.html" << true;
        QTest::newRow("a system folder") << "/etc/index.html" << false;
        QTest::newRow("below a system folder") << "/usr/share/doc/index.html" << false;
        QTest::newRow("devices") << "/dev/index.html" << false;
        QTest::newRow("the root") << "/index.html" << false;
        QTest::newRow("outside the album folders") << "OUTSIDE/index.html" << false;
        QTest::newRow("dots out of the album folder") << "ALBUM/../outside/index.html" << false;
        QTest::newRow("a link to a system folder") << "ALBUM/etc/index.html" << false;
    }
    void projectsOutsideTheAlbumFoldersAreRefused()
    {
        QFETCH(QString, htmlName);
        QFETCH(bool, taken);
        const QString root = m_env.makeFolder("confined");
        const QString album = root + "/album";
        const QString outside = root + "/outside";
        QVERIFY(Write(album + "/holiday.html", "<html>"));
        QVERIFY(Write(album + "/web/holiday.html", "<html>"));
        QVERIFY(Write(outside + "/index.html", "<html>"));
        QFile::link("/etc", album + "/etc");
        htmlName.replace("ALBUM", album).replace("OUTSIDE", outside);
        const QString project = root + "/p.tpr";
        QVERIFY(Write(project, "[HTML]\r\nHtmlname=" + htmlName.toUtf8() + "\r\n[ThumbNails]\r\nThumb0="
                                   + QFileInfo(htmlName).path().toUtf8() + "/passwd\r\n"));
        const FtpProject files = ReadFtpProject(project, { album });
        if (taken) {
            QVERIFY2(files.error.isEmpty(), qPrintable(files.error));
            QCOMPARE(files.first.value(0), QDir::cleanPath(htmlName));
        } else {
            QVERIFY2(files.error.contains("is refused"), qPrintable(files.error));
            QVERIFY(files.error.contains("not a folder a web album is made in"));
            QVERIFY(files.first.isEmpty());
            QVERIFY(files.second.isEmpty());
        }
    }

    void projectThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("content"); // "" = no file
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("no index page") << QByteArray("[ThumbNails]\r\nThumb0=/tmp/x.jpg\r\n");
        QTest::newRow("relative index page") << QByteArray("[HTML]\r\nHtmlname=site/index.html\r\n");
        QTest::newRow("larger than any project") << QByteArray(5 << 20, '[');
    }
    void projectThatCannotBeRead()
    {
        QFETCH(QByteArray, content);
        const QString project = m_env.makeFolder("broken") + "/p.tpr";
        QFile::remove(project);
        if (!content.isEmpty())
            QVERIFY(Write(project, content));
        const FtpProject files = ReadFtpProject(project);
        QVERIFY(!files.error.isEmpty());
        QVERIFY(files.first.isEmpty());
        QVERIFY(files.second.isEmpty());
    }

    void connectFailureMessages_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("box");
        QTest::newRow("host not found") << int(FtpError::HostNotFound)
                                        << "Unable to find ftp site ftp.exmaple.org.\n"
                                           "Please ensure that it is correctly spelt.\n\n"
                                           "If this is an internet site please ensure that\n"
                                           "your internet connection is active.";
        QTest::newRow("login refused") << int(FtpError::LoginRefused)
                                       << "Either your username or password was rejected.\n"
                                          "Please ensure that they are correctly spelt.\n\n";
        QTest::newRow("connection refused: trace only") << int(FtpError::ConnectionRefused) << "";
        QTest::newRow("time-out: trace only") << int(FtpError::TimedOut) << "";
        QTest::newRow("bad host text: trace only") << int(FtpError::BadInput) << "";
        QTest::newRow("other: trace only") << int(FtpError::Other) << "";
    }
    void connectFailureMessages()
    {
        QFETCH(int, error);
        QFETCH(QString, box);
        QCOMPARE(ConnectFailureBoxText(FtpError(error), "ftp.exmaple.org"), box);
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("letters digits underscore") << "my_pics_2024" << true;
        QTest::newRow("blank") << "my pics" << false;
        QTest::newRow("point") << "v1.0" << false;
        QTest::newRow("hyphen") << "my-pics" << false;
        QTest::newRow("accented letter") << "café" << false;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("\xef\xbc\x91") << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainName(name), plain);
    }
};

MORVELL_TEST_MAIN(TestFtpEngine)
#include "test_ftpengine.moc"
