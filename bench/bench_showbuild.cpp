// Building a show folder of 12-megapixel JPEG pictures, each with an edit:
// every picture is decoded, made full size and encoded again. Against the same work done by
// djpeg and cjpeg (libjpeg-turbo) run one picture after another, in the same
// rounds as the two programs' start-up (each run on an 8 x 8 picture).
//
// The picture count is MORVELL_BENCH_PICTURES (default 8); 100 pictures take
// minutes on a loaded machine.
#include "benchtools.h"
#include "jpeggraphic.h"
#include "sameround.h"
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
        // A full turn: no pixel changes, but an edit, so the picture is
        // decoded and encoded again as the programs do (a picture without
        // edits is copied byte for byte).
        slot.Content.Edits = { { TEditKind::Rotate, 360 } };
        slot.HasPicture = true;
        frames.push_back(slot);
    }
    return frames;
}

bool BuildShow(const std::vector<TSlotToWrite>& frames, int picturesInFlight)
{
    QTemporaryDir out;
    TShowFolderWriter writer(out.path(), TShowFolderWriter::Part::Everything);
    if (picturesInFlight > 0)
        writer.PicturesInFlight = picturesInFlight;
    writer.Write(frames);
    return QFileInfo::exists(out.filePath(QStringLiteral("rozar.ord")));
}

// Per picture: djpeg to a PPM file, then cjpeg at the quality the show
// writes (75), one program after the other.
bool DjpegThenCjpeg(const QStringList& files)
{
    QTemporaryDir out;
    for (const QString& file : files) {
        const QString decoded = out.filePath(QStringLiteral("decoded.ppm"));
        const QString encoded = out.filePath(QFileInfo(file).fileName());
        if (!bench::RunProgram(QStringLiteral("/usr/bin/djpeg"), { "-outfile", decoded, file })
            || !bench::RunProgram(QStringLiteral("/usr/bin/cjpeg"),
                { "-quality", QString::number(TJpegGraphic::DefaultQuality), "-outfile", encoded, decoded }))
            return false;
    }
    return true;
}

// The two programs' start-up, as many times: each run on an 8 x 8 picture.
const QStringList& TinyPictures()
{
    static QTemporaryDir dir;
    static const QStringList files = [] {
        const QString tiny = dir.filePath(QStringLiteral("tiny.jpg"));
        WriteTinyJpeg(tiny);
        return QStringList(SourcePictures().size(), tiny);
    }();
    return files;
}

// range(0) = 0: the build on its bounded pool (as many pictures at once as
// cores); 1: one picture at a time, and both sides held to one core.
void BM_BuildShowFolder(benchmark::State& state)
{
    const bool oneCore = state.range(0) != 0;
    const std::vector<TSlotToWrite> frames = Frames();
    auto side = [oneCore](std::function<bool()> work) { return oneCore ? bench::OnOneCore(std::move(work)) : work; };
    bench::SameRound()
        .Side("ours", side([&] { return BuildShow(frames, oneCore ? 1 : 0); }))
        .Side("tools", side([] { return DjpegThenCjpeg(SourcePictures()); }))
        .Side("tools_start", side([] { return DjpegThenCjpeg(TinyPictures()); }))
        .Difference("tools_op_ms", "tools", "tools_start")
        .Ratio("ours/tools_op", "ours", "", "tools", "tools_start")
        .WarmUp(false)
        .Run(state);
    state.counters["pictures"] = double(frames.size());
}
BENCHMARK(BM_BuildShowFolder)->ArgName("onecore")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QProcess wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
