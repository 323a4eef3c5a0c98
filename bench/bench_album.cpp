// The album's pages of thumbnails from 24-megapixel camera JPEGs, against a
// loop of `djpeg -scale 1/8` over the same files less djpeg's start-up,
// measured in the same rounds; going back to a page already seen; the peak
// memory of a 100-cell page.
//
// The pictures (MORVELL_BENCH_ALBUM_PICTURES, default 100) are made once in
// a folder under the temporary folder and kept for later runs.
#include "albumwindow.h"
#include "benchtools.h"
#include "jpeggraphic.h"
#include "regstore.h"
#include "sameround.h"
#include "thumbnailloader.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {
int PictureCount()
{
    const int n = qEnvironmentVariableIntValue("MORVELL_BENCH_ALBUM_PICTURES");
    return n > 0 ? n : 100;
}

// 6000 x 4000 photo-like JPEGs at quality 90; eight different ones, copied
// under the other names (each file is still read and decoded on its own).
const QStringList& Pictures()
{
    static QStringList paths = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/morvell-bench-album");
        QDir().mkpath(folder);
        QStringList list;
        QList<QByteArray> encoded;
        for (int i = 0; i < PictureCount(); ++i) {
            const QString path = folder + QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
            list << path;
            if (QFileInfo(path).size() > 100000)
                continue;
            if (encoded.isEmpty()) {
                for (int seed = 0; seed < 8; ++seed) {
                    TJpegGraphic jpeg;
                    jpeg.Quality = 90;
                    jpeg.AssignPicture(PhotoLikePicture(6000, 4000, seed));
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    jpeg.SaveToStream(buffer);
                    encoded << buffer.data();
                }
            }
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(encoded[i % encoded.size()]);
        }
        return list;
    }();
    return paths;
}

QSize BoxFor(int cells)
{
    // The album at its design size holds 12 cells of 187 x 135; ten by ten
    // cells on a 1280 x 1024 window are about 95 x 70 inside.
    return cells <= 12 ? QSize(157, 105) : QSize(95, 70);
}

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// One page through the loader with a cold cache; threads 0 = every core.
bool LoadPage(int cells, int threads)
{
    const QStringList& files = Pictures();
    ThumbnailLoader loader;
    if (threads > 0)
        loader.SetMaxThreads(threads);
    QList<ThumbnailRequest> page;
    for (int i = 0; i < cells; ++i)
        page.append({ i, files[i % files.size()], BoxFor(cells) });
    QEventLoop loop;
    QObject::connect(&loader, &ThumbnailLoader::PageDone, &loop, &QEventLoop::quit);
    int loaded = 0;
    QObject::connect(&loader, &ThumbnailLoader::Loaded, [&](const ThumbnailResult& r) { loaded += r.ok; });
    loader.StartPage(page);
    if (loader.Busy())
        loop.exec();
    return loaded == cells;
}

// `djpeg -scale 1/8` over the page's files, one process after the other.
bool DjpegLoop(int cells, const QString& only = {})
{
    const QStringList& files = Pictures();
    for (int i = 0; i < cells; ++i)
        if (!bench::RunProgram(QStringLiteral("/usr/bin/djpeg"),
                { "-scale", "1/8", "-outfile", "/dev/null", only.isEmpty() ? files[i % files.size()] : only }))
            return false;
    return true;
}

const QString& TinyJpeg()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("tiny.jpg"));
        WriteTinyJpeg(file);
        return file;
    }();
    return path;
}

// A page on every core and on one thread (held to one core), against the
// djpeg loop less its start-up (the same loop on an 8 x 8 JPEG), all in
// the same rounds.
void BM_AlbumPage(benchmark::State& state)
{
    const int cells = int(state.range(0));
    Pictures();
    bench::SameRound()
        .Side("ours", [cells] { return LoadPage(cells, 0); })
        .Side("ours_1t", bench::OnOneCore([cells] { return LoadPage(cells, 1); }))
        .Side("djpeg", [cells] { return DjpegLoop(cells); })
        .Side("djpeg_start", [cells] { return DjpegLoop(cells, TinyJpeg()); })
        .Difference("djpeg_op_ms", "djpeg", "djpeg_start")
        .Ratio("ours/djpeg_op", "ours", "", "djpeg", "djpeg_start")
        .Ratio("ours_1t/djpeg_op", "ours_1t", "", "djpeg", "djpeg_start")
        .Run(state);
    state.counters["cells"] = cells;
}
BENCHMARK(BM_AlbumPage)->ArgName("cells")->Arg(12)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peak memory of one page (run alone for the page's own figure).
void BM_AlbumPagePeakMemory(benchmark::State& state)
{
    const int cells = int(state.range(0));
    for (auto _ : state)
        if (!LoadPage(cells, 0))
            state.SkipWithError("a picture failed to load");
    ReportPeakMemory(state);
}
BENCHMARK(BM_AlbumPagePeakMemory)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The album window: "Previous set" back to the page seen before "Next set".
void BM_AlbumBackToSeenPage(benchmark::State& state)
{
    const QString folder = QFileInfo(Pictures().first()).path();
    {
        TRegIniFile key(QStringLiteral("\\Software\\Quorbin\\Morvell\\Album"), true);
        key.WriteString(QString(), QStringLiteral("Photo source"), folder);
        key.WriteBool(QString(), QStringLiteral("Save start"), false);
    }
    TAlbumWindow album(nullptr);
    album.show();
    auto waitForPage = [&](const std::function<void()>& command) {
        QEventLoop loop;
        const auto connection = QObject::connect(&album, &TAlbumWindow::PageLoaded, &loop, &QEventLoop::quit);
        command();
        if (album.Loader().Busy())
            loop.exec();
        QObject::disconnect(connection);
    };
    waitForPage([&] { album.ActViewPics->trigger(); });
    waitForPage([&] { album.ActNext->trigger(); });
    for (auto _ : state) {
        waitForPage([&] { album.ActPrevious->trigger(); }); // back to the first page, from the cache
        state.PauseTiming();
        waitForPage([&] { album.ActNext->trigger(); });
        state.ResumeTiming();
    }
    state.counters["cells"] = album.CellsBuilt;
}
BENCHMARK(BM_AlbumBackToSeenPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The album window's settings go to a store of their own, not the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
