/*
 * Tests that CountTiffPages and WalkTiffPages follow a TIFF directory chain without trusting its
 * offsets. skeleton builds synthetic files: a header plus directories with empty entries at chosen
 * offsets, in either byte order, classic or big. longChain packs zero-entry directories back to
 * back. TTiffGraphic writes real one-page and three-page files. Each data row pairs the bytes with
 * the page count or chain completeness the walker must report: loops, offsets past the end,
 * truncated directories, BigTIFF, non-TIFF input and a chain longer than TTiffGraphic::MaxPages.
 */
#include "picturekit.h"
#include "testenv.h"
#include "tiffgraphic.h"
#include "tifpages.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace picturekit;

namespace {

// One directory to lay down: its offset in the file, its entry count, and the offset written after
// its entries, where 0 ends the chain.
struct Directory {
    quint64 at;
    quint64 entries;
    quint64 next;
};

// A TIFF skeleton: the header and a chain of directories with empty
// entries, in either byte order, classic or big.
QByteArray skeleton(bool bigEndian, quint64 first, const QList<Directory>& directories, bool bigTiff = false)
{
    // Classic directories use a 2-byte count, 12-byte entries and a 4-byte next offset; big ones
    // use 8, 20 and 8. A classic directory at 8 with 3 entries ends at 8 + 2 + 36 + 4 = 50.
    const int countBytes = bigTiff ? 8 : 2, entryBytes = bigTiff ? 20 : 12, offsetBytes = bigTiff ? 8 : 4;
    // The buffer covers the header (8 bytes classic, 16 big) and the farthest directory end; gaps
    // between directories stay zero.
    qint64 size = bigTiff ? 16 : 8;
    for (const Directory& d : directories)
        size = std::max<qint64>(size, d.at + countBytes + d.entries * entryBytes + offsetBytes);
    QByteArray bytes(size, '\0');
    // Writes value into width bytes, most significant first for big-endian; 42 at width 2 becomes
    // 00 2A big-endian and 2A 00 little-endian.
    auto put = [&](qint64 at, quint64 value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes[at + i] = char((value >> shift) & 0xFF);
        }
    };
    bytes[0] = bytes[1] = bigEndian ? 'M' : 'I';
    put(2, bigTiff ? 43 : 42, 2);
    if (bigTiff) {
        // In a big file, bytes 4-5 hold the offset size 8, bytes 6-7 stay zero and the first
        // offset takes 8 bytes from byte 8.
        put(4, 8, 2);
        put(8, first, 8);
    } else {
        put(4, first, 4);
    }
    for (const Directory& d : directories) {
        // Directories are written in list order, so any that overlap are overwritten by later
        // ones.
        put(qint64(d.at), d.entries, countBytes);
        put(qint64(d.at + countBytes + d.entries * entryBytes), d.next, offsetBytes);
    }
    return bytes;
}

QByteArray longChain(int directories)
{
    QList<Directory> chain;
    for (int i = 0; i < directories; ++i) {
        // A classic zero-entry directory takes 2 + 4 = 6 bytes, so three directories sit at 8, 14
        // and 20, with next offsets 14, 20 and 0.
        const quint64 at = 8 + quint64(i) * 6;
        chain.append({ at, 0, i + 1 < directories ? at + 6 : 0 });
    }
    return skeleton(false, 8, chain);
}

} // namespace

class TestTifPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Each row's expected count reflects one rule: a looping chain counts each directory once, a
    // page whose next offset leaves the file still counts, and the count stops at MaxPages.
    void countsPagesSafely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pages");
        TTiffGraphic writer;
        QBuffer onePage;
        onePage.open(QIODevice::WriteOnly);
        writer.AssignPicture(Pattern(9, 9, 24));
        writer.SaveToStream(onePage);
        QTest::newRow("one page from our writer") << onePage.data() << 1;
        QBuffer threePages;
        threePages.open(QIODevice::WriteOnly);
        writer.SavePagesToStream({ Pattern(9, 9, 24), Pattern(5, 5, 1), Pattern(7, 3, 8) }, threePages);
        QTest::newRow("three pages from our writer") << threePages.data() << 3;
        QTest::newRow("first offset 0") << skeleton(false, 0, {}) << 0;
        QTest::newRow("three pages, little-endian")
            << skeleton(false, 8, { { 8, 3, 100 }, { 100, 1, 200 }, { 200, 2, 0 } }) << 3;
        // Read as little-endian these offsets would point far outside.
        QTest::newRow("two pages, big-endian") << skeleton(true, 8, { { 8, 3, 100 }, { 100, 1, 0 } }) << 2;
        QTest::newRow("chain looping back") << skeleton(false, 8, { { 8, 1, 100 }, { 100, 1, 8 } }) << 2;
        QTest::newRow("directory pointing at itself") << skeleton(false, 8, { { 8, 1, 8 } }) << 1;
        // 200 entries put the next offset at 2410, past a 2048-byte window.
        QTest::newRow("directory of 200 entries") << skeleton(false, 8, { { 8, 200, 3000 }, { 3000, 4, 0 } }) << 2;
        QTest::newRow("next offset past the end") << skeleton(false, 8, { { 8, 1, 99999 } }) << 1;
        QTest::newRow("first offset past the end") << skeleton(false, 99999, {}) << 0;
        // A 5-entry directory needs 8 + 2 + 60 + 4 = 74 bytes; cut to 30 bytes, the row still
        // expects one page.
        QTest::newRow("directory cut short") << skeleton(false, 8, { { 8, 5, 0 } }).left(30) << 1;
        QTest::newRow("big TIFF, two pages") << skeleton(false, 16, { { 16, 2, 200 }, { 200, 1, 0 } }, true) << 2;
        QTest::newRow("not a TIFF") << QByteArray("GIF89a and more bytes") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("count stops at the cap") << longChain(TTiffGraphic::MaxPages + 5) << TTiffGraphic::MaxPages;
    }
    void countsPagesSafely()
    {
        // CountTiffPages takes a path, so each row's bytes are written to a file in the temporary
        // directory first.
        QFETCH(QByteArray, bytes);
        QFETCH(int, pages);
        const QString file = m_dir.filePath("count.tif");
        WriteFile(file, bytes);
        QCOMPARE(CountTiffPages(file), pages);
    }

    // A file that cannot be opened gives -1, unlike the 0 for readable bytes that hold no TIFF
    // pages.
    void missingFileCannotBeCounted() { QCOMPARE(CountTiffPages(m_dir.filePath("missing.tif")), -1); }

    void onlyAChainEndingInZeroIsComplete_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        QTest::newRow("ends in zero") << skeleton(false, 8, { { 8, 1, 100 }, { 100, 1, 0 } }) << true;
        QTest::newRow("loops") << skeleton(false, 8, { { 8, 1, 100 }, { 100, 1, 8 } }) << false;
        QTest::newRow("leaves the file") << skeleton(false, 8, { { 8, 1, 99999 } }) << false;
        QTest::newRow("longer than the cap") << longChain(TTiffGraphic::MaxPages + 1) << false;
    }
    // WalkTiffPages reads from a device. The row is marked complete only if the chain ends in a
    // zero offset; a loop, an offset outside the file or a chain longer than the cap is
    // incomplete.
    void onlyAChainEndingInZeroIsComplete()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(WalkTiffPages(buffer).complete, complete);
    }
};

MORVELL_TEST_MAIN(TestTifPages)
#include "test_tifpages.moc"
