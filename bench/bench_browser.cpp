// The designer's picture browser on a folder of 5,000 pictures: the folder
// scan, a column sort, filling the list model, and a thumbnail made from a
// 24-megapixel picture at panel size.
#include "picturefiles.h"
#include "sourcepicturemodel.h"
#include "sourcepictures.h"
#include "thumbnailpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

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

static void BM_ScanFolder(benchmark::State& state)
{
    const QString folder = PictureFolder().path();
    for (auto _ : state) {
        const TSourcePictureList list = ScanPictureFolder(folder);
        if (list.size() != Pictures)
            std::abort();
    }
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond);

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

static void BM_Thumbnail24Megapixel(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    TDibGraphic big(6000, 4000, 24);
    if (!SavePictureFile(big, path, 0))
        std::abort();
    for (auto _ : state) {
        TDibGraphic thumbnail;
        if (!LoadThumbnailPicture(path, QSize(276, 228), thumbnail))
            std::abort();
        benchmark::DoNotOptimize(thumbnail.ConstBits());
    }
}
BENCHMARK(BM_Thumbnail24Megapixel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
