// The album's window-free rules for printing the selection, annotations, the
// new album and the show file it hands to the designer.
#include "annotations.h"
#include "newalbum.h"
#include "printgrid.h"
#include "regstore.h"
#include "showfile.h"
#include "showhandover.h"
#include "testenv.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates or truncates the file; QFile closes and flushes it when it goes out of scope.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as "<missing>" rather than empty, so it can never pass a check that expects
// an empty file.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every cell of the plan lies inside the printable area.
bool CellsInsidePage(const TPrintPlan& plan, const TPageMetrics& page)
{
    // The printable area is in inches, pixels divided by dots per inch: 5100 / 600 = 8.5 wide for
    // letter. An empty cell fails too, and the 1e-9 slack absorbs rounding in the sums.
    const QRectF area(0, 0, double(page.Width) / page.DpiX, double(page.Height) / page.DpiY);
    for (int i = 0; i < plan.Count; ++i) {
        const QRectF cell = PrintCellRect(plan, i);
        if (cell.isEmpty() || cell.left() < -1e-9 || cell.top() < -1e-9 || cell.right() > area.right() + 1e-9
            || cell.bottom() > area.bottom() + 1e-9)
            return false;
    }
    return true;
}

// Cells must not overlap one another.
bool CellsApart(const TPrintPlan& plan)
{
    // Cells that only touch share an edge of zero width or height and still count as apart. Only
    // an overlap with both sides above 1e-9 fails.
    for (int i = 0; i < plan.Count; ++i)
        for (int j = i + 1; j < plan.Count; ++j)
            if (PrintCellRect(plan, i).intersected(PrintCellRect(plan, j)).width() > 1e-9
                && PrintCellRect(plan, i).intersected(PrintCellRect(plan, j)).height() > 1e-9)
                return false;
    return true;
}

const TPageMetrics LetterAt600 { 5100, 6600, 600, 600 }; // 8.5 x 11 inches
// The same sheet turned: 11 inches wide and 8.5 high.
const TPageMetrics LetterLandscapeAt600 { 6600, 5100, 600, 600 };
} // namespace

