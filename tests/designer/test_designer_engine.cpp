// The designer's engine: the picture-folder scan and its sort, the list's
// texts, pane arithmetic, the settings keys and thumbnail decoding.
#include "designerfixture.h"
#include "designersettings.h"
#include "panelayout.h"
#include "sourcepicturemodel.h"
#include "sourcepictures.h"
#include "testenv.h"
#include "thumbnailpicture.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <sys/stat.h>

namespace {
// Gives the names in list order, so a scan or sort result can be compared with one expected list.
QStringList Names(const TSourcePictureList& pictures)
{
    QStringList names;
    for (const TSourcePicture& picture : pictures)
        names.append(picture.Name);
    return names;
}

// A list shorter than the names gives zeros through QList::value, so passing {} for sizes or times
// makes every entry 0; the date text is left empty.
TSourcePictureList Entries(const QStringList& names, const QList<qint64>& sizes, const QList<qint64>& times)
{
    TSourcePictureList list;
    for (qsizetype i = 0; i < names.size(); ++i)
        list.push_back({ names[i], sizes.value(i), times.value(i), {} });
    return list;
}
} // namespace

class TestDesignerEngine : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from an empty settings store, which the defaults test relies on to find no
    // keys at all.
    void init() { ClearSettingsStore(); }

    // The rows take the extension from the last dot and ignore case. An extension that is only a
    // leading part of a listed type still counts: ".jp", ".t" and a bare "." all pass. Names of
    // two characters or fewer are refused even with a listed ending, while "a.t" at three
    // characters passes.
    void extensionRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("jpg") << "beach.jpg" << true;
        QTest::newRow("upper case") << "a.JPG" << true;
        QTest::newRow("mixed case") << "b.Tga" << true;
        QTest::newRow("each type") << "x.wmf" << true;
        QTest::newRow("leading part .jp") << "c.jp" << true;
        QTest::newRow("leading part .t") << "d.t" << true;
        QTest::newRow("dot alone") << "abc." << true;
        QTest::newRow("last dot counts") << "photo.jpg.txt" << false;
        QTest::newRow("only leading parts") << "e.mp" << false; // the extension starts with its dot
        QTest::newRow("jpeg is not listed") << "f.jpeg" << false;
        QTest::newRow("text") << "notes.txt" << false;
        QTest::newRow("no dot") << "picture" << false;
        QTest::newRow("two characters") << ".t" << false;
        QTest::newRow("two characters with a listed end") << "a." << false;
        QTest::newRow("three characters") << "a.t" << true;
        QTest::newRow("hidden file") << ".x.bmp" << true;
    }
    // Runs each row of extensionRule_data through the name rule alone, with no file involved.
    void extensionRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QCOMPARE(IsListedPictureName(name), listed);
    }

    // The scan keeps only regular files whose names pass the extension rule. It orders them
    // ignoring case (".hidden.bmp" first, "D.bmp" after "c.jp"), unlike the case-sensitive Name
    // sort further down.
    void scanListsRegularFilesByRuleInNameOrder()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        for (const char* name : { "b.Tga", "a.JPG", "notes.txt", "c.jp", "ab", "noext", ".hidden.bmp", "D.bmp" })
            MakeFile(folder + '/' + name, 3);
        // Named like pictures but no regular files: a folder, a FIFO, a dangling
        // link. A link to a picture is one.
        QDir(folder).mkdir("x.y.jpg");
        QDir(folder).mkdir("other");
        // mkfifo returns 0 on success; the FIFO carries a listed extension, so only its file type
        // can keep it out.
        QCOMPARE(mkfifo(QFile::encodeName(folder + "/pipe.png").constData(), 0600), 0);
        // A link whose target is absent is not a regular file, so dangling.bmp must not be listed.
        QVERIFY(QFile::link(folder + "/gone.bmp", folder + "/dangling.bmp"));
        // The link e.bmp is listed, and the size check below expects 3 for it, which is the size
        // of its target D.bmp.
        QVERIFY(QFile::link(folder + "/D.bmp", folder + "/e.bmp"));
        const TSourcePictureList pictures = ScanPictureFolder(folder);
        QCOMPARE(Names(pictures), QStringList({ ".hidden.bmp", "a.JPG", "b.Tga", "c.jp", "D.bmp", "e.bmp" }));
        for (const TSourcePicture& picture : pictures)
            QCOMPARE(picture.Size, qint64(3));
    }

    // The scan records the size in bytes, the modification time as milliseconds since the epoch,
    // and a short date text formatted in the locale passed in.
    void scanRecordsSizeTimeAndDateText()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        MakeFile(folder + "/one.jpg", 12345);
        // A QDateTime built without a time spec is local time, so the stored milliseconds match
        // whatever the file system returns for it.
        const QDateTime when(QDate(2021, 6, 7), QTime(8, 9, 10));
        SetModified(folder + "/one.jpg", when);
        const QLocale german(QLocale::German, QLocale::Germany);
        const TSourcePictureList pictures = ScanPictureFolder(folder, german);
        QCOMPARE(pictures.size(), size_t(1));
        QCOMPARE(pictures[0].Size, qint64(12345));
        QCOMPARE(pictures[0].Time, when.toMSecsSinceEpoch());
        // The German short form is day.month.two-digit year followed by a 24-hour time.
        QCOMPARE(pictures[0].DateText, QStringLiteral("07.06.21 08:09:10"));
    }

    // Neither a missing folder nor an empty path is treated as an error; both simply yield an
    // empty list.
    void scanOfMissingFolderIsEmpty()
    {
        QVERIFY(ScanPictureFolder(QStringLiteral("/nonexistent/morvell/pictures")).empty());
        QVERIFY(ScanPictureFolder(QString()).empty());
    }

    // At exactly midnight the time part is dropped ("3/5/24"); one second later it is shown again.
    void dateText_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("us afternoon") << us << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << "3/5/24 2:07:09 PM";
        QTest::newRow("us midnight") << us << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << "3/5/24";
        QTest::newRow("german") << german << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << "05.03.24 14:07:09";
        QTest::newRow("one second past midnight")
            << german << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)) << "05.03.24 00:00:01";
    }
    void dateText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(FormatDateText(time, locale), text);
    }

    // The rows show that the direction comes from the first neighbouring pair whose keys differ.
    // If that pair ascends, the list is sorted descending; otherwise it is sorted ascending. Equal
    // keys keep their earlier order. Example: b10, c20 ascend, so the result is a30 c20 b10 d10,
    // with b still ahead of d.
    void sort_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // Sizes: a 30, b 10, c 20, d 10. Times: a 3, b 1, c 2, d 1.
        const int name = int(TPictureSortKey::Name), size = int(TPictureSortKey::Size);
        const int time = int(TPictureSortKey::Time);
        const QStringList byName { "a", "b", "c", "d" };
        QTest::newRow("size, ascending pair: descending")
            << size << QStringList { "b", "c", "a", "d" } << QStringList { "a", "c", "b", "d" };
        QTest::newRow("size, descending pair: ascending") << size << byName << QStringList { "b", "d", "c", "a" };
        QTest::newRow("size, equal pair then ascending: descending")
            << size << QStringList { "d", "b", "c", "a" } << QStringList { "a", "c", "d", "b" };
        QTest::newRow("time, ascending pair: descending")
            << time << QStringList { "b", "c", "a", "d" } << QStringList { "a", "c", "b", "d" };
        QTest::newRow("time, descending pair: ascending, equals in order")
            << time << QStringList { "a", "c", "d", "b" } << QStringList { "d", "b", "c", "a" };
        QTest::newRow("name, ascending: descending") << name << byName << QStringList { "d", "c", "b", "a" };
        QTest::newRow("name, descending pair: ascending") << name << QStringList { "d", "c", "a", "b" } << byName;
    }
    void sort()
    {
        QFETCH(int, key);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        // Both tables give b and d equal keys, so every row also checks that ties keep their
        // incoming order.
        const QHash<QString, qint64> sizes { { "a", 30 }, { "b", 10 }, { "c", 20 }, { "d", 10 } };
        const QHash<QString, qint64> times { { "a", 3 }, { "b", 1 }, { "c", 2 }, { "d", 1 } };
        TSourcePictureList list;
        for (const QString& name : before)
            list.push_back({ name, sizes[name], times[name], {} });
        // The call returns true whenever the list holds two or more entries.
        QVERIFY(SortSourcePictures(list, TPictureSortKey(key)));
        QCOMPARE(Names(list), after);
    }

    void secondSortOnSameKeyReverses()
    {
        // Equal keys at the top: the first pair that differs decides.
        TSourcePictureList list = Entries({ "p", "q", "r", "s" }, { 5, 7, 5, 7 }, {});
        // p5 and q7 ascend, so the list is sorted descending: q s p r, with q before s and p
        // before r kept from the input.
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "q", "s", "p", "r" }));
        // Now q7 and s7 are equal, and the first differing pair, s7 then p5, descends, so the list
        // turns ascending.
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "p", "r", "q", "s" }));
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "q", "s", "p", "r" }));
    }

    void sortOfAllEqualKeysKeepsOrder()
    {
        // No pair differs, so the order is unchanged, and the call still reports true.
        TSourcePictureList list = Entries({ "z", "y", "x" }, { 4, 4, 4 }, {});
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "z", "y", "x" }));
    }

    void namesSortCaseSensitively()
    {
        // Sizes and times are all zero here, so only the names can decide the order.
        TSourcePictureList list = Entries({ "b.jpg", "B.jpg", "a.jpg" }, {}, {});
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Name)); // b > B: ascending
        QCOMPARE(Names(list), QStringList({ "B.jpg", "a.jpg", "b.jpg" }));
    }

    void sortOfFewerThanTwoLeavesListAlone()
    {
        TSourcePictureList one = Entries({ "a" }, { 1 }, {});
        // A single entry has no pair to compare, so the call returns false and the list is
        // untouched; an empty list behaves the same.
        QVERIFY(!SortSourcePictures(one, TPictureSortKey::Size));
        TSourcePictureList none;
        QVERIFY(!SortSourcePictures(none, TPictureSortKey::Name));
    }

    // The model has three columns: name, the stored date text, and the size. The size is shown as
    // plain digits with no grouping (4096000). NameAt past the last row gives an empty string.
    void modelShowsNameDateAndSizeTexts()
    {
        TSourcePictureModel model;
        // Entry fields are given in the order name, size, time, date text.
        model.SetPictures({ { "one.jpg", 4096000, 0, "3/5/24 2:07:09 PM" }, { "two.bmp", 0, 0, "3/5/24" } });
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("one.jpg"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("3/5/24 2:07:09 PM"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("4096000"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.NameAt(2), QString());
    }

    // Both rows leave 20 to the right of the right-hand pane: 1000 − 316 − 20 = 664, and 1000 −
    // 615 − 20 = 365.
    void paneLayout_data()
    {
        QTest::addColumn<bool>("leftHand");
        QTest::addColumn<int>("browserLeft");
        QTest::addColumn<int>("editorLeft");
        // Client 1000 wide, browser 316, editor 615.
        QTest::newRow("right hand: editor left, browser short of the right edge") << false << 664 << 0;
        QTest::newRow("left hand: browser left, editor short of the right edge") << true << 0 << 365;
    }
    void paneLayout()
    {
        QFETCH(bool, leftHand);
        QFETCH(int, browserLeft);
        QFETCH(int, editorLeft);
        QCOMPARE(BrowserPaneLeft(leftHand, 1000, BrowserPaneWidth), browserLeft);
        QCOMPARE(EditorPaneLeft(leftHand, 1000, 615), editorLeft);
    }

    // A client height of 500 leaves 441. At a height of 40 the result is clamped to 0 rather than
    // going negative.
    void paneHeights()
    {
        QCOMPARE(AvailablePaneHeight(500, 29, 20), 441);
        QCOMPARE(AvailablePaneHeight(40, 29, 20), 0);
        // WholeFramesHeight rounds down to whole frames: 441 holds one 270 frame, and 540 holds
        // exactly two.
        QCOMPARE(WholeFramesHeight(441, 270), 270);
        QCOMPARE(WholeFramesHeight(540, 270), 540);
        // Not even one frame fits: the editor still takes what there is.
        QCOMPARE(WholeFramesHeight(100, 270), 100);
        // A frame height of 0 leaves the height unchanged, so there is no division by zero; a
        // height of 0 stays 0.
        QCOMPARE(WholeFramesHeight(441, 0), 441);
        QCOMPARE(WholeFramesHeight(0, 270), 0);
    }

    // The panes across the client area at the window's real width: each its
    // own width where both fit; narrower, the editor gives first (down to a
    // frame's texts), then the browser (down to its Name and Date columns),
    // then both alike. They never overlap nor pass the right margin.
    void panesAcrossTheClientArea_data()
    {
        // In each row with room, the two widths add up to the client width minus 20: 951 = 316 +
        // 615 + 20, 800 → 316 + 464, 697 → 286 + 391, 500 → 200 + 280. In the left-hand rows, the
        // editor starts where the browser ends.
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<bool>("leftHand");
        QTest::addColumn<int>("browserLeft");
        QTest::addColumn<int>("browserWidth");
        QTest::addColumn<int>("editorLeft");
        QTest::addColumn<int>("editorWidth");
        // The editor wants 615 (a frame of 585 and 30).
        QTest::newRow("docked 1213, right hand") << 1213 << false << 877 << 316 << 0 << 615;
        QTest::newRow("docked 1213, left hand") << 1213 << true << 0 << 316 << 578 << 615;
        QTest::newRow("both just fit") << 951 << false << 615 << 316 << 0 << 615;
        QTest::newRow("800: the editor gives") << 800 << false << 464 << 316 << 0 << 464;
        QTest::newRow("first size 697: both give") << 697 << false << 391 << 286 << 0 << 391;
        QTest::newRow("first size 697, left hand") << 697 << true << 0 << 286 << 286 << 391;
        QTest::newRow("500: both shrink alike") << 500 << false << 280 << 200 << 0 << 280;
        // With no room, both widths are 0, and the right-hand browser is still placed at 10 − 0 −
        // 20 = −10.
        QTest::newRow("no room") << 10 << false << -10 << 0 << 0 << 0;
    }
    void panesAcrossTheClientArea()
    {
        QFETCH(int, clientWidth);
        QFETCH(bool, leftHand);
        QFETCH(int, browserLeft);
        QFETCH(int, browserWidth);
        QFETCH(int, editorLeft);
        QFETCH(int, editorWidth);
        // 615 is the editor's wanted width, as the rows assume.
        const TPanePlan plan = PlanPanes(clientWidth, leftHand, 615);
        QCOMPARE(plan.Browser.Left, browserLeft);
        QCOMPARE(plan.Browser.Width, browserWidth);
        QCOMPARE(plan.Editor.Left, editorLeft);
        QCOMPARE(plan.Editor.Width, editorWidth);
        // first is whichever pane stands on the left for this hand, and second is the other one.
        const TPaneSpan& first = leftHand ? plan.Browser : plan.Editor;
        const TPaneSpan& second = leftHand ? plan.Editor : plan.Browser;
        // Overlap is only allowed when the second pane has been squeezed to nothing.
        QVERIFY(first.Right() <= second.Left || second.Width == 0);
        // The max with 0 lets a client narrower than the margin compare against 0 instead of a
        // negative edge.
        QVERIFY(second.Right() <= std::max(0, clientWidth - RightPaneMargin));
    }

    // In each row the list takes 60% rounded down and the thumbnail takes the rest: 901 → 540 +
    // 361. A negative height gives zero to both.
    void browserListAndThumbnailShareTheHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("thumbnail");
        QTest::newRow("first size") << 400 << 240 << 160;
        QTest::newRow("docked tall") << 901 << 540 << 361;
        QTest::newRow("nothing") << 0 << 0 << 0;
        QTest::newRow("below nothing") << -5 << 0 << 0;
    }
    void browserListAndThumbnailShareTheHeight()
    {
        QFETCH(int, height);
        QFETCH(int, list);
        QFETCH(int, thumbnail);
        const TBrowserSplit split = SplitBrowserPane(height);
        QCOMPARE(split.List, list);
        QCOMPARE(split.Thumbnail, thumbnail);
    }

    // The picture stands above the name strip, whatever its shape.
    void thumbnailStaysClearOfItsName_data()
    {
        // The rows put the room for the picture at 10 in from each side, which is 296 × 160 in a
        // 316 × 200 panel. A smaller picture is centred in it: 10 + (296 − 100) / 2 = 108 and 10 +
        // (160 − 50) / 2 = 65.
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("shown");
        QTest::newRow("small picture, centred above the name")
            << QSize(316, 200) << QSize(100, 50) << QRect(108, 65, 100, 50);
        QTest::newRow("picture filling the box") << QSize(316, 200) << QSize(296, 160) << QRect(10, 10, 296, 160);
        // An oversize picture is held to the whole room at 296 × 160; its own 4:3 shape is not
        // kept.
        QTest::newRow("picture larger than the box is held to it")
            << QSize(316, 200) << QSize(400, 300) << QRect(10, 10, 296, 160);
        // A panel no taller than the name strip keeps the picture's width and centring (10 + 123 =
        // 133) but gives it no height at all.
        QTest::newRow("panel no higher than the name") << QSize(316, 20) << QSize(50, 50) << QRect(133, 10, 50, 0);
    }
    void thumbnailStaysClearOfItsName()
    {
        QFETCH(QSize, panel);
        QFETCH(QSize, picture);
        QFETCH(QRect, shown);
        const TBox box = CentredThumbnail(panel.width(), panel.height(), picture.width(), picture.height());
        QCOMPARE(QRect(box.Left, box.Top, box.Width, box.Height), shown);
        // The max with ThumbnailMargin covers panels shorter than the name strip, where the box
        // sits at the margin with zero height.
        QVERIFY(box.Top + box.Height <= std::max(ThumbnailMargin, panel.height() - ThumbnailNameHeight));
        const TBox room = ThumbnailBox(panel.width(), panel.height());
        QVERIFY(box.Width <= room.Width && box.Height <= room.Height);
    }

    void windowCentredOnItsOwner_data()
    {
        // A 453 × 245 window is centred on its owner and then pulled inside the screen. Example:
        // (697 − 453) / 2 = 122 and (519 − 245) / 2 = 137. At the far corner, 1100 + 122 is held
        // to 1280 − 453 = 827. With an empty screen rectangle nothing is clamped, so −178 stays.
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("topLeft");
        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("owner at the corner") << QRect(0, 0, 697, 519) << screen << QPoint(122, 137);
        // The half pixel rounds down: 177 + (784 − 245) / 2 = 446.
        QTest::newRow("owner docked") << QRect(124, 177, 1089, 784) << screen << QPoint(442, 446);
        QTest::newRow("owner partly off screen") << QRect(-300, -200, 697, 519) << screen << QPoint(0, 0);
        QTest::newRow("owner off the right") << QRect(1100, 900, 697, 519) << screen << QPoint(827, 779);
        QTest::newRow("no screen known") << QRect(-300, 0, 697, 519) << QRect() << QPoint(-178, 137);
    }
    void windowCentredOnItsOwner()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, screen);
        QFETCH(QPoint, topLeft);
        // The owner and screen are passed as plain boxes, so the arithmetic can be tested without
        // any widgets.
        const TBox box = CentredWindow({ owner.x(), owner.y(), owner.width(), owner.height() }, 453, 245,
            { screen.x(), screen.y(), screen.width(), screen.height() });
        QCOMPARE(QPoint(box.Left, box.Top), topLeft);
        QCOMPARE(QSize(box.Width, box.Height), QSize(453, 245));
    }

    // Every field falls back to its default when no key has been stored; init has just cleared the
    // store.
    void settingsDefaultWhenKeyMissing()
    {
        const TDesignerSettings settings = ReadDesignerSettings();
        QCOMPARE(settings.ShowWizard, true);
        QCOMPARE(settings.PictureDirectory, QString());
        QCOMPARE(settings.LeftHand, false);
        QCOMPARE(settings.AutoDirectory, QString());
        QCOMPARE(settings.DefaultTransition, 0);
        QCOMPARE(settings.DefaultTransitionSpeed, 20);
        QCOMPARE(settings.FrameColour, 10395294);
        // Reading creates nothing.
        QVERIFY(!TRegistry(HKEY_CURRENT_USER).KeyExists("\\Software\\Quorbin\\slide show\\create show"));
    }

    void settingsReadWhateverTheNamesCase()
    {
        // Several of these value names differ in case from the ones the closing-settings test
        // reads ("show wizard", "Auto Directory"), yet all of them are found.
        TRegIniFile key = DesignerKey();
        QVERIFY(key.WriteString("", "Picture directory", "/home/me/pics"));
        QVERIFY(key.WriteString("", "Auto Directory", "/home/me/shows"));
        QVERIFY(key.WriteBool("", "show wizard", false));
        QVERIFY(key.WriteBool("", "Left hand", true));
        QVERIFY(key.WriteInteger("", "Default transition", 15));
        QVERIFY(key.WriteInteger("", "Default transition speed", 80));
        QVERIFY(key.WriteInteger("", "Frame colour", 255));
        const TDesignerSettings settings = ReadDesignerSettings();
        QCOMPARE(settings.PictureDirectory, QStringLiteral("/home/me/pics"));
        QCOMPARE(settings.AutoDirectory, QStringLiteral("/home/me/shows"));
        QCOMPARE(settings.ShowWizard, false);
        QCOMPARE(settings.LeftHand, true);
        QCOMPARE(settings.DefaultTransition, 15);
        QCOMPARE(settings.DefaultTransitionSpeed, 80);
        // A stored 255 comes out as pure red.
        QCOMPARE(RgbFromColourValue(settings.FrameColour), qRgb(255, 0, 0));
    }

    // Storing the closing settings writes the picture folder and the wizard flag; the flag reads
    // back as the text "0". A value written earlier under the same key survives the store.
    void closingSettingsCreateKeyAndKeepOtherValues()
    {
        QVERIFY(DesignerKey().WriteBool("", "Left hand", true));
        QVERIFY(StoreClosingSettings("/pics", false));
        const TRegIniFile key = DesignerKey(false);
        QCOMPARE(key.ReadString("", "Picture Directory", "?"), QStringLiteral("/pics"));
        QCOMPARE(key.ReadString("", "Show wizard", "?"), QStringLiteral("0"));
        QCOMPARE(key.ReadBool("", "Left hand", false), true);
    }

    // The player's key goes together with its subkey, while the parent key stays. A second delete
    // with nothing left still reports success.
    void playerStateKeyDeletedWithSubkeys()
    {
        TRegIniFile player("\\Software\\Quorbin\\plaviso");
        QVERIFY(player.WriteInteger("", "Delay", 9));
        QVERIFY(player.WriteString("Sub", "X", "1"));
        QVERIFY(DeletePlayerStateKey());
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(!registry.KeyExists("\\Software\\Quorbin\\plaviso"));
        QVERIFY(registry.KeyExists("\\Software\\Quorbin"));
        QVERIFY(DeletePlayerStateKey()); // nothing to delete is fine
    }

    // A 1200 × 600 picture is fitted into 200 × 200 with its proportions kept, giving 200 × 100.
    // The size before reduction comes back through the pointer.
    void thumbnailReducedToTheBox()
    {
        ScratchFolder scratch;
        const QString path = scratch.file("wide.bmp");
        MakePicture(path, 1200, 600);
        TDibGraphic picture;
        QSize original;
        QVERIFY(LoadThumbnailPicture(path, QSize(200, 200), picture, &original));
        QCOMPARE(original, QSize(1200, 600));
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(200, 100));
    }

    // 1600 × 1200 fitted into 160 square gives 160 × 120. Pixel (80, 60) is the middle.
    void thumbnailOfJpegUsesReducedDecoding()
    {
        ScratchFolder scratch;
        const QString path = scratch.file("photo.jpg");
        QImage big(1600, 1200, QImage::Format_RGB32);
        big.fill(qRgb(200, 40, 40));
        QVERIFY(big.save(path, "JPG"));
        TDibGraphic picture;
        QSize original;
        QVERIFY(LoadThumbnailPicture(path, QSize(160, 160), picture, &original));
        QCOMPARE(original, QSize(1600, 1200));
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(160, 120));
        // The bytes per pixel come from BitCount. Byte 2 is read as red and byte 1 as green, so
        // each pixel is stored blue first. The tolerance of 8 allows for JPEG loss.
        const uchar* px = picture.ConstScanLine(60) + 80 * (picture.BitCount() / 8);
        QVERIFY(qAbs(px[2] - 200) < 8 && qAbs(px[1] - 40) < 8);
    }

    // A picture smaller than the box keeps its own size, even though FittedSize on its own would
    // enlarge 40 × 30 to 200 × 150.
    void thumbnailOfSmallPictureKeptWhole()
    {
        ScratchFolder scratch;
        const QString path = scratch.file("small.bmp");
        MakePicture(path, 40, 30);
        TDibGraphic picture;
        QVERIFY(LoadThumbnailPicture(path, QSize(200, 200), picture));
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(40, 30));
        QCOMPARE(FittedSize(QSize(40, 30), QSize(200, 200)), QSize(200, 150));
    }

    // A hundred bytes that are no JPEG make the load fail with an error text. The picture passed
    // in keeps its earlier 5 × 5 content, and a null pointer for the original size is accepted.
    void thumbnailOfBrokenFileFailsAndKeepsPicture()
    {
        ScratchFolder scratch;
        const QString path = scratch.file("broken.jpg");
        MakeFile(path, 100);
        TDibGraphic picture = FlatPicture(5, 5, qRgb(1, 2, 3));
        QString error;
        QVERIFY(!LoadThumbnailPicture(path, QSize(100, 100), picture, nullptr, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(picture.Width(), 5);
    }
};

MORVELL_TEST_MAIN(TestDesignerEngine)
#include "test_designer_engine.moc"
