// The album's window-free rules: the folder's picture list, the start file,
// paging, grid arithmetic, the selection, the preferences' store and the
// picture-folder walk.
#include "albumgrid.h"
#include "albumpreferences.h"
#include "albumselection.h"
#include "albumsettings.h"
#include "foldersearch.h"
#include "picturetrash.h"
#include "regstore.h"
#include "testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Writes one byte so the file exists and is not empty; when a valid time is given the modification
// time is set as well, so scanned dates are predictable. A failing QVERIFY here returns from Touch
// only, yet the running test is still marked failed.
void Touch(const QString& path, const QDateTime& time = QDateTime())
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    if (time.isValid()) {
        // setFileTime works only on an open file, so the file is reopened after the write was
        // closed.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
}

// A fresh folder below the test's temporary root.
class Scratch {
public:
    // mkpath also makes missing parents and succeeds on a folder that already exists. The path is
    // returned whether or not creation worked, so a later step that needs the folder is where a
    // failure shows.
    QString makeFolder(const QString& name) const
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

private:
    // The temporary root and everything made below it are deleted when the Scratch object goes out
    // of scope, so each test that builds one leaves no files behind.
    QTemporaryDir m_dir;
};

// Builds pictures without touching the disk. Each name is paired with its lower-case form, the way
// the folder scan gives shown names, and an empty third field, so the start-index tests compare
// against the same shown names a real scan would produce.
QList<TAlbumPicture> Named(const QStringList& names)
{
    QList<TAlbumPicture> pictures;
    for (const QString& n : names)
        pictures.append({ n, n.toLower(), QString() });
    return pictures;
}
} // namespace

