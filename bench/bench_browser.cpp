// The designer's picture browser on a folder of 5,000 pictures: the folder
// scan, a column sort, filling the list model, and a thumbnail made from a
// 24-megapixel picture at panel size.
#include "benchtools.h"
#include "picturefiles.h"
#include "sameround.h"
#include "sourcepicturemodel.h"
#include "sourcepictures.h"
#include "thumbnailpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace {
constexpr int Pictures = 5000;

// A folder of empty picture-named files of varied sizes, and a few others.
const QTemporaryDir& PictureFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < Pictures; ++i) {
            QFile file(dir.filePath(QStringLiteral("IMG_%1.jpg").arg((i * 7919) % Pictures, 5, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(QByteArray((i * 37) % 500, 'x'));
        }
        for (int i = 0; i < 100; ++i) {
            QFile file(dir.filePath(QStringLiteral("note%1.txt").arg(i)));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
        }
    }
    return dir;
}
} // namespace

// The system calls any listing of names, sizes and times makes: every entry
// read and stat'ed, nothing kept. The floor of the scan.
static bool ReadAndStatEveryEntry(const QString& folder)
{
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    qint64 bytes = 0;
    while (const dirent* entry = readdir(dir)) {
        struct stat info { };
        if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0)
            bytes += info.st_size + info.st_mtime;
    }
    closedir(dir);
    benchmark::DoNotOptimize(bytes);
    return true;
}

// The folder scan (picture names kept, with sizes, times and date texts, in
// name order) against that floor, in the same rounds. One thread.
static void BM_ScanFolder(benchmark::State& state)
{
    const QString folder = PictureFolder().path();
    bench::SameRound()
        .Side("scan", [&] { return int(ScanPictureFolder(folder).size()) == Pictures; })
        .Side("readdir_stat", [&] { return ReadAndStatEveryEntry(folder); })
        .Ratio("scan/readdir_stat", "scan", "", "readdir_stat")
        .Run(state);
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

static void BM_SortBySizeBothWays(benchmark::State& state)
{
    const TSourcePictureList scanned = ScanPictureFolder(PictureFolder().path());
    for (auto _ : state) {
        TSourcePictureList list = scanned;
        SortSourcePictures(list, TPictureSortKey::Size);
        SortSourcePictures(list, TPictureSortKey::Size);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SortBySizeBothWays)->Unit(benchmark::kMillisecond);

static void BM_SortByName(benchmark::State& state)
{
    const TSourcePictureList scanned = ScanPictureFolder(PictureFolder().path());
    for (auto _ : state) {
        TSourcePictureList list = scanned;
        SortSourcePictures(list, TPictureSortKey::Name);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

static void BM_FillListModel(benchmark::State& state)
{
    const TSourcePictureList scanned = ScanPictureFolder(PictureFolder().path());
    TSourcePictureModel model;
    for (auto _ : state) {
        model.SetPictures(scanned);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_FillListModel)->Unit(benchmark::kMicrosecond);

// The thumbnail of a 6000 x 4000 24 bpp BMP (72 MB, warm in the page cache)
// beside two plain reads of the same file in the same rounds: into a fresh
// buffer of the picture's size (what any reader of the whole file pays,
// first touch of the memory included) and into a buffer kept warm (the
// reading alone). Their difference is the first touch.
static bool ReadWhole(const QString& path, TDibGraphic& buffer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 want = std::min<qint64>(file.size(), buffer.ByteCount());
    return file.read(reinterpret_cast<char*>(buffer.Bits()), want) == want;
}

static void BM_Thumbnail24Megapixel(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    if (!SavePictureFile(PhotoLikePicture(6000, 4000), path, 0))
        std::abort();
    TDibGraphic warm;
    warm.NewImage(6000, 4000, 24);
    bench::SameRound()
        .Side("thumbnail", [&] { return BrowserThumbnailOnce(path); })
        .Side("read_fresh",
            [&] {
                TDibGraphic buffer;
                return buffer.NewImageForOverwrite(6000, 4000, 24) && ReadWhole(path, buffer);
            })
        .Side("read_warm", [&] { return ReadWhole(path, warm); })
        .Difference("first_touch_ms", "read_fresh", "read_warm")
        .Ratio("thumbnail/read_fresh", "thumbnail", "", "read_fresh")
        .Difference("beyond_read_ms", "thumbnail", "read_fresh")
        .Run(state);
}
BENCHMARK(BM_Thumbnail24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
