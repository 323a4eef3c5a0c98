// Building a show folder of 12-megapixel JPEG pictures: every picture is
// decoded, made full size and encoded again. Against the same work done by
// djpeg and cjpeg (libjpeg-turbo) run one picture after another.
//
// The picture count is MORVELL_BENCH_PICTURES (default 8); 100 pictures take
// minutes on a loaded machine.
#include "benchtools.h"
#include "jpeggraphic.h"
#include "showfolderwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;

int PictureCount()
{
    const int count = qEnvironmentVariableIntValue("MORVELL_BENCH_PICTURES");
    return count > 0 ? count : 8;
}

// Every picture differs a little, so no cache sees the same bytes twice.
const QStringList& SourcePictures()
{
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList made;
        for (int n = 0; n < PictureCount(); ++n) {
            const TDibGraphic picture = PhotoLikePicture(Width, Height, n);
            TJpegGraphic jpeg;
            jpeg.AssignPicture(picture);
            jpeg.Quality = 90;
            const QString file = dir.filePath(QStringLiteral("source%1.jpg").arg(n));
            jpeg.SaveToFile(file);
            made.append(file);
        }
        return made;
    }();
    return files;
}

std::vector<TSlotToWrite> Frames()
{
    std::vector<TSlotToWrite> frames;
    int n = 0;
    for (const QString& file : SourcePictures()) {
        TSlotToWrite slot;
        slot.Content.Name = QStringLiteral("Picture%1.jpg").arg(n++);
        slot.Content.SourcePath = file;
        slot.Content.Caption = QStringLiteral("Caption");
        slot.HasPicture = true;
        frames.push_back(slot);
    }
    return frames;
}

void BuildShow(benchmark::State& state, int picturesInFlight)
{
    const std::vector<TSlotToWrite> frames = Frames();
    for (auto _ : state) {
        QTemporaryDir out;
        TShowFolderWriter writer(out.path(), TShowFolderWriter::Part::Everything);
        if (picturesInFlight > 0)
            writer.PicturesInFlight = picturesInFlight;
        writer.Write(frames);
    }
    state.counters["pictures"] = double(frames.size());
}

void BuildShowFolder(benchmark::State& state)
{
    BuildShow(state, 0);
}

void BuildShowFolderOnePictureAtATime(benchmark::State& state)
{
    BuildShow(state, 1);
}

// djpeg to a PPM file, then cjpeg at the quality the show writes (75).
void DjpegThenCjpeg(benchmark::State& state)
{
    const QStringList& files = SourcePictures();
    for (auto _ : state) {
        QTemporaryDir out;
        for (const QString& file : files) {
            const QString decoded = out.filePath(QStringLiteral("decoded.ppm"));
            const QString encoded = out.filePath(QFileInfo(file).fileName());
            if (!RunTool(state, QStringLiteral("/usr/bin/djpeg"), { "-outfile", decoded, file })
                || !RunTool(state, QStringLiteral("/usr/bin/cjpeg"),
                    { "-quality", QString::number(TJpegGraphic::DefaultQuality), "-outfile", encoded, decoded }))
                return;
        }
    }
    state.counters["pictures"] = double(files.size());
}

} // namespace

BENCHMARK(BuildShowFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BuildShowFolderOnePictureAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(DjpegThenCjpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QProcess wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
