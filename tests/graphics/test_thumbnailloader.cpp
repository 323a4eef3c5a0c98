// The pooled thumbnail loader: reduced pictures, pages by generation, one
// decode per file, and the byte-bounded cache.
#include "picturefiles.h"
#include "testenv.h"
#include "testpictures.h"
#include "thumbnailloader.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

namespace {
// Returns the full path of the new file, or an empty string when SavePictureFile fails, so a
// failed setup shows up later as a missing or failing cell rather than stopping here.
QString MakePicture(const QString& folder, const QString& name, int type, QSize size)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!SavePictureFile(PatternPicture(size.width(), size.height()), path, type))
        return {};
    return path;
}

} // namespace

// Each slot that needs a loader makes its own in a fresh temporary folder, so pending decodes and
// generations do not carry from one test to the next.
class TestThumbnailLoader : public QObject {
    Q_OBJECT
private slots:
    // By the comment on the picture, 100 × 100 is 30,000 bytes, so the 75,000 bound holds two
    // copies (60,000) but not three (90,000).
    void cacheDropsTheLeastRecentlyUsedBeyondItsBound()
    {
        const TDibGraphic picture = FlatPicture(100, 100, qRgb(1, 2, 3)); // 30,000 bytes
        ThumbnailCache cache(75000);
        // The size passed with each entry is stored beside the picture and returned by Find; it
        // need not match the picture's own size.
        cache.Insert(QStringLiteral("a"), picture, QSize(1000, 1000));
        cache.Insert(QStringLiteral("b"), picture, QSize(1000, 1000));
        TDibGraphic found;
        QSize original;
        QVERIFY(cache.Find(QStringLiteral("a"), found, original)); // a is now the most recent
        QCOMPARE(original, QSize(1000, 1000));
        // Finding "a" made "b" the least recently used, so this insert drops "b" and keeps "a" and
        // "c".
        cache.Insert(QStringLiteral("c"), picture, QSize(1, 1));
        QCOMPARE(cache.Count(), 2);
        QVERIFY(cache.Bytes() <= cache.MaxBytes());
        QVERIFY(!cache.Find(QStringLiteral("b"), found, original));
        QVERIFY(cache.Find(QStringLiteral("a"), found, original));
        QVERIFY(cache.Find(QStringLiteral("c"), found, original));
        // A picture larger than the whole bound is not kept, and drops nothing.
        cache.Insert(QStringLiteral("huge"), FlatPicture(300, 300, 0), QSize(1, 1));
        QCOMPARE(cache.Count(), 2);
    }

    // KeyFor depends on the path, the box and the file's state on disk, so a thumbnail made before
    // the file changed is not found afterwards.
    void cacheKeyFollowsTheFileOnDisk()
    {
        QTemporaryDir dir;
        const QString path = MakePicture(dir.path(), QStringLiteral("a.png"), 5, QSize(40, 30));
        const QString before = ThumbnailCache::KeyFor(path, QSize(10, 10));
        QVERIFY(!before.isEmpty());
        QVERIFY(before != ThumbnailCache::KeyFor(path, QSize(20, 10)));
        // Rewriting the file at 41 × 30 changes its bytes on disk, and the key must change with
        // them.
        QVERIFY(SavePictureFile(PatternPicture(41, 30), path, 5));
        QVERIFY(before != ThumbnailCache::KeyFor(path, QSize(10, 10)));
        // A file that does not exist has no key, so nothing can be cached under it.
        QVERIFY(ThumbnailCache::KeyFor(dir.path() + QStringLiteral("/none.png"), QSize(10, 10)).isEmpty());
    }

