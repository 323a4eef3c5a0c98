// The designer's engine: the picture-folder scan and its sort, the list's
// texts, pane arithmetic, the settings keys and thumbnail decoding.
#include "designerfixture.h"
#include "designersettings.h"
#include "panelayout.h"
#include "sourcepicturemodel.h"
#include "sourcepictures.h"
#include "testenv.h"
#include "thumbnailpicture.h"

#include <sys/stat.h>

namespace {
QStringList Names(const TSourcePictureList& pictures)
{
    QStringList names;
    for (const TSourcePicture& picture : pictures)
        names.append(picture.Name);
    return names;
}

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
    void init() { ClearSettingsStore(); }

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
    void extensionRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QCOMPARE(IsListedPictureName(name), listed);
    }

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
        QCOMPARE(mkfifo(QFile::encodeName(folder + "/pipe.png").constData(), 0600), 0);
        QVERIFY(QFile::link(folder + "/gone.bmp", folder + "/dangling.bmp"));
        QVERIFY(QFile::link(folder + "/D.bmp", folder + "/e.bmp"));
        const TSourcePictureList pictures = ScanPictureFolder(folder);
        QCOMPARE(Names(pictures), QStringList({ ".hidden.bmp", "a.JPG", "b.Tga", "c.jp", "D.bmp", "e.bmp" }));
        for (const TSourcePicture& picture : pictures)
            QCOMPARE(picture.Size, qint64(3));
    }

    void scanRecordsSizeTimeAndDateText()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("pics");
        MakeFile(folder + "/one.jpg", 12345);
        const QDateTime when(QDate(2021, 6, 7), QTime(8, 9, 10));
        SetModified(folder + "/one.jpg", when);
        const QLocale german(QLocale::German, QLocale::Germany);
        const TSourcePictureList pictures = ScanPictureFolder(folder, german);
        QCOMPARE(pictures.size(), size_t(1));
        QCOMPARE(pictures[0].Size, qint64(12345));
        QCOMPARE(pictures[0].Time, when.toMSecsSinceEpoch());
        QCOMPARE(pictures[0].DateText, QStringLiteral("07.06.21 08:09:10"));
    }

    void scanOfMissingFolderIsEmpty()
    {
        QVERIFY(ScanPictureFolder(QStringLiteral("/nonexistent/morvell/pictures")).empty());
        QVERIFY(ScanPictureFolder(QString()).empty());
    }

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
        const QHash<QString, qint64> sizes { { "a", 30 }, { "b", 10 }, { "c", 20 }, { "d", 10 } };
        const QHash<QString, qint64> times { { "a", 3 }, { "b", 1 }, { "c", 2 }, { "d", 1 } };
        TSourcePictureList list;
        for (const QString& name : before)
            list.push_back({ name, sizes[name], times[name], {} });
        QVERIFY(SortSourcePictures(list, TPictureSortKey(key)));
        QCOMPARE(Names(list), after);
    }

    void secondSortOnSameKeyReverses()
    {
        // Equal keys at the top: the first pair that differs decides.
        TSourcePictureList list = Entries({ "p", "q", "r", "s" }, { 5, 7, 5, 7 }, {});
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "q", "s", "p", "r" }));
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "p", "r", "q", "s" }));
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "q", "s", "p", "r" }));
    }

    void sortOfAllEqualKeysKeepsOrder()
    {
        TSourcePictureList list = Entries({ "z", "y", "x" }, { 4, 4, 4 }, {});
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Size));
        QCOMPARE(Names(list), QStringList({ "z", "y", "x" }));
    }

    void namesSortCaseSensitively()
    {
        TSourcePictureList list = Entries({ "b.jpg", "B.jpg", "a.jpg" }, {}, {});
        QVERIFY(SortSourcePictures(list, TPictureSortKey::Name)); // b > B: ascending
        QCOMPARE(Names(list), QStringList({ "B.jpg", "a.jpg", "b.jpg" }));
    }

    void sortOfFewerThanTwoLeavesListAlone()
    {
        TSourcePictureList one = Entries({ "a" }, { 1 }, {});
        QVERIFY(!SortSourcePictures(one, TPictureSortKey::Size));
        TSourcePictureList none;
        QVERIFY(!SortSourcePictures(none, TPictureSortKey::Name));
    }

    void modelShowsNameDateAndSizeTexts()
    {
        TSourcePictureModel model;
        model.SetPictures({ { "one.jpg", 4096000, 0, "3/5/24 2:07:09 PM" }, { "two.bmp", 0, 0, "3/5/24" } });
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("one.jpg"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("3/5/24 2:07:09 PM"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("4096000"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.NameAt(2), QString());
    }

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

    void paneHeights()
    {
        QCOMPARE(AvailablePaneHeight(500, 29, 20), 441);
        QCOMPARE(AvailablePaneHeight(40, 29, 20), 0);
        QCOMPARE(WholeFramesHeight(441, 270), 270);
        QCOMPARE(WholeFramesHeight(540, 270), 540);
        QCOMPARE(WholeFramesHeight(100, 270), 0);
        QCOMPARE(WholeFramesHeight(441, 0), 0);
    }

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
        QCOMPARE(RgbFromColourValue(settings.FrameColour), qRgb(255, 0, 0));
    }

    void closingSettingsCreateKeyAndKeepOtherValues()
    {
        QVERIFY(DesignerKey().WriteBool("", "Left hand", true));
        QVERIFY(StoreClosingSettings("/pics", false));
        const TRegIniFile key = DesignerKey(false);
        QCOMPARE(key.ReadString("", "Picture Directory", "?"), QStringLiteral("/pics"));
        QCOMPARE(key.ReadString("", "Show wizard", "?"), QStringLiteral("0"));
        QCOMPARE(key.ReadBool("", "Left hand", false), true);
    }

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
        const uchar* px = picture.ConstScanLine(60) + 80 * (picture.BitCount() / 8);
        QVERIFY(qAbs(px[2] - 200) < 8 && qAbs(px[1] - 40) < 8);
    }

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
