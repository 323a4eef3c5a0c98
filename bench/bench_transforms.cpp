// Sharpen, quarter turn and halving of a 24-megapixel picture, ours against
// vips and ImageMagick's convert doing the same on the same picture, each
// comparison measured in the same rounds (sameround.h).
//
// The tools run as programs, so each round also runs the tool's load-only
// run (the same command line without the operation) and the operation's
// cost is its run less that one. vips reads a PPM: its loader reads it row
// by row into memory, and every operation then works on that. (From a
// memory-mapped ".v" file its quarter turn reads the mapping column by
// column, and the figure is page faults, not turning.) convert reads its own
// pixel cache (".mpc") and writes to "null:".
//
// Ours works on a warm picture in memory: the sharpen in place; the turn and
// the halving make a new picture, as the program does, so a side making and
// writing a fresh picture of the result's size (the first touch of the
// result's memory) runs in the same round and its time is reported too.
#include "benchtools.h"
#include "imagetransforms.h"
#include "sameround.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <malloc.h>

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;

const TDibGraphic& SourcePicture()
{
    static const TDibGraphic picture = PhotoLikePicture(Width, Height);
    return picture;
}

// The picture in each tool's own format, written once.
struct ToolFiles {
    QTemporaryDir dir;
    QString vips, convert, ppm, mpc, mask, vipsOut;
};

const ToolFiles& Tools()
{
    static ToolFiles* tools = [] {
        auto* t = new ToolFiles;
        t->vips = QStringLiteral("/usr/bin/vips");
        // The real convert, not a wrapper earlier on the path.
        t->convert = QStringLiteral("/usr/bin/convert");
        t->ppm = t->dir.filePath("picture.ppm");
        QFile file(t->ppm);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray("P6\n") + QByteArray::number(Width) + ' ' + QByteArray::number(Height) + "\n255\n");
            const TDibGraphic& pic = SourcePicture();
            QByteArray row(Width * 3, '\0');
            for (int y = 0; y < Height; ++y) {
                const uchar* p = pic.ConstScanLine(y);
                for (int x = 0; x < Width; ++x) { // BGR to RGB
                    row[x * 3] = char(p[x * 3 + 2]);
                    row[x * 3 + 1] = char(p[x * 3 + 1]);
                    row[x * 3 + 2] = char(p[x * 3]);
                }
                file.write(row);
            }
            file.close();
        }
        t->mpc = t->dir.filePath("picture.mpc");
        t->mask = t->dir.filePath("sharpen.mat");
        t->vipsOut = t->dir.filePath("out.v");
        QFile mask(t->mask);
        if (mask.open(QIODevice::WriteOnly))
            mask.write("3 3 1 0\n0 -1 0\n-1 5 -1\n0 -1 0\n");
        mask.close();
        if (!bench::RunProgram(t->convert, { t->ppm, t->mpc }))
            t->convert.clear();
        return t;
    }();
    return *tools;
}

enum class Operation { Sharpen, Rotate90, Halve };
enum class Tool { Vips, Convert };

QStringList VipsArguments(Operation operation, bool oneThread)
{
    const ToolFiles& t = Tools();
    QStringList arguments;
    switch (operation) {
    case Operation::Sharpen:
        arguments = { "conv", t.ppm, t.vipsOut, t.mask, "--precision", "integer" };
        break;
    case Operation::Rotate90:
        arguments = { "rot", t.ppm, t.vipsOut, "d90" };
        break;
    case Operation::Halve:
        arguments = { "shrink", t.ppm, t.vipsOut, "2", "2" };
        break;
    }
    if (oneThread)
        arguments << "--vips-concurrency=1";
    return arguments;
}

QStringList ConvertArguments(Operation operation, bool oneThread)
{
    QStringList arguments;
    if (oneThread)
        arguments << "-limit" << "thread" << "1";
    arguments << Tools().mpc;
    switch (operation) {
    case Operation::Sharpen:
        arguments << "-convolve" << "0,-1,0,-1,5,-1,0,-1,0";
        break;
    case Operation::Rotate90:
        arguments << "-rotate" << "90";
        break;
    case Operation::Halve:
        arguments << "-scale" << "50%";
        break;
    }
    return arguments << "null:";
}

QStringList LoadOnlyArguments(Tool tool, bool oneThread)
{
    const ToolFiles& t = Tools();
    if (tool == Tool::Vips) {
        QStringList arguments { "copy", t.ppm, t.vipsOut };
        if (oneThread)
            arguments << "--vips-concurrency=1";
        return arguments;
    }
    QStringList arguments;
    if (oneThread)
        arguments << "-limit" << "thread" << "1";
    return arguments << t.mpc << "null:";
}

