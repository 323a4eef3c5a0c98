// Save all of the thumbnail window against vipsthumbnail: twenty photo-like
// JPEGs made at start, thumbnails written as JPEG. Ours is the window's own
// batch (decode reduced by the JPEG reader where the percentage allows, area
// averaging to the exact size, one picture per thread); vipsthumbnail gets
// the same twenty files in one run of one process. Each round also runs
// vipsthumbnail on an 8 x 8 JPEG (its start-up), which the ratios subtract.
//
// Two sets: 4000 x 3000 (12 megapixels) at 20 % (800 x 600), and
// 6000 x 4000 (24 megapixels) at 5 % (300 x 200).
#include "benchtools.h"
#include "jpeggraphic.h"
#include "sameround.h"
#include "thumbbatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <thread>

namespace {
constexpr int PictureCount = 20;
const QString Vipsthumbnail = QStringLiteral("/usr/bin/vipsthumbnail");

struct Pictures {
    QTemporaryDir dir;
    QStringList files;
    QString tiny;

    Pictures(int width, int height)
    {
        for (int i = 0; i < PictureCount; ++i)
            files << dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        // As many pictures made at once as there are cores: a 24-megapixel
        // one holds 72 MB while it is encoded.
        const int makers = std::max(1, int(std::thread::hardware_concurrency()));
        for (int first = 0; first < PictureCount; first += makers) {
            std::vector<std::thread> running;
            for (int i = first; i < std::min(PictureCount, first + makers); ++i)
                running.emplace_back([this, i, width, height] {
                    TJpegGraphic jpeg;
                    jpeg.Quality = 90;
                    jpeg.AssignPicture(PhotoLikePicture(width, height, i));
                    jpeg.SaveToFile(files[i]);
                });
            for (std::thread& maker : running)
                maker.join();
        }
        tiny = dir.filePath(QStringLiteral("tiny.jpg"));
        WriteTinyJpeg(tiny);
    }

    QString FreshFolder(const QString& name) const
    {
        const QString folder = dir.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }
};

const Pictures& PicturesOf(int megapixels)
{
    static std::map<int, std::unique_ptr<Pictures>> sets;
    auto& set = sets[megapixels];
    if (!set)
        set = megapixels == 24 ? std::make_unique<Pictures>(6000, 4000) : std::make_unique<Pictures>(4000, 3000);
    return *set;
}

bool SaveAll(const Pictures& pictures, const QString& out, int percent, int threads)
{
    std::vector<TThumbJob> jobs;
    for (const QString& file : pictures.files) {
        TThumbJob job;
        job.source = file;
        job.targetWithoutExt = out + QStringLiteral("/th_") + QFileInfo(file).baseName();
        job.saveTypeIndex = 1;
        job.percent = percent;
        jobs.push_back(job);
    }
    TThumbBatch batch;
    batch.Threads = threads;
    TProtectedFiles protectedFiles;
    protectedFiles.AddAll(pictures.files);
    batch.Start(std::move(jobs), std::move(protectedFiles));
    batch.Wait();
    for (int i = 0; i < batch.Count(); ++i)
        if (!batch.Result(i).ok)
            return false;
    return true;
}

// range(0): megapixels (12 or 24); range(1) = 1: one thread of ours and
// one of vips, both held to one core; 0: ours on every core, vips with its
// default pool (one thread per core).
void BM_SaveAll20(benchmark::State& state)
{
    const int megapixels = int(state.range(0));
    const bool oneCore = state.range(1) != 0;
    const Pictures& pictures = PicturesOf(megapixels);
    const int percent = megapixels == 24 ? 5 : 20;
    const QString box = megapixels == 24 ? QStringLiteral("300x200") : QStringLiteral("800x600");
    const QString ours = pictures.FreshFolder(QStringLiteral("ours"));
    const QString vips = pictures.FreshFolder(QStringLiteral("vips"));
    QStringList options { "-s", box, "-o", vips + QStringLiteral("/th_%s.jpg") };
    if (oneCore)
        options << "--vips-concurrency=1";
    auto side = [oneCore](std::function<bool()> work) { return oneCore ? bench::OnOneCore(std::move(work)) : work; };
    bench::SameRound()
        .Side("ours", side([&] { return SaveAll(pictures, ours, percent, oneCore ? 1 : 0); }))
        .Side("vips", side([&] { return bench::RunProgram(Vipsthumbnail, options + pictures.files); }))
        .Side("vips_start", side([&] { return bench::RunProgram(Vipsthumbnail, options + QStringList { pictures.tiny }); }))
        .Difference("vips_op_ms", "vips", "vips_start")
        .Ratio("ours/vips_op", "ours", "", "vips", "vips_start")
        .Run(state);
}
BENCHMARK(BM_SaveAll20)
    ->ArgNames({ "megapixels", "onecore" })
    ->Args({ 12, 0 })
    ->Args({ 12, 1 })
    ->Args({ 24, 0 })
    ->Args({ 24, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QProcess wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
