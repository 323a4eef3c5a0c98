// The warp and the panorama stitch against a plain copy of the bytes they
// write, which is their floor: both are row-copy work.
#include "benchtools.h"
#include "stitchengine.h"
#include "warpengine.h"

#include <cstring>
#include <vector>

namespace {
constexpr int Width = 4000;
constexpr int Height = 3000;

// A drag of length 500 in the middle of a 4000 x 3000 picture: r = 1000,
// four squares of 1000 x 1000 pixels.
const QPoint WarpStart(2000, 1500);
const QPoint WarpEnd(2300, 1900);

void BM_Warp_R1000(benchmark::State& state)
{
    TWarpEngine engine;
    engine.Load(PhotoLikePicture(Width, Height).ConvertedTo32());
    for (auto _ : state) {
        engine.ApplyWarp(WarpStart, WarpEnd);
        benchmark::DoNotOptimize(engine.WarpPixels());
    }
    state.SetBytesProcessed(state.iterations() * 4 * 1000 * 1000 * 4);
}
BENCHMARK(BM_Warp_R1000)->Unit(benchmark::kMillisecond);

// The floor: the same 2000 rows of 2000 pixels copied row by row.
void BM_Warp_Floor_CopySquares(benchmark::State& state)
{
    std::vector<quint32> source(size_t(Width) * Height, 0x00808080u);
    std::vector<quint32> target(size_t(Width) * Height);
    for (auto _ : state) {
        for (int y = 0; y < 2000; ++y)
            std::memcpy(target.data() + size_t(y + 900) * Width + 1300, source.data() + size_t(y + 900) * Width + 1300,
                2000 * 4);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * 4 * 1000 * 1000 * 4);
}
BENCHMARK(BM_Warp_Floor_CopySquares)->Unit(benchmark::kMillisecond);

StitchPlan TwelveMegapixelPlan(qint64& bytes)
{
    // The right view 250 view pixels right of the left one and 10 lower.
    StitchRefusal refusal;
    const StitchPlan plan = PlanStitch({ QRect(56, 64, 320, 240), QRect(306, 74, 320, 240), 2 }, Height, refusal);
    bytes = qint64(plan.width) * plan.height * 4;
    return plan;
}

void BM_Stitch_TwoTwelveMegapixel(benchmark::State& state)
{
    const TDibGraphic left = PhotoLikePicture(Width, Height, 1);
    const TDibGraphic right = PhotoLikePicture(Width, Height, 2);
    qint64 bytes = 0;
    const StitchPlan plan = TwelveMegapixelPlan(bytes);
    for (auto _ : state) {
        TDibGraphic panorama = StitchPictures(left, right, plan);
        benchmark::DoNotOptimize(panorama.ConstBits());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Stitch_TwoTwelveMegapixel)->Unit(benchmark::kMillisecond);

// The floor: a new picture of the panorama's size, filled row by row with a
// copy of 32-bit rows.
void BM_Stitch_Floor_CopyRows(benchmark::State& state)
{
    qint64 bytes = 0;
    const StitchPlan plan = TwelveMegapixelPlan(bytes);
    const TDibGraphic source = PhotoLikePicture(plan.width, plan.height).ConvertedTo32();
    for (auto _ : state) {
        TDibGraphic copy;
        copy.NewImageForOverwrite(plan.width, plan.height, 32);
        for (int y = 0; y < plan.height; ++y)
            std::memcpy(copy.ScanLine(y), source.ConstScanLine(y), size_t(plan.width) * 4);
        benchmark::DoNotOptimize(copy.ConstBits());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Stitch_Floor_CopyRows)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