// Our side of an operation, on a warm picture.
std::function<bool()> Ours(Operation operation, TDibGraphic& warm)
{
    switch (operation) {
    case Operation::Sharpen:
        return [&warm] { return SharpenPicture(warm); };
    case Operation::Rotate90:
        return [] {
            TDibGraphic picture = SourcePicture(); // shared, not copied: the turn reads it
            const bool ok = RotatePicture(picture, 90);
            benchmark::DoNotOptimize(picture.ConstBits());
            return ok;
        };
    case Operation::Halve:
        return [] {
            TDibGraphic picture = SourcePicture();
            const bool ok = ResizePicture(picture, Width / 2, Height / 2);
            benchmark::DoNotOptimize(picture.ConstBits());
            return ok;
        };
    }
    return {};
}

// A fresh picture of the result's size, every row written once: the first
// touch of memory that the turn and the halving pay for their result.
std::function<bool()> FreshResult(Operation operation)
{
    const QSize size = operation == Operation::Rotate90 ? QSize(Height, Width)
        : operation == Operation::Halve                 ? QSize(Width / 2, Height / 2)
                                                        : QSize(Width, Height);
    return [size] {
        TDibGraphic picture;
        if (!picture.NewImageForOverwrite(size.width(), size.height(), 24))
            return false;
        for (int y = 0; y < size.height(); ++y)
            std::memset(picture.ScanLine(y), y & 0xFF, size_t(picture.Stride()));
        benchmark::DoNotOptimize(picture.ConstBits());
        return true;
    };
}

// state.range(0): the operation; range(1): 0 vips, 1 convert; range(2): 1
// holds both sides to one core (and asks the tool for one thread).
void BM_Compare(benchmark::State& state)
{
    const auto operation = Operation(state.range(0));
    const auto tool = Tool(state.range(1));
    const bool oneCore = state.range(2) != 0;
    const ToolFiles& t = Tools();
    const QString program = tool == Tool::Vips ? t.vips : t.convert;
    if (program.isEmpty() || !QFile::exists(program)) {
        state.SkipWithError("tool not installed (bench/install-tools)");
        return;
    }
    TDibGraphic warm = SourcePicture();
    warm.Bits(); // its own memory, touched before the rounds
    const QStringList run = tool == Tool::Vips ? VipsArguments(operation, oneCore) : ConvertArguments(operation, oneCore);
    const QStringList loadOnly = LoadOnlyArguments(tool, oneCore);
    auto side = [oneCore](std::function<bool()> work) { return oneCore ? bench::OnOneCore(std::move(work)) : work; };

    bench::SameRound rounds;
    rounds.Side("ours", side(Ours(operation, warm)))
        .Side("tool", side([&] { return bench::RunProgram(program, run); }))
        .Side("tool_load", side([&] { return bench::RunProgram(program, loadOnly); }))
        .Difference("tool_op_ms", "tool", "tool_load")
        .Ratio("ours/tool_op", "ours", "", "tool", "tool_load");
    if (operation != Operation::Sharpen)
        rounds.Side("ours_fresh", side(FreshResult(operation)))
            .Ratio("ours_less_fresh/tool_op", "ours", "ours_fresh", "tool", "tool_load");
    rounds.Run(state);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "op", "convert", "onecore" });
    for (int operation = 0; operation < 3; ++operation)
        for (int tool = 0; tool < 2; ++tool)
            for (int oneCore = 0; oneCore < 2; ++oneCore)
                b->Args({ operation, tool, oneCore });
}

} // namespace

BENCHMARK(BM_Compare)->Apply(Arguments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// The first write to a picture whose pixels another copy shares (an undo
// copy, a preview): the copy made on write, against a fresh picture of the
// same size with every row written, in the same rounds. One thread.
static void BM_WriteToSharedPicture(benchmark::State& state)
{
    TDibGraphic keeper = SourcePicture();
    keeper.Bits();
    bench::SameRound()
        .Side("shared_write",
            [&] {
                TDibGraphic copy = keeper; // shares keeper's pixels
                copy.ScanLine(0)[0] ^= 1; // the copy made on write
                benchmark::DoNotOptimize(copy.ConstBits());
                return !copy.SharesPixelsWith(keeper);
            })
        .Side("fresh", FreshResult(Operation::Sharpen))
        .Ratio("shared_write/fresh", "shared_write", "", "fresh")
        .Run(state);
}
BENCHMARK(BM_WriteToSharedPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char** argv)
{
    // Fixed allocator thresholds: blocks of 8 MB and more are mapped fresh
    // (every picture here), smaller ones stay in the allocator between
    // calls. With glibc's sliding thresholds, whether the sharpen's saved
    // edge rows (2 x 4.6 MB) went back to the kernel after each call
    // changed from run to run, and with it a few thousand page faults.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv); // QProcess wants one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