    void pageOfPicturesArrivesReducedAndThenFromTheCache()
    {
        QTemporaryDir dir;
        // With a 120 × 90 box, 1600 × 1200 has the box's 4:3 shape and fills it exactly, 900 × 300
        // is bound by width (120, then 300 × 120 / 900 = 40 high), and 20 × 10 already fits and is
        // not enlarged.
        const QString jpeg = MakePicture(dir.path(), QStringLiteral("Big.JPG"), 1, QSize(1600, 1200));
        const QString png = MakePicture(dir.path(), QStringLiteral("wide.png"), 5, QSize(900, 300));
        const QString small = MakePicture(dir.path(), QStringLiteral("small.bmp"), 0, QSize(20, 10));
        // A file named .jpg whose bytes do not decode, to get a failed cell with an error.
        const QString broken = dir.path() + QStringLiteral("/broken.jpg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF garbage");
        file.close();
        const QSize box(120, 90);
        const QList<ThumbnailRequest> page { { 0, jpeg, box }, { 1, png, box }, { 2, small, box },
            { 3, broken, box }, { 4, dir.path() + QStringLiteral("/missing.png"), box } };

        ThumbnailLoader loader;
        QList<ThumbnailResult> results;
        // Every cell, failed or not, brings one Loaded result; PageDone comes once after all of
        // them, carrying the generation that StartPage returned.
        connect(&loader, &ThumbnailLoader::Loaded, this, [&](const ThumbnailResult& r) { results << r; });
        QSignalSpy done(&loader, &ThumbnailLoader::PageDone);
        const quint64 generation = loader.StartPage(page);
        QVERIFY(done.wait(20000));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().first().toULongLong(), generation);
        QCOMPARE(results.size(), 5);
        QCOMPARE(loader.Pending(), 0);
        // Results are sorted by cell so the checks below do not depend on the order in which
        // decodes finish.
        std::sort(results.begin(), results.end(), [](auto& a, auto& b) { return a.cell < b.cell; });
        const QList<QSize> expected { QSize(120, 90), QSize(120, 40), QSize(20, 10) };
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(results[i].ok, qPrintable(results[i].errorText));
            QCOMPARE(QSize(results[i].picture.Width(), results[i].picture.Height()), expected[i]);
            QVERIFY(!results[i].fromCache);
        }
        // originalSize reports the file's full size, not the size of the reduced picture.
        QCOMPARE(results[0].originalSize, QSize(1600, 1200));
        QVERIFY(!results[3].ok && results[3].picture.IsEmpty());
        QVERIFY(!results[4].ok);

        // The same page again comes from the cache before StartPage returns.
        results.clear();
        done.clear();
        // Only the three cells that decoded are asked for again; the checks follow straight after
        // the call, with no wait on the spy.
        loader.StartPage(page.mid(0, 3));
        QCOMPARE(results.size(), 3);
        QCOMPARE(done.size(), 1);
        for (const ThumbnailResult& r : std::as_const(results))
            QVERIFY(r.fromCache);
    }

    // Twelve cells share five files by cell % 5 (files 0 and 1 three times each, the others
    // twice), yet each file may be decoded only once while every cell still gets its result.
    void oneDecodePerFileOnAPage()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 5; ++i)
            files << MakePicture(dir.path(), QStringLiteral("%1.png").arg(i), 5, QSize(30, 20));
        // Atomic because the decoder runs on the loader's worker threads.
        std::atomic<int> decodes { 0 };
        ThumbnailLoader loader;
        // SetDecoder replaces the decoding step; this one counts calls and then does the usual
        // decode.
        loader.SetDecoder([&](const QString& path, const QSize& box, TDibGraphic& picture, QSize& original,
                              QString& error) {
            ++decodes;
            return ThumbnailLoader::DecodeThumbnail(path, box, picture, original, error, nullptr);
        });
        QList<ThumbnailRequest> page;
        for (int cell = 0; cell < 12; ++cell)
            page.append({ cell, files[cell % 5], QSize(50, 50) });
        QSet<int> cells;
        connect(&loader, &ThumbnailLoader::Loaded, this, [&](const ThumbnailResult& r) { cells << r.cell; });
        QSignalSpy done(&loader, &ThumbnailLoader::PageDone);
        loader.StartPage(page);
        QVERIFY(done.wait(20000));
        QCOMPARE(cells.size(), 12);
        QCOMPARE(decodes.load(), 5);
    }

    // The slow decode blocks inside the decoder until the test releases it, so the first page is
    // still in flight when the second one starts and takes a new generation.
    void anOldPageDeliversNothingOnceANewOneStarts()
    {
        QTemporaryDir dir;
        const QString slow = MakePicture(dir.path(), QStringLiteral("slow.png"), 5, QSize(30, 20));
        const QString fast = MakePicture(dir.path(), QStringLiteral("fast.png"), 5, QSize(30, 20));
        QSemaphore started, release;
        ThumbnailLoader loader;
        loader.SetDecoder([&](const QString& path, const QSize& box, TDibGraphic& picture, QSize& original,
                              QString& error) {
            if (path == slow) {
                started.release();
                release.acquire();
            }
            return ThumbnailLoader::DecodeThumbnail(path, box, picture, original, error, nullptr);
        });
        QList<ThumbnailResult> results;
        connect(&loader, &ThumbnailLoader::Loaded, this, [&](const ThumbnailResult& r) { results << r; });
        QSignalSpy done(&loader, &ThumbnailLoader::PageDone);
        loader.StartPage({ { 0, slow, QSize(10, 10) } });
        // Waiting for started makes sure the old decode is already running, not just queued,
        // before the second page begins.
        QVERIFY(started.tryAcquire(1, 20000));
        const quint64 second = loader.StartPage({ { 0, fast, QSize(10, 10) } });
        QVERIFY(done.wait(20000));
        // Released only after PageDone, which shows the new page completes without waiting for the
        // old decode.
        release.release();
        // Let the old decode end and its late result reach the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(loader.Cache().Count() == 2, 20000);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().generation, second);
        QCOMPARE(results.first().path, fast);
        QCOMPARE(done.size(), 1);
    }

    // The decoder signals start and then sleeps 200 ms; leaving the inner scope destroys the
    // loader, and finished must already be true at that point, so destruction blocks until decodes
    // in progress have ended.
    void destroyingTheLoaderWaitsForItsDecodes()
    {
        QTemporaryDir dir;
        const QString path = MakePicture(dir.path(), QStringLiteral("a.png"), 5, QSize(30, 20));
        QSemaphore started;
        std::atomic<bool> finished { false };
        {
            ThumbnailLoader loader;
            loader.SetDecoder([&](const QString& p, const QSize& box, TDibGraphic& picture, QSize& original,
                                  QString& error) {
                started.release();
                QThread::msleep(200);
                const bool ok = ThumbnailLoader::DecodeThumbnail(p, box, picture, original, error, nullptr);
                finished = true;
                return ok;
            });
            loader.StartPage({ { 0, path, QSize(10, 10) } });
            QVERIFY(started.tryAcquire(1, 20000));
        }
        QVERIFY(finished.load());
        QCoreApplication::processEvents(); // nothing may arrive for the loader that is gone
    }
};

MORVELL_TEST_MAIN(TestThumbnailLoader)
#include "test_thumbnailloader.moc"
