// JPEG decoding and thumbnailing of a 24-megapixel photo-like picture,
// against djpeg (the same libjpeg-turbo) and vipsthumbnail run as programs,
// each measured in the same rounds as the tool's start-up (the tool on an
// 8 x 8 JPEG), which the ratios subtract.
#include "benchtools.h"
#include "jpeggraphic.h"
#include "picturescaler.h"
#include "sameround.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int ThumbnailSize = 160;
const QString Djpeg = QStringLiteral("/usr/bin/djpeg");
const QString Vipsthumbnail = QStringLiteral("/usr/bin/vipsthumbnail");

struct Files {
    QTemporaryDir dir;
    QString picture, tiny, thumbnail;
};

const Files& Samples()
{
    static Files* files = [] {
        auto* f = new Files;
        f->picture = f->dir.filePath("sample-24mp.jpg");
        TJpegGraphic jpeg;
        jpeg.AssignPicture(PhotoLikePicture(Width, Height));
        jpeg.Quality = 90;
        jpeg.SaveToFile(f->picture);
        f->tiny = f->dir.filePath("tiny.jpg");
        WriteTinyJpeg(f->tiny);
        f->thumbnail = f->dir.filePath("thumb.jpg");
        return f;
    }();
    return *files;
}

bool DecodeOurs()
{
    TJpegGraphic jpeg;
    const bool ok = jpeg.LoadFromFile(Samples().picture);
    benchmark::DoNotOptimize(jpeg.ConstBits());
    return ok;
}

// The memory a whole decoded picture takes, made and written once.
bool FreshPicture()
{
    TDibGraphic picture;
    if (!picture.NewImageForOverwrite(Width, Height, 24))
        return false;
    for (int y = 0; y < Height; ++y)
        std::memset(picture.ScanLine(y), y & 0xFF, size_t(picture.Stride()));
    benchmark::DoNotOptimize(picture.ConstBits());
    return true;
}

// One thread each: our reader and djpeg writing to /dev/null.
void BM_DecodeJpeg24Mp(benchmark::State& state)
{
    const Files& f = Samples();
    bench::SameRound()
        .Side("ours", DecodeOurs)
        .Side("ours_fresh", FreshPicture)
        .Side("djpeg", [&] { return bench::RunProgram(Djpeg, { "-outfile", "/dev/null", f.picture }); })
        .Side("djpeg_start", [&] { return bench::RunProgram(Djpeg, { "-outfile", "/dev/null", f.tiny }); })
        .Difference("djpeg_op_ms", "djpeg", "djpeg_start")
        .Ratio("ours/djpeg_op", "ours", "", "djpeg", "djpeg_start")
        .Ratio("ours_less_fresh/djpeg_op", "ours", "ours_fresh", "djpeg", "djpeg_start")
        .Run(state);
}
BENCHMARK(BM_DecodeJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// Scaled decoding (1/8 here), area averaging to the final size, and the
// thumbnail written as JPEG, as vipsthumbnail does.
bool ThumbnailOurs()
{
    QFile input(Samples().picture);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    TJpegGraphic jpeg;
    if (!jpeg.LoadScaled(input, ThumbnailSize, ThumbnailSize))
        return false;
    const QSize fitted = QSize(jpeg.Width(), jpeg.Height()).scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio);
    const QImage small = TPictureScaler(jpeg.Picture(), fitted.width(), fitted.height()).ScaleAll();
    TJpegGraphic thumbnail;
    thumbnail.AssignPicture(TDibGraphic::FromQImage(small));
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    thumbnail.SaveToStream(output);
    benchmark::DoNotOptimize(output.data().size());
    return !output.data().isEmpty();
}

// range(0) = 1: both sides held to one core and vips asked for one thread.
void BM_ThumbnailJpeg24Mp(benchmark::State& state)
{
    const Files& f = Samples();
    const bool oneCore = state.range(0) != 0;
    QStringList tail { "-s", QString::number(ThumbnailSize), "-o", f.thumbnail };
    if (oneCore)
        tail << "--vips-concurrency=1";
    auto side = [oneCore](std::function<bool()> work) { return oneCore ? bench::OnOneCore(std::move(work)) : work; };
    bench::SameRound()
        .Side("ours", side(ThumbnailOurs))
        .Side("vips", side([&] { return bench::RunProgram(Vipsthumbnail, QStringList { f.picture } + tail); }))
        .Side("vips_start", side([&] { return bench::RunProgram(Vipsthumbnail, QStringList { f.tiny } + tail); }))
        .Difference("vips_op_ms", "vips", "vips_start")
        .Ratio("ours/vips_op", "ours", "", "vips", "vips_start")
        .Run(state);
}
BENCHMARK(BM_ThumbnailJpeg24Mp)->ArgName("onecore")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QProcess wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
