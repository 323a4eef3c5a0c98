// JPEG decoding and thumbnailing of a 24-megapixel photo-like picture,
// against djpeg (the same libjpeg-turbo) and vipsthumbnail run as programs.
#include "benchtools.h"
#include "jpeggraphic.h"
#include "picturescaler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int ThumbnailSize = 160;

QString samplePicture()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const TDibGraphic picture = PhotoLikePicture(Width, Height);
        TJpegGraphic jpeg;
        jpeg.AssignPicture(picture);
        jpeg.Quality = 90;
        const QString file = dir.filePath("sample-24mp.jpg");
        jpeg.SaveToFile(file);
        return file;
    }();
    return path;
}

void DecodeJpeg24Mp(benchmark::State& state)
{
    const QString file = samplePicture();
    for (auto _ : state) {
        TJpegGraphic jpeg;
        if (!jpeg.LoadFromFile(file))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(jpeg.ConstBits());
    }
}

void DjpegJpeg24Mp(benchmark::State& state)
{
    const QString file = samplePicture();
    for (auto _ : state)
        if (!RunTool(state, QStringLiteral("/usr/bin/djpeg"), { "-outfile", "/dev/null", file }))
            break;
}

// Scaled decoding (1/8 here), then area averaging to the final size, and
// the thumbnail written as JPEG like vipsthumbnail does.
void ThumbnailJpeg24Mp(benchmark::State& state)
{
    const QString file = samplePicture();
    for (auto _ : state) {
        QFile input(file);
        input.open(QIODevice::ReadOnly);
        TJpegGraphic jpeg;
        if (!jpeg.LoadScaled(input, ThumbnailSize, ThumbnailSize))
            state.SkipWithError("decode failed");
        const QSize fitted
            = QSize(jpeg.Width(), jpeg.Height()).scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio);
        const QImage small = TPictureScaler(jpeg.Picture(), fitted.width(), fitted.height()).ScaleAll();
        TJpegGraphic thumbnail;
        thumbnail.AssignPicture(TDibGraphic::FromQImage(small));
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        thumbnail.SaveToStream(output);
        benchmark::DoNotOptimize(output.data().size());
    }
}

void VipsthumbnailJpeg24Mp(benchmark::State& state)
{
    const QString file = samplePicture();
    QTemporaryDir out;
    const QString target = out.filePath("thumb.jpg");
    for (auto _ : state)
        if (!RunTool(state, QStringLiteral("/usr/bin/vipsthumbnail"),
                { file, "-s", QString::number(ThumbnailSize), "-o", target }))
            break;
}

} // namespace

BENCHMARK(DecodeJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DjpegJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThumbnailJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VipsthumbnailJpeg24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QProcess wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