class TestAlbumEngine : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function. Deleting the album's settings key here makes
    // each test read the defaults unless it writes values itself.
    void init() { TRegistry().DeleteKey(QStringLiteral("\\Software\\Quorbin\\Morvell")); }

    // Seven files go in and three come out: "a.jpeg", "e.txt", "f.jp" and "noext" are not taken.
    // The extension test ignores case, as "c.Tga" shows.
    void scanFolderTakesPictureFilesByTheirRealNames()
    {
        Scratch env;
        const QString folder = env.makeFolder(QStringLiteral("pics"));
        const QDateTime when(QDate(2021, 3, 4), QTime(12, 0));
        for (const char* name : { "a.jpeg", "b.JPG", "c.Tga", "IMG_01.JPG", "e.txt", "f.jp", "noext" })
            Touch(folder + QLatin1Char('/') + QLatin1String(name), when);
        // mkdir fails if the name exists, so this also confirms that none of the touched files
        // took the name.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("d.jpg"))); // a folder is no picture

        const QList<TAlbumPicture> pictures = ScanAlbumFolder(folder);
        QStringList names, shown, dates;
        for (const TAlbumPicture& p : pictures) {
            names << p.Name;
            shown << p.ShownName;
            dates << p.Date;
        }
        // "IMG_01.JPG" comes last although 'I' sorts before 'b' by character code. The list is
        // therefore ordered without regard to case, while each Name keeps its case on disk.
        QCOMPARE(names, QStringList({ "b.JPG", "c.Tga", "IMG_01.JPG" }));
        QCOMPARE(shown, QStringList({ "b.jpg", "c.tga", "img_01.jpg" }));
        // The date is day/month/year and comes from the modification time set by Touch: 4 March
        // 2021 becomes "04/03/2021".
        QCOMPARE(dates, QStringList(3, QStringLiteral("04/03/2021")));
    }

    void namesDifferingInCaseAreTwoPictures()
    {
        Scratch env;
        const QString folder = env.makeFolder(QStringLiteral("pics"));
        Touch(folder + QStringLiteral("/a.jpg"));
        Touch(folder + QStringLiteral("/A.JPG"));
        Touch(folder + QStringLiteral("/B.bmp"));
        const QList<TAlbumPicture> pictures = ScanAlbumFolder(folder);
        // "a.jpg" and "A.JPG" stay two entries. Between names that are equal apart from case, the
        // upper-case one comes first, and "B.bmp" still follows both, so case only breaks ties.
        QCOMPARE(pictures.size(), 3);
        QCOMPARE(pictures[0].Name, QStringLiteral("A.JPG"));
        QCOMPARE(pictures[1].Name, QStringLiteral("a.jpg"));
        QCOMPARE(pictures[2].Name, QStringLiteral("B.bmp"));
        // The start file finds the picture of exactly its name.
        QCOMPARE(StartIndexFor(pictures, QStringLiteral("a.jpg")), 1);
    }

    // An empty, blank or missing folder yields an empty list rather than an error. The blank
    // string is not read as a relative path.
    void emptyOrMissingFolderListsNothing()
    {
        QVERIFY(ScanAlbumFolder(QString()).isEmpty()); // never the root
        QVERIFY(ScanAlbumFolder(QStringLiteral("   ")).isEmpty());
        QVERIFY(ScanAlbumFolder(QStringLiteral("/no/such/folder/here")).isEmpty());
    }

    // The expected index is the first picture whose name does not sort before the start name,
    // compared without case. "b.jpg" lands on "m.jpg" at 1, "0.jpg" lands on 0, and "zz.jpg", past
    // every name, gives 3, one past the last. No start name gives 0.
    void startIndex_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("index");
        QTest::newRow("none") << QString() << 0;
        QTest::newRow("exact") << "m.jpg" << 1;
        QTest::newRow("other case") << "M.JPG" << 1;
        QTest::newRow("between") << "b.jpg" << 1;
        QTest::newRow("before all") << "0.jpg" << 0;
        QTest::newRow("after all") << "zz.jpg" << 3;
    }
    void startIndex()
    {
        QFETCH(QString, start);
        QFETCH(int, index);
        QCOMPARE(StartIndexFor(Named({ "a.jpg", "m.jpg", "z.jpg" }), start), index);
    }

    // With fewer pictures than cells the page wraps round: 5 pictures in 12 cells from 0 give 0–4,
    // 0–4, 0, 1, and NextStart is (0 + 12) mod 5 = 2. With more pictures than cells the page does
    // not wrap: 30 pictures from 18 give 18–29 and NextStart 30, equal to the count. A start at or
    // past the count begins again at 0.
    void fillPage_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("pictures");
        QTest::addColumn<int>("next");
        QTest::newRow("5 in 3x4") << 0 << 12 << 5 << QList<int> { 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1 } << 2;
        QTest::newRow("5 in 3x4, next") << 2 << 12 << 5 << QList<int> { 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3 } << 4;
        QTest::newRow("30, last page") << 18 << 12 << 30
                                       << QList<int> { 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29 } << 30;
        QTest::newRow("start past the end") << 3 << 2 << 3 << QList<int> { 0, 1 } << 2;
        QTest::newRow("no pictures") << 0 << 12 << 0 << QList<int> {} << 0;
    }
    void fillPage()
    {
        QFETCH(int, start);
        QFETCH(int, cells);
        QFETCH(int, count);
        QFETCH(QList<int>, pictures);
        QFETCH(int, next);
        const TAlbumPage page = FillAlbumPage(start, cells, count);
        QCOMPARE(page.Pictures, pictures);
        QCOMPARE(page.NextStart, next);
    }

    // The start given is the NextStart of the page on screen, so going back means two pages. Every
    // row matches start − 2 × cells brought into 0..count−1: 12 − 24 = −12 gives 18 for 30
    // pictures, 2 − 24 = −22 gives 3 for 5, and 0 − 200 gives 3 for 7. With no pictures there is
    // no previous page.
    void previousPage_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("previous"); // -1: none
        QTest::newRow("30, from the first page") << 12 << 12 << 30 << 18;
        QTest::newRow("30, from the second page") << 24 << 12 << 30 << 0;
        QTest::newRow("5 in 12 cells") << 2 << 12 << 5 << 3;
        QTest::newRow("far back") << 0 << 100 << 7 << 3;
        QTest::newRow("no pictures") << 0 << 12 << 0 << -1;
    }
    void previousPage()
    {
        QFETCH(int, start);
        QFETCH(int, cells);
        QFETCH(int, count);
        QFETCH(int, previous);
        const auto result = PreviousPageStart(start, cells, count);
        QCOMPARE(result.value_or(-1), previous);
    }

    // The index kept at close is the NextStart itself, 24 for 30 pictures. A NextStart equal to
    // the count wraps to 0, and an empty folder gives none.
    void startFileIndexAtClose()
    {
        QCOMPARE(StartFileIndex(24, 30).value_or(-1), 24); // 13-24 on screen: the 25th
        QCOMPARE(StartFileIndex(30, 30).value_or(-1), 0);
        QVERIFY(!StartFileIndex(0, 0));
    }

    // Degenerate inputs: a zero client area, a 12 × 9 client for a 10 × 10 grid, and zero rows and
    // columns.
    void gridSizesStayPositive_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("normal") << QSize(763, 470) << 3 << 4;
        QTest::newRow("empty window") << QSize(0, 0) << 3 << 4;
        QTest::newRow("tiny window, big grid") << QSize(12, 9) << 10 << 10;
        QTest::newRow("rows 0") << QSize(400, 300) << 0 << 0;
    }
    // Sizes never fall below 1 × 1 pixel, and zero rows or columns count as one, so the grid
    // always has at least one position; 0 × 0 gives exactly 1.
    void gridSizesStayPositive()
    {
        QFETCH(QSize, client);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const TAlbumGridLayout layout = LayoutAlbumGrid(client, 0, 0, rows, columns);
        QVERIFY(layout.Cell.width() >= 1 && layout.Cell.height() >= 1);
        QCOMPARE(layout.Positions.size(), std::max(1, rows) * std::max(1, columns));
        const QSize box = ThumbnailBox(layout.Cell);
        QVERIFY(box.width() >= 1 && box.height() >= 1);
        const QRect place = ThumbnailPlace(layout.Cell, QSize(6000, 4000));
        QVERIFY(place.width() >= 1 && place.height() >= 1);
    }

    // The two middle arguments are taken from the height. In integer division the cell width is
    // (763 − 12) / 4 = 187 and the height is 394 / 3 = 131. Cells are a further 2 pixels apart and
    // numbered row by row, starting at x 2 and y 26 + 2 = 28. Position 11 (row 2, column 3) is
    // therefore (2 + 3 × 189, 28 + 2 × 133) = (569, 294).
    void gridPlacesCellsInRows()
    {
        const TAlbumGridLayout layout = LayoutAlbumGrid(QSize(763, 470), 26, 20, 3, 4);
        QCOMPARE(layout.Cell, QSize((763 - 8 - 4) / 4, (470 - 26 - 20 - 6 - 24) / 3));
        const int w = layout.Cell.width() + 2, h = layout.Cell.height() + 2;
        QCOMPARE(layout.Positions[0], QPoint(2, 28));
        QCOMPARE(layout.Positions[3], QPoint(2 + 3 * w, 28));
        QCOMPARE(layout.Positions[4], QPoint(2, 28 + h));
        QCOMPARE(layout.Positions[11], QPoint(2 + 3 * w, 28 + 2 * h));
    }

    // The 6000 × 4000 picture is held to 170 pixels wide in the 200 × 150 cell. That gives 170 ×
    // 4000 / 6000 = 113 high once the fraction is dropped. Centring leaves (200 − 170) / 2 = 15 at
    // the left and (150 − 113) / 2 = 18 at the top.
    void thumbnailFitsAndIsCentred()
    {
        const QRect place = ThumbnailPlace(QSize(200, 150), QSize(6000, 4000));
        QCOMPARE(place.size(), QSize(170, 113));
        QCOMPARE(place.topLeft(), QPoint(15, 18));
    }

    // The selection holds full paths, so "/b/1.jpg" is not "/a/1.jpg", and "/a/11.jpg" is not
    // matched by prefix. Toggle returns whether the path is selected afterwards. Append keeps
    // duplicates, so the count is 3 until RemoveAll takes out both copies. The status text puts
    // the count into fixed words.
    void selectionKnowsPicturesByPath()
    {
        TAlbumSelection s;
        s.Append(QStringLiteral("/a/1.jpg"));
        QVERIFY(!s.Contains(QStringLiteral("/b/1.jpg"))); // same name, other folder
        s.Append(QStringLiteral("/a/11.jpg"));
        QVERIFY(!s.Toggle(QStringLiteral("/a/1.jpg")));
        QCOMPARE(s.Paths(), QStringList({ "/a/11.jpg" }));
        QVERIFY(s.Toggle(QStringLiteral("/a/1.jpg")));
        s.Append(QStringLiteral("/a/1.jpg")); // selected twice
        QCOMPARE(s.Count(), 3);
        s.RemoveAll(QStringLiteral("/a/1.jpg"));
        QCOMPARE(s.Paths(), QStringList({ "/a/11.jpg" }));
        QCOMPARE(s.StatusText(), QStringLiteral("1 pictures selected"));
    }

    // Invert drops every path outside the shown folder, unselects "b.jpg" and adds the other names
    // in the order given. SelectAll replaces the whole selection and adds the separator when the
    // folder lacks one.
    void invertKeepsOnlyTheFolderShown()
    {
        TAlbumSelection s;
        s.Append(QStringLiteral("/other/x.jpg"));
        s.Append(QStringLiteral("/pics/b.jpg"));
        s.Invert(QStringLiteral("/pics/"), { "a.jpg", "b.jpg", "C.JPG" });
        QCOMPARE(s.Paths(), QStringList({ "/pics/a.jpg", "/pics/C.JPG" }));
        s.SelectAll(QStringLiteral("/pics"), { "a.jpg", "b.jpg" });
        QCOMPARE(s.Paths(), QStringList({ "/pics/a.jpg", "/pics/b.jpg" }));
    }

    // Value names come back in the order they were written, and the history is not among them. The
    // bool is stored as the text "1".
    void preferencesAreWrittenInOrderAndReadBack()
    {
        Scratch env;
        TAlbumPreferences p;
        p.Settings.Rows = 2;
        p.Settings.Cols = 5;
        p.Settings.PhotoSource = QStringLiteral("/pics/Summer");
        p.Settings.StartFile = QStringLiteral("IMG_01.JPG");
        p.Settings.SaveStart = true;
        p.Settings.Background = 255;
        p.History = QStringList { "/pics/Summer", "/pics/winter" };
        QVERIFY(SaveAlbumPreferences(p));

        TRegistry reg;
        QVERIFY(reg.OpenKeyReadOnly(QLatin1Char('\\') + AlbumSettingsKey));
        QCOMPARE(reg.GetValueNames(),
            QStringList({ "Rows", "Cols", "Photo source", "Start file", "Save start", "Background", "Selected",
                "Unselected" }));
        QCOMPARE(reg.ReadString(QStringLiteral("Save start")), QStringLiteral("1"));

        // The read builds new objects, so the test checks a round trip through the store rather
        // than the memory of p.
        const TAlbumPreferences read = LoadAlbumPreferences();
        QCOMPARE(read.Settings.Cols, 5);
        QCOMPARE(read.Settings.PhotoSource, QStringLiteral("/pics/Summer"));
        QCOMPARE(read.Settings.StartFile, QStringLiteral("IMG_01.JPG"));
        QCOMPARE(read.History, p.History);
        QCOMPARE(ReadAlbumSettings().Background, 255);

        // Not saving the start file stores an empty one.
        p.Settings.SaveStart = false;
        p.History = QStringList { "/x" }; // older entries beyond the list stay
        // p still holds "IMG_01.JPG" in memory at this point; only what reaches the store is
        // cleared, as the read back shows. A shorter history overwrites only its own places, so
        // the second old entry survives.
        QVERIFY(SaveAlbumPreferences(p));
        const TAlbumPreferences again = LoadAlbumPreferences();
        QCOMPARE(again.Settings.StartFile, QString());
        QVERIFY(!again.Settings.SaveStart);
        QCOMPARE(again.History, QStringList({ "/x", "/pics/winter" }));
    }

    // Reading with no stored key gives 12 cells per page, the three colours and SaveStart on, and
    // creates no key. RgbFromAlbumColour is checked against the default selected colour.
    void missingKeyGivesDefaults()
    {
        Scratch env;
        const TAlbumSettings s = ReadAlbumSettings();
        QCOMPARE(s.CellsPerPage(), 12);
        QCOMPARE(s.Background, 6579300);
        QCOMPARE(s.Selected, 14013951);
        QCOMPARE(s.Unselected, 10395294);
        QVERIFY(s.SaveStart);
        QVERIFY(!TRegistry().KeyExists(QLatin1Char('\\') + AlbumSettingsKey));
        QCOMPARE(RgbFromAlbumColour(14013951), qRgb(255, 213, 213));

        // Rows and columns out of the dialog's range are held to it.
        TRegIniFile key(QLatin1Char('\\') + AlbumSettingsKey, true);
        // Stored text outside the range is held to it: Rows "0" reads as 1 and Cols "5000" reads
        // as 10.
        key.WriteString(QString(), QStringLiteral("Rows"), QStringLiteral("0"));
        key.WriteString(QString(), QStringLiteral("Cols"), QStringLiteral("5000"));
        QCOMPARE(ReadAlbumSettings().Rows, 1);
        QCOMPARE(ReadAlbumSettings().Cols, 10);
    }

    // AddToHistory puts the folder first and moves an entry already present instead of repeating
    // it. It keeps the folder's case and holds ten entries, so an eleventh pushes out the last
    // one, "/f9".
    void history_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("new") << QStringList { "/a", "/b" } << "/c" << QStringList { "/c", "/a", "/b" };
        QTest::newRow("moves to the top") << QStringList { "/a", "/b", "/c" } << "/b"
                                          << QStringList { "/b", "/a", "/c" };
        QTest::newRow("case kept") << QStringList { "/a" } << "/Pics" << QStringList { "/Pics", "/a" };
        QStringList ten, eleven { "/new" };
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("/f%1").arg(i);
        eleven << ten.mid(0, 9);
        QTest::newRow("eleventh drops the oldest") << ten << "/new" << eleven;
    }
    // The trash at the top of another file system: the administrator's
    // ".Trash" only when it is a real sticky folder, else the user's own
    // ".Trash-uid", made when missing; never through a link.
    void topDirTrashFollowsTheTrashRules_data()
    {
        QTest::addColumn<QString>("shared"); // what ".Trash" is: "", "sticky", "plain", "link"
        QTest::addColumn<QString>("own"); // what ".Trash-uid" is: "", "file", "link"
        QTest::addColumn<QString>("chosen"); // below the top: "" for none
        QTest::newRow("nothing there") << "" << "" << ".Trash-UID";
        QTest::newRow("sticky .Trash") << "sticky" << "" << ".Trash/UID";
        QTest::newRow(".Trash without sticky bit") << "plain" << "" << ".Trash-UID";
        QTest::newRow(".Trash a link to a sticky folder") << "link" << "" << ".Trash-UID";
        QTest::newRow("own trash a file, sticky .Trash") << "sticky" << "file" << ".Trash/UID";
        QTest::newRow("own trash a file") << "" << "file" << "";
        QTest::newRow("own trash a link") << "" << "link" << "";
    }
    // "elsewhere" is made sticky and writable by all, so a trash reached through a link to it
    // would pass the sticky check. Its staying empty at the end shows that no link was followed.
    void topDirTrashFollowsTheTrashRules()
    {
        QFETCH(QString, shared);
        QFETCH(QString, own);
        QFETCH(QString, chosen);
        const uint uid = ::getuid();
        const QString uidText = QString::number(uid);
        Scratch scratch;
        const QString top = scratch.makeFolder("top");
        const QString elsewhere = scratch.makeFolder("elsewhere");
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 01777) == 0);
        if (shared == "sticky" || shared == "plain") {
            QVERIFY(QDir().mkdir(top + "/.Trash"));
            // "plain" gets the same rights without the sticky bit.
            QVERIFY(::chmod(QFile::encodeName(top + "/.Trash").constData(), shared == "sticky" ? 01777 : 0777) == 0);
        } else if (shared == "link") {
            QVERIFY(QFile::link(elsewhere, top + "/.Trash"));
        }
        if (own == "file")
            Touch(top + "/.Trash-" + uidText);
        else if (own == "link")
            QVERIFY(QFile::link(elsewhere, top + "/.Trash-" + uidText));

        // For user id 1000, ".Trash/UID" becomes top + "/.Trash/1000".
        const QString expected = chosen.isEmpty() ? QString() : top + '/' + QString(chosen).replace("UID", uidText);
        QString error;
        QCOMPARE(TopDirTrash(top, uid, &error), expected);
        // When no trash is chosen, the error names the top folder. Otherwise the trash must hold
        // "files" and "info" folders and give no read right to group or others.
        if (expected.isEmpty()) {
            QVERIFY2(error.contains(top), qPrintable(error));
        } else {
            for (const char* part : { "files", "info" })
                QVERIFY(QFileInfo(expected + '/' + part).isDir());
            QCOMPARE(QFileInfo(expected).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        }
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    // A picture on another file system than the user's data folder goes to
    // the trash at the top of its own file system, here that of /dev/shm,
    // its entry naming it from there.
    void pictureOnAnotherFileSystemGoesToItsOwnTrash()
    {
        struct stat data {}, shm {};
        if (::stat(QFile::encodeName(qEnvironmentVariable("XDG_DATA_HOME")).constData(), &data) != 0
            || ::stat("/dev/shm", &shm) != 0 || data.st_dev == shm.st_dev)
            QSKIP("no second file system at /dev/shm");
        QTemporaryDir dir(QStringLiteral("/dev/shm/morvell-trash-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString picture = dir.filePath("Beach 1.jpg");
        Touch(picture);
        Touch(picture + ".txt");
        const QString trash = "/dev/shm/.Trash-" + QString::number(::getuid());
        // The trash is removed at the end only if this test made it.
        const bool trashWasThere = QFileInfo::exists(trash);

        QString error;
        const bool moved = MovePictureToTrash(picture, &error);
        const QString relative = QDir("/dev/shm").relativeFilePath(picture);
        QStringList entries;
        QByteArray record;
        // An info entry belongs to the picture when it holds a Path line with the path relative to
        // /dev/shm, percent-encoded except for "/". The blank in "Beach 1.jpg" therefore appears
        // as "%20".
        for (const QString& info : QDir(trash + "/info").entryList(QDir::Files)) {
            QFile file(trash + "/info/" + info);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (!bytes.contains("Path=" + QUrl::toPercentEncoding(relative, "/") + '\n'))
                continue;
            record = bytes;
            entries << info;
        }
        // Taken out of the shared trash again, whatever the outcome.
        for (const QString& name : QDir(trash + "/files").entryList(QDir::Files))
            if (entries.contains(name + ".trashinfo") || name.startsWith("Beach 1.jpg.txt"))
                QFile::remove(trash + "/files/" + name);
        // The annotation's entries are found by name prefix, since only the picture's Path line is
        // searched. Clean-up runs before the checks because a failing QVERIFY ends the test and
        // would leave entries in the shared trash.
        for (const QString& info : QDir(trash + "/info").entryList(QDir::Files))
            if (entries.contains(info) || info.startsWith("Beach 1.jpg.txt"))
                QFile::remove(trash + "/info/" + info);
        if (!trashWasThere)
            QDir(trash).removeRecursively();

        // The annotation must have gone with the picture, and exactly one info entry may name the
        // picture. That entry begins with the header, Path and DeletionDate lines, and no trash
        // may be made in the user's data folder.
        QVERIFY2(moved, qPrintable(error));
        QVERIFY(!QFileInfo::exists(picture));
        QVERIFY(!QFileInfo::exists(picture + ".txt"));
        QCOMPARE(entries.size(), 1);
        QVERIFY(record.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(relative, "/") + "\nDeletionDate="));
        QVERIFY(!QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash"));
    }

    // AddToHistory changes the list in place.
    void history()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, folder);
        QFETCH(QStringList, after);
        AddToHistory(before, folder);
        QCOMPARE(before, after);
    }

    // IsSearchPictureName ignores case yet does not take ".jpeg". A folder name with any dot is
    // not entered, hidden ones included. System folders are /proc, /sys, /dev and /run and
    // anything below them, with or without a trailing slash. "/running" and "/devices" share only
    // a prefix, and "/home/proc" is not at the root, so none of these counts.
    void searchNamesAndSystemFolders()
    {
        QVERIFY(IsSearchPictureName(QStringLiteral("a.JPG")));
        QVERIFY(!IsSearchPictureName(QStringLiteral("a.jpeg")));
        QVERIFY(IsSearchableFolderName(QStringLiteral("holiday")));
        QVERIFY(!IsSearchableFolderName(QStringLiteral("c.d")));
        QVERIFY(!IsSearchableFolderName(QStringLiteral(".cache")));
        for (const char* path : { "/proc", "/proc/1", "/sys/x", "/dev", "/run/user/1000", "/run/" })
            QVERIFY2(IsSystemFolder(QLatin1String(path)), path);
        for (const char* path : { "/", "/home", "/running", "/devices", "/home/proc" })
            QVERIFY2(!IsSystemFolder(QLatin1String(path)), path);
    }

    // Reported folders end with "/" and come parent first. "b" is not reported because it holds
    // only a text file and a folder named "z.png", and "c.d" is skipped for its dot. The links
    // "b/loop" and "linked" add nothing, so the walk ends and no folder is reported twice. The
    // returned count equals the number reported.
    void searchWalkFindsPictureFoldersAndEndsDespiteALinkLoop()
    {
        Scratch env;
        const QString root = env.makeFolder(QStringLiteral("pics"));
        QDir dir(root);
        for (const char* sub : { "a", "b", "c.d", "b/z.png", "b/deep", "b/deep/er" })
            QVERIFY(dir.mkpath(QLatin1String(sub)));
        Touch(root + QStringLiteral("/1.jpg"));
        Touch(root + QStringLiteral("/2.bmp"));
        Touch(root + QStringLiteral("/a/x.TIF"));
        Touch(root + QStringLiteral("/b/notes.txt"));
        Touch(root + QStringLiteral("/c.d/y.bmp")); // a folder with a dot is not entered
        Touch(root + QStringLiteral("/b/deep/er/z.png"));
        QVERIFY(QFile::link(root, root + QStringLiteral("/b/loop"))); // a link back up
        QVERIFY(QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/linked")));

        std::atomic<bool> cancel { false };
        QStringList found;
        const int count = TPictureFolderSearch::Walk(
            root, cancel, [&](const QString& f) { found << f; }, nullptr);
        QCOMPARE(found,
            QStringList({ root + QStringLiteral("/"), root + QStringLiteral("/a/"),
                root + QStringLiteral("/b/deep/er/") }));
        QCOMPARE(count, 3);

        // A cancel flag set before the walk stops it at once with 0, and an empty root also gives
        // 0. Null callbacks are accepted.
        cancel = true;
        QCOMPARE(TPictureFolderSearch::Walk(root, cancel, nullptr, nullptr), 0);
        QCOMPARE(TPictureFolderSearch::Walk(QString(), std::atomic<bool> { false }, nullptr, nullptr), 0);
    }

    // Start refuses an empty root and refuses a second start while one runs. Finished carries the
    // count, 1 here, and false as its second value. FolderFound carries the folder with its
    // trailing slash. The 20-second wait bounds the thread's run.
    void searchRunsOnItsOwnThreadAndReports()
    {
        Scratch env;
        const QString root = env.makeFolder(QStringLiteral("tree"));
        QVERIFY(QDir(root).mkpath(QStringLiteral("x/y")));
        Touch(root + QStringLiteral("/x/y/p.png"));
        TPictureFolderSearch search;
        QSignalSpy found(&search, &TPictureFolderSearch::FolderFound);
        QSignalSpy finished(&search, &TPictureFolderSearch::Finished);
        QVERIFY(!search.Start(QString()));
        QVERIFY(search.Start(root));
        QVERIFY(!search.Start(root)); // one at a time
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(0).toInt(), 1);
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().first().toString(), root + QStringLiteral("/x/y/"));
        QVERIFY(!search.Running());
    }
};

MORVELL_TEST_MAIN(TestAlbumEngine)
#include "test_album_engine.moc"
