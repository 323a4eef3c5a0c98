// Sharpen, quarter turn and halving of a 24-megapixel picture, ours against
// vips and ImageMagick's convert doing the same on the same picture. The
// tools read and write their own uncompressed formats (vips ".v", convert
// ".mpc" to "null:"); the "load only" rows give what that costs them, so a
// tool's time for the operation is its row less its load-only row.
#include "imagetransforms.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

// A photo-like picture: smooth gradients with some noise.
const TDibGraphic& SourcePicture()
{
    static const TDibGraphic picture = [] {
        TDibGraphic pic(Width, Height, 24);
        quint32 state = 12345;
        for (int y = 0; y < Height; ++y) {
            uchar* p = pic.ScanLine(y);
            for (int x = 0; x < Width; ++x, p += 3) {
                state = state * 1664525u + 1013904223u;
                const int noise = int(state >> 28) - 8;
                p[0] = uchar(std::clamp((x * 255 / Width) + noise, 0, 255));
                p[1] = uchar(std::clamp((y * 255 / Height) + noise, 0, 255));
                p[2] = uchar(std::clamp(((x + y) * 255 / (Width + Height)) + noise, 0, 255));
            }
        }
        return pic;
    }();
    return picture;
}

void BM_Sharpen(benchmark::State& state)
{
    TDibGraphic pic = SourcePicture();
    pic.Bits(); // own copy, so the loop measures the transform only
    for (auto _ : state)
        SharpenPicture(pic);
}

void BM_Rotate90(benchmark::State& state)
{
    for (auto _ : state) {
        TDibGraphic pic = SourcePicture();
        RotatePicture(pic, 90);
        benchmark::DoNotOptimize(pic.ConstBits());
    }
}

void BM_ResizeHalf(benchmark::State& state)
{
    for (auto _ : state) {
        TDibGraphic pic = SourcePicture();
        ResizePicture(pic, Width / 2, Height / 2);
        benchmark::DoNotOptimize(pic.ConstBits());
    }
}

// The picture in each tool's own format, written once.
struct ToolFiles {
    QTemporaryDir dir;
    QString vips, convert, vipsPicture, convertPicture, mask;
};

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

const ToolFiles& Tools()
{
    static ToolFiles* tools = [] {
        auto* t = new ToolFiles;
        t->vips = QStandardPaths::findExecutable("vips");
        // /usr/bin first: the real convert, not a wrapper earlier on the path.
        t->convert = QStandardPaths::findExecutable("convert", { "/usr/bin" });
        if (t->convert.isEmpty())
            t->convert = QStandardPaths::findExecutable("convert");
        const QString ppm = t->dir.filePath("picture.ppm");
        QFile file(ppm);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray("P6\n") + QByteArray::number(Width) + ' ' + QByteArray::number(Height) + "\n255\n");
            const TDibGraphic& pic = SourcePicture();
            QByteArray row(Width * 3, '\0');
            for (int y = 0; y < Height; ++y) {
                const uchar* p = pic.ConstScanLine(y);
                for (int x = 0; x < Width; ++x) {
                    row[x * 3] = char(p[x * 3 + 2]);
                    row[x * 3 + 1] = char(p[x * 3 + 1]);
                    row[x * 3 + 2] = char(p[x * 3]);
                }
                file.write(row);
            }
            file.close();
        }
        t->vipsPicture = t->dir.filePath("picture.v");
        t->convertPicture = t->dir.filePath("picture.mpc");
        t->mask = t->dir.filePath("sharpen.mat");
        QFile mask(t->mask);
        if (mask.open(QIODevice::WriteOnly))
            mask.write("3 3 1 0\n0 -1 0\n-1 5 -1\n0 -1 0\n");
        mask.close();
        if (!t->vips.isEmpty() && !Run(t->vips, { "copy", ppm, t->vipsPicture }))
            t->vips.clear();
        if (!t->convert.isEmpty() && !Run(t->convert, { ppm, t->convertPicture }))
            t->convert.clear();
        return t;
    }();
    return *tools;
}

void RunTool(benchmark::State& state, bool vips, const QStringList& operation)
{
    const ToolFiles& t = Tools();
    const QString program = vips ? t.vips : t.convert;
    if (program.isEmpty()) {
        state.SkipWithError("tool not installed (bench/install-tools)");
        return;
    }
    QStringList arguments;
    if (vips)
        arguments = QStringList { operation.first(), t.vipsPicture, t.dir.filePath("out.v") } + operation.mid(1);
    else
        arguments = QStringList { t.convertPicture } + operation + QStringList { "null:" };
    for (auto _ : state)
        if (!Run(program, arguments)) {
            state.SkipWithError("tool failed");
            return;
        }
}

void BM_VipsLoadOnly(benchmark::State& state)
{
    RunTool(state, true, { "copy" });
}
void BM_VipsSharpen(benchmark::State& state)
{
    RunTool(state, true, { "conv", Tools().mask, "--precision", "integer" });
}
void BM_VipsRotate90(benchmark::State& state)
{
    RunTool(state, true, { "rot", "d90" });
}
void BM_VipsShrinkHalf(benchmark::State& state)
{
    RunTool(state, true, { "shrink", "2", "2" });
}

void BM_ConvertLoadOnly(benchmark::State& state)
{
    RunTool(state, false, {});
}
void BM_ConvertSharpen(benchmark::State& state)
{
    RunTool(state, false, { "-convolve", "0,-1,0,-1,5,-1,0,-1,0" });
}
void BM_ConvertRotate90(benchmark::State& state)
{
    RunTool(state, false, { "-rotate", "90" });
}
void BM_ConvertScaleHalf(benchmark::State& state)
{
    RunTool(state, false, { "-scale", "50%" });
}

} // namespace

BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResizeHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsLoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VipsSharpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VipsRotate90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_VipsShrinkHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ConvertLoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ConvertSharpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ConvertRotate90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ConvertScaleHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
