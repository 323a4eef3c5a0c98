// Save all of the thumbnail window against vipsthumbnail: twenty photo-like
// 4000 x 3000 (12-megapixel) JPEGs made at start, thumbnails at 20 % written
// as JPEG. Ours is the window's own batch (decode reduced by the JPEG
// reader where the percentage allows, area averaging to the exact size, one
// picture per core); vipsthumbnail gets the same twenty files in one run.
#include "benchtools.h"
#include "jpeggraphic.h"
#include "thumbbatch.h"

#include <QDir>
#include <QTemporaryDir>
#include <thread>

namespace {
constexpr int PictureCount = 20;

struct Pictures {
    QTemporaryDir dir;
    QStringList files;

    Pictures()
    {
        std::vector<std::thread> makers;
        for (int i = 0; i < PictureCount; ++i)
            files << dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < PictureCount; ++i) {
            makers.emplace_back([this, i] {
                TJpegGraphic jpeg;
                jpeg.Quality = 90;
                static_cast<TDibGraphic&>(jpeg) = PhotoLikePicture(4000, 3000, i);
                jpeg.SaveToFile(files[i]);
            });
        }
        for (std::thread& maker : makers)
            maker.join();
    }
};

Pictures& TestPictures()
{
    static Pictures pictures;
    return pictures;
}

QString FreshFolder(const QString& name)
{
    const QString folder = TestPictures().dir.filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void BM_SaveAll20(benchmark::State& state)
{
    const QStringList& files = TestPictures().files;
    const QString out = FreshFolder(QStringLiteral("ours"));
    for (auto _ : state) {
        std::vector<TThumbJob> jobs;
        for (const QString& file : files) {
            TThumbJob job;
            job.source = file;
            job.targetWithoutExt = out + QStringLiteral("/th20_") + QFileInfo(file).baseName();
            job.saveTypeIndex = 1;
            job.percent = 20;
            jobs.push_back(job);
        }
        TThumbBatch batch;
        TProtectedFiles pictures;
        pictures.AddAll(files);
        batch.Start(std::move(jobs), std::move(pictures));
        batch.Wait();
        for (int i = 0; i < batch.Count(); ++i)
            if (!batch.Result(i).ok)
                state.SkipWithError("a thumbnail failed");
    }
}
BENCHMARK(BM_SaveAll20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Vipsthumbnail20(benchmark::State& state)
{
    const QString out = FreshFolder(QStringLiteral("vips"));
    QStringList arguments { QStringLiteral("-s"), QStringLiteral("800x600"), QStringLiteral("-o"),
        out + QStringLiteral("/th20_%s.jpg") };
    arguments << TestPictures().files;
    for (auto _ : state)
        if (!RunTool(state, QStringLiteral("/usr/bin/vipsthumbnail"), arguments))
            break;
}
BENCHMARK(BM_Vipsthumbnail20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