class TestAlbumHandoverEngine : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test function. Erasing the four sections makes every read start
    // from the built-in defaults.
    void init()
    {
        for (const char* key : { "\\Software\\Quorbin\\morvell\\print options", "\\software\\quorbin\\morvell\\annotation font",
                 "\\software\\quorbin\\morvell\\album\\folder", "\\software\\quorbin\\slide show\\create show" }) {
            TRegIniFile reg(QLatin1String(key), true);
            reg.EraseSection(QString());
        }
    }

    // The grid is chosen from the count and the first picture's shape alone, with a square treated
    // as portrait. One landscape picture gets 2 rows × 1 column on a portrait page; ten pictures
    // get 3 rows × 4 columns.
    void printGridPlansRowsColumnsAndPage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("first");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("landscapePage");
        QTest::newRow("one landscape: 2x1 portrait page") << 1 << QSize(400, 200) << 2 << 1 << false;
        QTest::newRow("one portrait: 1x2 landscape page") << 1 << QSize(200, 400) << 1 << 2 << true;
        QTest::newRow("two portraits side by side") << 2 << QSize(200, 400) << 1 << 2 << true;
        QTest::newRow("square counts as portrait") << 2 << QSize(300, 300) << 1 << 2 << true;
        QTest::newRow("five landscape: 3x2") << 5 << QSize(400, 200) << 2 << 3 << true;
        QTest::newRow("five portrait: 3x2 on portrait") << 5 << QSize(200, 400) << 2 << 3 << false;
        QTest::newRow("ten: 4 columns, 3 rows") << 10 << QSize(200, 400) << 3 << 4 << false;
    }
    void printGridPlansRowsColumnsAndPage()
    {
        QFETCH(int, count);
        QFETCH(QSize, first);
        const TPrintPlan plan = PlanPrintGrid(count, first);
        QTEST(plan.Rows, "rows");
        QTEST(plan.Columns, "columns");
        QTEST(plan.LandscapePage, "landscapePage");
    }

    void printCellsStayOnThePage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("first");
        // Margins are passed as text, in the form a user would type them.
        QTest::addColumn<QString>("horizontalMargin");
        QTest::addColumn<QString>("verticalMargin");
        QTest::newRow("one small landscape") << 1 << QSize(400, 200) << "0.0" << "0.0";
        QTest::newRow("one huge portrait") << 1 << QSize(3000, 6000) << "0.0" << "0.0";
        QTest::newRow("five huge") << 5 << QSize(6000, 3000) << "0.0" << "0.0";
        // 4 x 4 cells of a square picture on a square page overflow both ways
        // by the same percentage.
        QTest::newRow("equal overflow both ways") << 16 << QSize(4000, 4000) << "0.0" << "0.0";
        QTest::newRow("margins between cells") << 9 << QSize(3000, 2000) << "0.5" << "0.25";
        QTest::newRow("margin beside a single column") << 1 << QSize(400, 200) << "3.0" << "0.0";
    }
    void printCellsStayOnThePage()
    {
        QFETCH(int, count);
        QFETCH(QSize, first);
        QFETCH(QString, horizontalMargin);
        QFETCH(QString, verticalMargin);
        TPrintPlan plan = PlanPrintGrid(count, first);
        const TPageMetrics square { 6000, 6000, 600, 600 };
        // Only the overflow row uses a square page, 10 × 10 inches. The other rows use letter,
        // turned the way the plan asks.
        const TPageMetrics page = QTest::currentDataTag() == QByteArray("equal overflow both ways")
            ? square
            : (plan.LandscapePage ? LetterLandscapeAt600 : LetterAt600);
        // Sizing must succeed and give a positive cell, with every cell on the page and apart from
        // the others. On failure the message prints the plan's four sizes.
        QVERIFY(SizePrintCell(plan, first, page, SaneAlbumPrintOptions(100, horizontalMargin, verticalMargin)));
        QVERIFY(plan.W > 0 && plan.H > 0);
        QVERIFY2(CellsInsidePage(plan, page), qPrintable(QStringLiteral("W %1 H %2 G %3 V %4")
                                                            .arg(plan.W).arg(plan.H).arg(plan.G).arg(plan.V)));
        QVERIFY(CellsApart(plan));
        // The cell keeps the first picture's proportions.
        QCOMPARE(qRound(plan.W / plan.H * 100), qRound(double(first.width()) / first.height() * 100));
    }

    void printCellPlacesSinglesCentred()
    {
        // One landscape picture: top of a portrait sheet, centred left to right.
        TPrintPlan plan = PlanPrintGrid(1, QSize(400, 200));
        QVERIFY(SizePrintCell(plan, QSize(400, 200), LetterAt600, {}));
        QRectF cell = PrintCellRect(plan, 0);
        QCOMPARE(cell.top(), 0.0);
        // A sheet 8.5 inches wide puts the centre at 4.25.
        QVERIFY(qAbs(cell.center().x() - 8.5 / 2) < 1e-6);
        // One portrait picture: left edge of a landscape sheet, centred top to bottom.
        plan = PlanPrintGrid(1, QSize(200, 400));
        QVERIFY(SizePrintCell(plan, QSize(200, 400), LetterLandscapeAt600, {}));
        cell = PrintCellRect(plan, 0);
        QCOMPARE(cell.left(), 0.0);
        // The landscape letter sheet is 8.5 inches high, so the centre again lies at 4.25.
        QVERIFY(qAbs(cell.center().y() - 8.5 / 2) < 1e-6);
        // Five pictures: the sixth place stays empty.
        plan = PlanPrintGrid(5, QSize(400, 200));
        QVERIFY(SizePrintCell(plan, QSize(400, 200), LetterLandscapeAt600, {}));
        // Index 5 is past the five cells and gives a null rectangle.
        QVERIFY(PrintCellRect(plan, 5).isNull());
        // Cells 3 and 4 share a top, so they make up the second row of the 2 × 3 grid, numbered
        // row by row.
        QCOMPARE(PrintCellRect(plan, 4).top(), PrintCellRect(plan, 3).top());
    }

    // The page is 20 inches square, so nothing has to shrink. The height follows the picture's 2:1
    // shape: 9 / 2 = 4.5.
    void printCellSizeFollowsImageDpi()
    {
        // "Image DPI" 100 and a 600 dpi device: 1000 pixels plan 9 inches.
        TPrintPlan plan = PlanPrintGrid(1, QSize(1000, 500));
        const TPageMetrics wide { 12000, 12000, 600, 600 };
        QVERIFY(SizePrintCell(plan, QSize(1000, 500), wide, {}));
        QVERIFY(qAbs(plan.W - 9.0) < 1e-9);
        QVERIFY(qAbs(plan.H - 4.5) < 1e-9);
    }

    // A dpi under 10 rises to 10, and negative margins become 0. Text that does not parse gives 0
    // for that margin alone. A comma is accepted as the decimal separator, so "0,5" becomes 0.5.
    void printOptionsAreMadeSane_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::addColumn<int>("expectedDpi");
        QTest::addColumn<double>("expectedHorizontal");
        QTest::addColumn<double>("expectedVertical");
        QTest::newRow("defaults") << 100 << "0.0" << "0.0" << 100 << 0.0 << 0.0;
        QTest::newRow("dpi below ten") << 3 << "0.0" << "0.0" << 10 << 0.0 << 0.0;
        QTest::newRow("dpi zero") << 0 << "0.0" << "0.0" << 10 << 0.0 << 0.0;
        QTest::newRow("negative margins") << 100 << "-1.5" << "-0.2" << 100 << 0.0 << 0.0;
        QTest::newRow("bad first margin keeps second") << 100 << "abc" << "0.3" << 100 << 0.0 << 0.3;
        QTest::newRow("comma decimal") << 100 << "0,5" << "0.25" << 100 << 0.5 << 0.25;
    }
    void printOptionsAreMadeSane()
    {
        QFETCH(int, dpi);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        const TAlbumPrintOptions options = SaneAlbumPrintOptions(dpi, horizontal, vertical);
        QTEST(options.ImageDpi, "expectedDpi");
        QTEST(options.HorizontalMargin, "expectedHorizontal");
        QTEST(options.VerticalMargin, "expectedVertical");
    }

    // Without stored values Image DPI is 100 and the margins are 0. Stored text passes the same
    // rules, so "5" reads as 10 and "x" reads as 0.
    void printOptionsAreReadWithTheAlbumsDefaults()
    {
        TAlbumPrintOptions options = ReadAlbumPrintOptions();
        QCOMPARE(options.ImageDpi, 100);
        QCOMPARE(options.HorizontalMargin, 0.0);
        TRegIniFile key(QStringLiteral("\\Software\\Quorbin\\morvell\\print options"), true);
        key.WriteString(QString(), QStringLiteral("Image DPI"), QStringLiteral("5"));
        key.WriteString(QString(), QStringLiteral("Horizontal margin"), QStringLiteral("x"));
        key.WriteString(QString(), QStringLiteral("Vertical margin"), QStringLiteral("0.4"));
        options = ReadAlbumPrintOptions();
        QCOMPARE(options.ImageDpi, 10);
        QCOMPARE(options.HorizontalMargin, 0.0);
        QCOMPARE(options.VerticalMargin, 0.4);
    }

    // Margins that leave no room refuse the plan with an error naming the margins. Even one
    // picture on a portrait letter page, 8.5 inches wide, is refused with a 9-inch horizontal
    // margin, while 3 inches beside a single column pass in the row above.
    void marginsLargerThanThePageAreRefused()
    {
        TPrintPlan plan = PlanPrintGrid(9, QSize(300, 200));
        QString error;
        QVERIFY(!SizePrintCell(plan, QSize(300, 200), LetterLandscapeAt600, SaneAlbumPrintOptions(100, "6", "0"), &error));
        QVERIFY(error.contains(QStringLiteral("margins")));
        plan = PlanPrintGrid(1, QSize(300, 200));
        QVERIFY(!SizePrintCell(plan, QSize(300, 200), LetterAt600, SaneAlbumPrintOptions(100, "9", "0"), &error));
    }

    // The cell (1, 2, 4, 2) is 2:1. A 1:2 portrait takes the full height of 2, so it is 1 wide and
    // starts at 1 + (4 − 1) / 2 = 2.5. A 4:1 picture takes the full width of 4, so it is 1 high
    // and starts at 2 + (2 − 1) / 2 = 2.5.
    void picturesAreFittedInsideTheirCell_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("expected");
        const QRectF cell(1, 2, 4, 2);
        QTest::newRow("same shape fills") << QSize(400, 200) << cell;
        QTest::newRow("portrait centred left to right") << QSize(100, 200) << QRectF(2.5, 2, 1, 2);
        QTest::newRow("wider centred top to bottom") << QSize(800, 200) << QRectF(1, 2.5, 4, 1);
    }
    void picturesAreFittedInsideTheirCell()
    {
        QFETCH(QSize, picture);
        QFETCH(QRectF, expected);
        const QRectF fitted = FitPictureInCell(QRectF(1, 2, 4, 2), picture);
        QVERIFY2(qAbs(fitted.left() - expected.left()) < 1e-9 && qAbs(fitted.top() - expected.top()) < 1e-9
                && qAbs(fitted.width() - expected.width()) < 1e-9 && qAbs(fitted.height() - expected.height()) < 1e-9,
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(fitted.left()).arg(fitted.top()).arg(fitted.width()).arg(fitted.height())));
    }

    // Each line is written as UTF-8 and ends in CR LF, the last one included; no lines give an
    // empty file.
    void annotationRoundTrips_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two lines") << QStringList { "first", "second" } << QByteArray("first\r\nsecond\r\n");
        QTest::newRow("empty memo gives empty file") << QStringList {} << QByteArray();
        QTest::newRow("blank line kept") << QStringList { "a", "", "b" } << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("non-ASCII as UTF-8") << QStringList { QStringLiteral("caf\u00e9 \u20ac") }
                                           << QByteArray("caf\xc3\xa9 \xe2\x82\xac\r\n");
    }
    void annotationRoundTrips()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("Beach Day.JPG"));
        WriteBytes(picture, "x");
        QVERIFY(!HasAnnotation(picture));
        QString error;
        // AnnotationPathFor appends ".txt" to the whole picture name, extension included, as the
        // read of "Beach Day.JPG.txt" shows.
        QVERIFY2(WriteAnnotationFile(AnnotationPathFor(picture), lines, &error), qPrintable(error));
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("Beach Day.JPG.txt"))), bytes);
        // An empty annotation file still counts as an annotation.
        QVERIFY(HasAnnotation(picture));
        QStringList read { "stale" };
        // The read replaces the list's old content rather than appending to it.
        QVERIFY(ReadAnnotationLines(picture, read));
        QCOMPARE(read, lines);
    }

    // Bytes that are not valid UTF-8 are read as an 8-bit code page, here giving "ß" and "ö". The
    // last line needs no line end.
    void annotationsFromWindowsAreRead()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("a.jpg"));
        WriteBytes(picture + ".txt", "Gru\xdf aus K\xf6ln\r\nzwei");
        QStringList lines;
        QVERIFY(ReadAnnotationLines(picture, lines));
        QCOMPARE(lines, (QStringList { QStringLiteral("Gru\u00df aus K\u00f6ln"), QStringLiteral("zwei") }));
        // No annotation: no lines, no error.
        QVERIFY(ReadAnnotationLines(dir.filePath(QStringLiteral("b.jpg")), lines));
        // The list held two lines before this call, so a missing file clears it.
        QVERIFY(lines.isEmpty());
    }

    // The target lies below a regular file, so writing must fail with an error and leave that
    // file's bytes as they were.
    void annotationWriteFailureKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jpg.txt"));
        WriteBytes(path, "old\r\n");
        QString error;
        // The folder part is a file: nothing can be written there.
        QVERIFY(!WriteAnnotationFile(path + "/x.txt", { "new" }, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
    }

    // Exactly 1 MiB is accepted and one byte more is refused. A short file holding zero bytes is
    // refused as binary.
    void openFileRefusesLargeOrBinaryFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::newRow("text") << QByteArray("one\ntwo\n") << true;
        QTest::newRow("exactly 1 MB") << QByteArray(1024 * 1024, 'a') << true;
        QTest::newRow("over 1 MB") << QByteArray(1024 * 1024 + 1, 'a') << false;
        QTest::newRow("binary") << QByteArray("GIF89a\0\0\x01", 9) << false;
    }
    void openFileRefusesLargeOrBinaryFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        WriteBytes(path, bytes);
        QStringList lines { "kept" };
        QString error;
        // On refusal the list keeps its content and the error is set.
        QCOMPARE(ReadTextForAnnotation(path, lines, &error), taken);
        if (!taken) {
            QCOMPARE(lines, QStringList { "kept" });
            QVERIFY(!error.isEmpty());
        }
    }

    // Without a stored font the defaults are Arial 10, neither bold nor italic.
    void annotationFontLastsInTheStore()
    {
        TAnnotationFont font = ReadAnnotationFont();
        QCOMPARE(font.Name, QStringLiteral("Arial"));
        QCOMPARE(font.Size, 10);
        QVERIFY(!font.Bold && !font.Italic);
        QFont chosen(QStringLiteral("Courier"), 14);
        chosen.setBold(true);
        chosen.setItalic(true);
        QVERIFY(WriteAnnotationFont(TAnnotationFont::From(chosen, QColor(255, 0, 0))));
        // Flags are stored as the texts "1" and "0" and the colour as a number. Underline is
        // written even though it was never set.
        TRegIniFile key(AnnotationFontKey, false);
        QCOMPARE(key.ReadString(QString(), "Bold", QString()), QStringLiteral("1"));
        QCOMPARE(key.ReadString(QString(), "Underline", QString()), QStringLiteral("0"));
        QCOMPARE(key.ReadString(QString(), "Color", QString()), QStringLiteral("255"));
        font = ReadAnnotationFont();
        const QFont back = font.ToFont();
        QVERIFY(back.bold() && back.italic() && !back.underline());
        QCOMPARE(back.pointSize(), 14);
        QCOMPARE(font.TextColor(), QColor(255, 0, 0));
    }

    // The next number is one above the highest run of digits standing alone between the prefix and
    // an extension, with the prefix matched without case. "holiday003.png" counts and gives 4,
    // while "holidays", "holiday" without digits and "holiday12b" do not. A name without an
    // extension or starting with a dot is ignored. 999 moves on to 1000, and the 14-digit number
    // is passed over, so 002 gives 3.
    void nextSequenceNumber_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("next");
        QTest::newRow("empty folder") << QStringList {} << "holiday" << 1;
        QTest::newRow("continues the highest") << QStringList { "holiday001.jpg", "holiday007.jpg" } << "holiday" << 8;
        QTest::newRow("prefix typed with a capital") << QStringList { "holiday001.jpg" } << "Holiday" << 2;
        QTest::newRow("other words beside the prefix")
            << QStringList { "holidays.jpg", "holiday.jpg", "holiday12b.jpg", "holiday003.png" } << "holiday" << 4;
        QTest::newRow("no extension, hidden") << QStringList { "holiday050", ".holiday060.jpg" } << "holiday" << 1;
        QTest::newRow("past 999") << QStringList { "h999.jpg" } << "h" << 1000;
        QTest::newRow("absurd number") << QStringList { "h99999999999999.jpg", "h002.jpg" } << "h" << 3;
    }
    void nextSequenceNumber()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, prefix);
        QTemporaryDir dir;
        for (const QString& name : files)
            WriteBytes(dir.filePath(name), "x");
        QTEST(NextSequenceNumber(dir.path(), prefix), "next");
    }

    // The album already reaches 7, so copying starts at 8.
    void newAlbumCopiesAsASeries()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("src");
        QDir(dir.path()).mkpath("album");
        const QString album = dir.filePath("album");
        WriteBytes(album + "/holiday001.jpg", "old1");
        WriteBytes(album + "/holiday007.jpg", "old7");
        QStringList pictures;
        for (const char* name : { "a.jpg", "b.TIF", "c.jpg" }) {
            pictures.append(dir.filePath(QStringLiteral("src/") + name));
            WriteBytes(pictures.last(), name);
        }
        WriteBytes(pictures[1] + ".rtf", "rtf");
        WriteBytes(pictures[0] + ".txt", "annotation");
        // SequenceName keeps the prefix's case and pads to three digits, but writes 1000 in full.
        QCOMPARE(SequenceName("Holiday", 8, ".jpg"), QStringLiteral("Holiday008.jpg"));
        QCOMPARE(SequenceName("h", 1000, ".jpg"), QStringLiteral("h1000.jpg"));
        const int first = NextSequenceNumber(album, "holiday");
        // Each copy keeps its source's extension, so "b.TIF" becomes "holiday009.TIF". A ".rtf"
        // companion follows its picture under the new name.
        const TAlbumCopyResult result = CopyIntoAlbum(pictures, album, "holiday", first);
        QVERIFY2(result.Failures.isEmpty(), qPrintable(result.Failures.join('\n')));
        QCOMPARE(result.Copied, 3);
        QCOMPARE(ReadBytes(album + "/holiday008.jpg"), QByteArray("a.jpg"));
        QCOMPARE(ReadBytes(album + "/holiday009.TIF"), QByteArray("b.TIF"));
        QCOMPARE(ReadBytes(album + "/holiday010.jpg"), QByteArray("c.jpg"));
        QCOMPARE(ReadBytes(album + "/holiday009.TIF.rtf"), QByteArray("rtf"));
        QCOMPARE(ReadBytes(album + "/holiday001.jpg"), QByteArray("old1"));
        // Annotations stay with the originals.
        QCOMPARE(QDir(album).entryList(QDir::Files).filter(".txt").size(), 0);
    }

    // With an empty prefix the source names are kept. A taken name gets "_2", the next clash "_3",
    // and nothing in the album is overwritten. Failures follow the order of the input.
    void newAlbumNeverOverwrites()
    {
        QTemporaryDir dir;
        for (const char* folder : { "one", "two", "album" })
            QDir(dir.path()).mkpath(folder);
        const QString album = dir.filePath("album");
        WriteBytes(album + "/a.jpg", "already there");
        WriteBytes(dir.filePath("one/a.jpg"), "one");
        WriteBytes(dir.filePath("two/a.jpg"), "two");
        const TAlbumCopyResult result
            = CopyIntoAlbum({ dir.filePath("one/a.jpg"), dir.filePath("two/a.jpg"), album + "/a.jpg",
                                dir.filePath("one/missing.jpg") },
                album, QString(), 1);
        // Of four paths, two are copied. A file already in the album is refused rather than copied
        // onto itself, and a missing source is named in its failure.
        QCOMPARE(result.Copied, 2);
        QCOMPARE(ReadBytes(album + "/a.jpg"), QByteArray("already there"));
        QCOMPARE(ReadBytes(album + "/a_2.jpg"), QByteArray("one"));
        QCOMPARE(ReadBytes(album + "/a_3.jpg"), QByteArray("two"));
        // The album's own picture is not copied onto itself; the missing one is named.
        QCOMPARE(result.Failures.size(), 2);
        QVERIFY(result.Failures[0].contains("already in this album"));
        QVERIFY(result.Failures[1].contains("missing.jpg"));
    }

    // A companion name taken by a dangling link in the album moves the picture
    // to a free name; a companion that is a link is somebody else's file.
    void newAlbumCompanionsAreTheAlbumsOwnRegularFiles()
    {
        QTemporaryDir dir;
        for (const char* folder : { "src", "album", "elsewhere" })
            QDir(dir.path()).mkpath(folder);
        const QString album = dir.filePath("album");
        const QString foreign = dir.filePath("elsewhere/foreign.rtf");
        QVERIFY(QFile::link(foreign, album + "/a.jpg.rtf")); // dangling
        WriteBytes(dir.filePath("src/a.jpg"), "a");
        WriteBytes(dir.filePath("src/a.jpg.rtf"), "a's own");
        WriteBytes(dir.filePath("src/b.jpg"), "b");
        WriteBytes(dir.filePath("elsewhere/secret.rtf"), "not b's");
        QVERIFY(QFile::link(dir.filePath("elsewhere/secret.rtf"), dir.filePath("src/b.jpg.rtf")));

        const TAlbumCopyResult result
            = CopyIntoAlbum({ dir.filePath("src/a.jpg"), dir.filePath("src/b.jpg") }, album, QString(), 1);
        QVERIFY2(result.Failures.isEmpty(), qPrintable(result.Failures.join('\n')));
        QCOMPARE(result.Copies, QStringList({ album + "/a_2.jpg", album + "/b.jpg" }));
        QCOMPARE(ReadBytes(album + "/a_2.jpg.rtf"), QByteArray("a's own"));
        QVERIFY(!QFileInfo::exists(album + "/a.jpg"));
        QVERIFY(!QFileInfo::exists(foreign));
        QVERIFY(QFileInfo(album + "/a.jpg.rtf").isSymLink());
        QVERIFY(!QFileInfo(album + "/b.jpg.rtf").exists() && !QFileInfo(album + "/b.jpg.rtf").isSymLink());
    }

    // A picture without companions still needs every companion name free:
    // a foreign "c.jpg.rtf" or "c.jpg.txt" left in the album would be taken
    // for the new copy's own.
    void newAlbumNameIsFreeOnlyWithItsCompanionNames_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("asLink");
        QTest::newRow("dangling rich-text link") << "c.jpg.rtf" << true;
        QTest::newRow("rich-text file") << "c.jpg.rtf" << false;
        QTest::newRow("annotation file") << "c.jpg.txt" << false;
        QTest::newRow("dangling annotation link") << "c.jpg.txt" << true;
    }
    // Any taken companion name, whether a file or a dangling link and whether ".rtf" or ".txt",
    // moves the copy to "c_2.jpg". The foreign entry is left as it was.
    void newAlbumNameIsFreeOnlyWithItsCompanionNames()
    {
        QFETCH(QString, taken);
        QFETCH(bool, asLink);
        QTemporaryDir dir;
        for (const char* folder : { "src", "album" })
            QDir(dir.path()).mkpath(folder);
        const QString album = dir.filePath("album");
        if (asLink)
            QVERIFY(QFile::link(dir.filePath("nowhere"), album + '/' + taken));
        else
            WriteBytes(album + '/' + taken, "foreign");
        WriteBytes(dir.filePath("src/c.jpg"), "c");

        const TAlbumCopyResult result = CopyIntoAlbum({ dir.filePath("src/c.jpg") }, album, QString(), 1);
        QVERIFY2(result.Failures.isEmpty(), qPrintable(result.Failures.join('\n')));
        QCOMPARE(result.Copies, QStringList { album + "/c_2.jpg" });
        QCOMPARE(ReadBytes(album + "/c_2.jpg"), QByteArray("c"));
        QVERIFY(!QFileInfo::exists(album + "/c.jpg") && !QFileInfo(album + "/c.jpg").isSymLink());
        QCOMPARE(QFileInfo(album + '/' + taken).isSymLink(), asLink);
        if (!asLink)
            QCOMPARE(ReadBytes(album + '/' + taken), QByteArray("foreign"));
    }

    // The album path runs through a regular file, so the one picture fails and nothing counts as
    // copied.
    void newAlbumReportsATargetThatCannotBeWritten()
    {
        QTemporaryDir dir;
        WriteBytes(dir.filePath("a.jpg"), "a");
        WriteBytes(dir.filePath("blocker"), "a file, not a folder");
        const TAlbumCopyResult result = CopyIntoAlbum({ dir.filePath("a.jpg") }, dir.filePath("blocker/album"), "p", 1);
        QCOMPARE(result.Copied, 0);
        QCOMPARE(result.Failures.size(), 1);
    }

    // WriteAlbumFolderStart stores the given folder's parent, and it is read back with a trailing
    // slash. FolderHasFiles counts files only: the temporary root holds just the "albums" folder,
    // so it stays false until a file appears.
    void albumFolderStartIsTheParent()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("albums/summer");
        QVERIFY(WriteAlbumFolderStart(dir.filePath("albums/summer")));
        QCOMPARE(ReadAlbumFolderStart(), dir.filePath("albums") + "/");
        QVERIFY(FolderHasFiles(dir.path()) == false);
        WriteBytes(dir.filePath("albums/x"), "x");
        QVERIFY(FolderHasFiles(dir.filePath("albums")));
    }

    // With the designer's key cleared, ReadShowDefaults gives transition 0 and speed 20. Each
    // picture gets a section named by its file name, with its full path and the two defaults. It
    // also gets one DescriptionN line per annotation line, numbered from 0. A picture without an
    // annotation gets no description lines.
    void showLinesForTwoPictures()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath("one.jpg");
        const QString second = dir.filePath("two.jpg");
        WriteBytes(first + ".txt", "line one\r\nline two\r\n");
        const QStringList lines = ShowLinesFor({ first, second }, ReadShowDefaults(), {});
        const QStringList expected { "[one.jpg]", "SourcePic=" + first, "Transition=0", "Transition speed=20",
            "Description0=line one", "Description1=line two", "[two.jpg]", "SourcePic=" + second, "Transition=0",
            "Transition speed=20" };
        QCOMPARE(lines, expected);
    }

    // Values stored by the designer replace the defaults.
    void showDefaultsComeFromTheDesigner()
    {
        TRegIniFile key(QStringLiteral("\\software\\quorbin\\slide show\\create show"), true);
        key.WriteString(QString(), "Default transition", "7");
        key.WriteString(QString(), "Default transition speed", "35");
        const TShowDefaults defaults = ReadShowDefaults();
        QCOMPARE(defaults.Transition, 7);
        QCOMPARE(defaults.Speed, 35);
    }

    // Names are compared without case. A clash inserts " (n)" before the last extension, with n
    // counting up from 2 to the first free number, and the new name keeps its own case. A name
    // without a dot gets the number at the end.
    void uniqueSectionNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "a.jpg" << QStringList { "b.jpg" } << "a.jpg";
        QTest::newRow("taken in another case") << "A.JPG" << QStringList { "a.jpg" } << "A (2).JPG";
        // Never a digit that reads as another picture ("pic_031.jpg").
        QTest::newRow("numbered picture") << "pic_03.jpg" << QStringList { "pic_03.jpg" } << "pic_03 (2).jpg";
        QTest::newRow("next free number")
            << "a.jpg" << QStringList { "a.jpg", "A (2).jpg" } << "a (3).jpg";
        QTest::newRow("dots in the name") << "x.y.jpg" << QStringList { "x.y.jpg" } << "x.y (2).jpg";
        QTest::newRow("no dot") << "pic" << QStringList { "PIC" } << "pic (2)";
    }
    void uniqueSectionNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QTEST(UniqueSectionName(name, taken), "expected");
    }

    // The designer's own reader gets every picture, in order, with its
    // description, also when names clash with each other and with the
    // sections already in the file.
    void designerReadsTheShowFileBack()
    {
        // Two pictures are written first with empty defaults. The six added carry the defaults 3
        // and 40 and must not clash with those sections: "old.jpg" comes again, "y/pic_03.jpg"
        // meets "x/pic_03.jpg", and "Sun.jpg" meets "sun.JPG".
        QTemporaryDir dir;
        for (const char* folder : { "x", "y" })
            QDir(dir.path()).mkpath(folder);
        const QString old = dir.filePath("old.jpg");
        const QString a = dir.filePath("x/Sun.jpg");
        const QString b = dir.filePath("y/sun.JPG");
        const QString c = dir.filePath("y/with blank \"quoted\".png");
        const QString numbered = dir.filePath("x/pic_03.jpg");
        const QString numberedElsewhere = dir.filePath("y/pic_03.jpg");
        const QString broken = dir.filePath("y/two\nlines.jpg");
        for (const QString& p : { old, a, b, c, numbered, numberedElsewhere })
            WriteBytes(p, "x");
        WriteBytes(a + ".txt", "Warm day\r\nat the lake\r\n");
        const QString show = dir.filePath("show.ssh");
        QVERIFY(WriteShowLines(show, ShowLinesFor({ old, numbered }, {}, {})));

        QStringList existing;
        QVERIFY(ReadShowLines(show, existing));
        QStringList skipped;
        // A name holding a line break cannot be a section, so it is left out and reported through
        // skipped.
        const QStringList added
            = ShowLinesFor({ a, b, broken, c, old, numberedElsewhere }, { 3, 40 }, existing, &skipped);
        QCOMPARE(skipped, QStringList { broken });
        QVERIFY(WriteShowLines(show, existing + added));
        // Sections are joined by CR LF.
        QVERIFY(ReadBytes(show).contains("\r\n[Sun.jpg]\r\n"));
        QVERIFY(ReadBytes(show).contains("\r\n[pic_03 (2).jpg]\r\n"));

        QString error;
        const std::vector<TFrameContent> frames = ReadShowFile(show, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // There are seven frames: the two from the first write, then the five added in order,
        // without the broken name.
        QCOMPARE(int(frames.size()), 7);
        const QStringList sources { old, numbered, a, b, c, old, numberedElsewhere };
        for (int i = 0; i < 7; ++i)
            QCOMPARE(frames[size_t(i)].SourcePath, sources[i]);
        // Only a has an annotation. Its lines reach the designer along with the defaults 3 and 40.
        QCOMPARE(frames[2].Description, (QStringList { "Warm day", "at the lake" }));
        QCOMPARE(frames[2].Transition, 3);
        QCOMPARE(frames[2].Speed, 40);
        QCOMPARE(frames[6].Name, QStringLiteral("pic_03 (2).jpg"));
        // Lower-casing the names and removing duplicates still leaves seven, so no two sections
        // differ only in case.
        QStringList names;
        for (const TFrameContent& frame : frames)
            names.append(frame.Name.toLower());
        names.removeDuplicates();
        QCOMPARE(names.size(), 7);
    }

    // The target lies below a regular file, so the write fails and the existing show keeps its
    // bytes.
    void showFileWriteFailureKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString show = dir.filePath("show.ssh");
        WriteBytes(show, "[a.jpg]\r\n");
        QVERIFY(!WriteShowLines(show + "/inner.ssh", { "[b.jpg]" }));
        QCOMPARE(ReadBytes(show), QByteArray("[a.jpg]\r\n"));
    }

    // The desktop key's saver entry must name the saver program file. The saver's own key must get
    // the album as its picture folder.
    void saverSettingsPointAtTheAlbum()
    {
        QString error;
        QVERIFY2(WriteSaverSettings("/pictures/new album", &error), qPrintable(error));
        TRegIniFile desktop(QStringLiteral("\\Control panel\\desktop"), false);
        QCOMPARE(desktop.ReadString(QString(), "scrnsave.exe", QString()), SaverProgramFile());
        QVERIFY(SaverProgramFile().endsWith("/qbssaver.scr"));
        TRegIniFile saver(QStringLiteral("\\software\\quorbin\\qbssaver"), false);
        QCOMPARE(saver.ReadString(QString(), "Image directory", QString()), QStringLiteral("/pictures/new album"));
    }
};

MORVELL_TEST_MAIN(TestAlbumHandoverEngine)
#include "test_album_handover_engine.moc"
