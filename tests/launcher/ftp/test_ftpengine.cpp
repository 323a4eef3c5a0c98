// The upload window's window-free parts: the listing parser, the project's
// files and their confinement, and the messages for failures.
#include "ftpmessages.h"
#include "albumlist.h"
#include "albumrecord.h"
#include "ftpproject.h"
#include "listingparser.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <sys/stat.h>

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

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

    // The listing as the server sent it: each line decoded on its own, line
    // ends of either kind, entries past the limit counted and not kept, and
    // a line longer than any entry counted without being read.
    void listingBytesAreReadLineByLineAndBounded()
    {
        const QByteArray unix = "-rw-r--r--    1 web      users         100 Jan 10 09:15 ";
        QByteArray bytes = "total 24\r\n" + unix + "caf\xc3\xa9.jpg\r\n" + unix + "caf\xe9.jpg\n"
            + "drwxr-xr-x    2 web      users        4096 Mar  5 14:02 images\r\n" + unix
            + QByteArray(5000, 'n') + "\r\n";
        for (int i = 0; i < 10; ++i)
            bytes += unix + "more" + QByteArray::number(i) + ".jpg\r\n";
        const TRemoteListing listing = ParseListing(bytes, "2026", "12:00", 5);
        QCOMPARE(int(listing.folders.size()), 1);
        QCOMPARE(listing.folders[0].name, QString("images"));
        QStringList files;
        for (const TRemoteEntry& entry : listing.files)
            files << entry.name;
        QCOMPARE(files, QStringList({ QString::fromUtf8("café.jpg"), QString::fromUtf8("café.jpg"), "more0.jpg", "more1.jpg" }));
        QCOMPARE(listing.notListed, qint64(8));
        QCOMPARE(listing.unreadable, 1);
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

    // Only a web album the suite wrote is taken, and of it only the files
    // the build listed. The test's home folder holds keys in ".ssh", a page
    // of its own, an album built in "album" (listed, and remembered as older
    // builds did), one built in "old" before records (remembered in the
    // settings only), one built in "oldrec" by the version that trusted the
    // record in the web folder, and a stranger's archive in "Downloads" with
    // a record of its own. HOME, ALBUM, OLD, OLDREC and CONFIG stand for
    // those folders; "taken" lists what is sent.
    void onlyTheFilesOfAnAlbumTheSuiteWroteAreTaken_data()
    {
        QTest::addColumn<QString>("htmlName");
        QTest::addColumn<QStringList>("named"); // the project's other files
        QTest::addColumn<QStringList>("taken"); // "" = the project is refused whole
        QTest::addColumn<QString>("why");
        QTest::newRow("keys beside a page in a hidden folder")
            << "HOME/.ssh/keys.html" << QStringList { "HOME/.ssh/id_rsa" } << QStringList() << "hidden folder";
        QTest::newRow("keys below a page in the home folder")
            << "HOME/index.html" << QStringList { "HOME/.ssh/id_rsa", "HOME/notes.txt" } << QStringList()
            << "your home folder itself";
        QTest::newRow("a page in the settings folder")
            << "CONFIG/Quorbin/x.html" << QStringList { "CONFIG/Quorbin/HKEY_CURRENT_USER" } << QStringList()
            << "settings or data";
        QTest::newRow("a folder above the home folder")
            << "HOME/../x.html" << QStringList() << QStringList() << "your home folder itself";
        QTest::newRow("a page no album was built beside")
            << "HOME/Desktop/evil.html" << QStringList { "HOME/Desktop/bank.pdf" } << QStringList()
            << "no web album was built there";
        QTest::newRow("a page the album's record does not name")
            << "ALBUM/evil.html" << QStringList { "ALBUM/tn_a.jpg" } << QStringList() << "has no page evil.html";
        QTest::newRow("a recorded album sends its files and no other")
            << "ALBUM/holiday.html"
            << QStringList { "ALBUM/tn_a.jpg", "ALBUM/pictures/a.jpg", "ALBUM/pictures/a.html", "ALBUM/pictures/.b.jpg",
                   "ALBUM/taxes.pdf", "ALBUM/.morvell-album", "ALBUM/.ssh/a.jpg", "ALBUM/pictures/../../keys/id_rsa",
                   "ALBUM/pictures/link.jpg" }
            << QStringList { "ALBUM/holiday.html", "ALBUM/tn_a.jpg", "ALBUM/pictures/a.jpg", "ALBUM/pictures/a.html",
                   "ALBUM/pictures/.b.jpg" }
            << "";
        QTest::newRow("an album made before records sends its pages and pictures")
            << "OLD/holiday.html"
            << QStringList { "OLD/tn_a.jpg", "OLD/pictures/a.jpg", "OLD/taxes.pdf", "OLD/sub/b.jpg", "OLD/.hidden/c.jpg" }
            << QStringList { "OLD/holiday.html", "OLD/tn_a.jpg", "OLD/pictures/a.jpg" } << "";
        QTest::newRow("a folder below an album made before records")
            << "OLD/sub/b.html" << QStringList { "OLD/sub/b.jpg" } << QStringList() << "no web album was built there";
        QTest::newRow("another page beside a listed album in a remembered folder")
            << "ALBUM/other.html" << QStringList { "ALBUM/private-photo.jpg", "ALBUM/tn_a.jpg" } << QStringList()
            << "has no page other.html";
        QTest::newRow("a stranger's record in Downloads")
            << "HOME/Downloads/evil2.html" << QStringList { "HOME/Downloads/passport.pdf" } << QStringList()
            << "was not made by the thumbnail window";
        QTest::newRow("an album an older version recorded")
            << "OLDREC/holiday.html" << QStringList { "OLDREC/tn_a.jpg" } << QStringList() << "build it again";
    }
    void onlyTheFilesOfAnAlbumTheSuiteWroteAreTaken()
    {
        QFETCH(QString, htmlName);
        QFETCH(QStringList, named);
        QFETCH(QStringList, taken);
        QFETCH(QString, why);
        const QString home = QDir::homePath();
        const QString album = home + "/album";
        const QString old = home + "/old";
        const QString oldRecorded = home + "/oldrec";
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const auto place = [&](QString path) {
            return path.replace("HOME", home)
                .replace("ALBUM", album)
                .replace("OLDREC", oldRecorded)
                .replace("OLD", old)
                .replace("CONFIG", config);
        };
        for (const char* file : { "HOME/.ssh/id_rsa", "HOME/.ssh/keys.html", "HOME/index.html", "HOME/notes.txt",
                 "HOME/Desktop/evil.html", "HOME/Desktop/bank.pdf", "HOME/keys/id_rsa", "CONFIG/Quorbin/x.html",
                 "ALBUM/holiday.html", "ALBUM/evil.html", "ALBUM/tn_a.jpg", "ALBUM/pictures/a.jpg",
                 "ALBUM/pictures/a.html", "ALBUM/pictures/.b.jpg", "ALBUM/.ssh/a.jpg", "ALBUM/taxes.pdf", "OLD/holiday.html", "OLD/tn_a.jpg", "OLD/pictures/a.jpg",
                 "OLD/taxes.pdf", "OLD/sub/b.jpg", "OLD/sub/b.html", "OLD/.hidden/c.jpg", "ALBUM/other.html",
                 "ALBUM/private-photo.jpg", "HOME/Downloads/evil2.html", "HOME/Downloads/passport.pdf",
                 "OLDREC/holiday.html", "OLDREC/tn_a.jpg" })
            QVERIFY(Write(place(QString::fromLatin1(file)), "x"));
        // Records as the older version wrote them, and as anyone can.
        QVERIFY(Write(oldRecorded + "/" + AlbumRecordName,
            "Morvell web album\r\nIndex=holiday.html\r\nFile=holiday.html\r\nFile=tn_a.jpg\r\n"));
        QVERIFY(Write(home + "/Downloads/" + AlbumRecordName,
            "Morvell web album\r\nIndex=evil2.html\r\nFile=evil2.html\r\nFile=passport.pdf\r\n"));
        QFile::link(place("HOME/keys/id_rsa"), album + "/pictures/link.jpg");
        QVERIFY(RecordAlbumFiles(album, "holiday.html",
            { album + "/holiday.html", album + "/tn_a.jpg", album + "/pictures/a.jpg", album + "/pictures/a.html",
                album + "/pictures/.b.jpg", album + "/.ssh/a.jpg", album + "/pictures/link.jpg" }));

        QByteArray text = "[HTML]\r\nHtmlname=" + place(htmlName).toUtf8() + "\r\n[ThumbNails]\r\n";
        for (int i = 0; i < named.size(); ++i)
            text += QString("Thumb%1=%2\r\n").arg(i).arg(place(named[i])).toUtf8();
        const QString project = m_env.makeFolder("prog") + "/p.tpr";
        QVERIFY(Write(project, text));
        const FtpProject files = ReadFtpProject(project, { old, album, oldRecorded });

        QStringList expected;
        for (const QString& file : taken)
            expected << QDir::cleanPath(place(file));
        QCOMPARE(files.first + files.second, expected);
        QStringList all { place(htmlName) };
        for (const QString& file : named)
            all << place(file);
        // Whatever is not taken is refused by name.
        for (const QString& path : all) {
            if (expected.contains(QDir::cleanPath(path)))
                continue;
            QVERIFY2(files.refusedPaths.contains(path), qPrintable(path));
            QVERIFY(!files.refused.filter("Refused " + path + " - ").isEmpty());
        }
        if (taken.isEmpty()) {
            QVERIFY2(files.error.contains("is refused") && files.error.contains(why), qPrintable(files.error));
        } else {
            QVERIFY2(files.error.isEmpty(), qPrintable(files.error));
            QCOMPARE(files.refusedPaths.size(), all.size() - expected.size());
        }
    }

    // The list of what was built proves an album: it lies in the data
    // folder, readable by the user only, one entry per page. The record
    // beside the album is a copy of the folder's entries; written over,
    // removed or made a link, it changes nothing. A damaged or oversize entry
    // is refused.
    void theAlbumList()
    {
        const QString web = QDir::homePath() + "/record";
        for (const char* name : { "a.html", "b.html", "passport.pdf" })
            QVERIFY(Write(web + "/" + name, "x"));
        QVERIFY(RecordAlbumFiles(web, "a.html", { web + "/a.html" }));
        QVERIFY(RecordAlbumFiles(web, "b.html", { web + "/b.html", web + "/passport.pdf" }));
        QVERIFY(RecordAlbumFiles(web, "b.html", { web + "/b.html" })); // built again: its files replace the old ones
        QCOMPARE(CheckWebAlbum(web + "/a.html", {}).files, QSet<QString> { "a.html" });
        QCOMPARE(CheckWebAlbum(web + "/b.html", {}).files, QSet<QString> { "b.html" });

        QStringList entries;
        QDirIterator it(AlbumListFolder(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), QFileInfo(path).isDir() ? 0700 : 0600);
            if (!QFileInfo(path).isDir() && ReadAll(path).contains("\r\nFolder=" + RealFolderPath(web).toUtf8() + "\r\n"))
                entries << path;
        }
        QCOMPARE(entries.size(), 2);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(AlbumListFolder()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        const QString record = web + "/" + AlbumRecordName;
        const QByteArray copy = ReadAll(record);
        QCOMPARE(copy.count("Index="), 2);
        QVERIFY(!copy.contains("passport.pdf"));

        const auto sendable = [&web](const QString& page, const QString& file) {
            const TWebAlbum album = CheckWebAlbum(web + "/" + page, {});
            return album.problem.isEmpty() && AlbumFileProblem(album, web + "/" + file).isEmpty();
        };
        QVERIFY(Write(record, "Morvell web album\r\nIndex=a.html\r\nFile=a.html\r\nFile=passport.pdf\r\n"));
        QVERIFY(sendable("a.html", "a.html"));
        QVERIFY(!sendable("a.html", "passport.pdf"));
        QVERIFY(QFile::remove(record));
        QVERIFY(sendable("a.html", "a.html"));
        QVERIFY(QFile::link(web + "/passport.pdf", record));
        QVERIFY(sendable("b.html", "b.html"));

        for (const QString& entry : entries) {
            if (!ReadAll(entry).contains("Index=a.html"))
                continue;
            QVERIFY(Write(entry, "Morvell web album list\r\nFolder=/elsewhere\r\nIndex=a.html\r\nFile=a.html\r\n"));
            QVERIFY(CheckWebAlbum(web + "/a.html", {}).problem.contains("is damaged"));
            QFile big(entry);
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(AlbumListEntryLimit + 1));
            big.close();
            const QString problem = CheckWebAlbum(web + "/a.html", {}).problem;
            QVERIFY2(problem.contains("cannot be read") && problem.contains("too large"), qPrintable(problem));
        }
        QVERIFY(sendable("b.html", "b.html"));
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
