// The warp and the panorama stitch against a plain copy of the bytes they
// write, which is their floor: both are row-copy work.
#include "benchtools.h"
#include "sameround.h"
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

StitchPlan TwelveMegapixelPlan(qint64& bytes)
{
    // The right view 250 view pixels right of the left one and 10 lower,
    // both showing their picture at 320 x 240.
    StitchRefusal refusal;
    const QSize picture(Width, Height);
    const StitchPlan plan
        = PlanStitch({ { QRect(56, 64, 320, 240), picture }, { QRect(306, 74, 320, 240), picture } }, refusal);
    bytes = qint64(plan.width) * plan.height * 4;
    return plan;
}

// Each beside its floor in the same rounds. The warp's floor copies the
// same 2000 rows of 2000 pixels it writes; the stitch's makes a picture of
// the panorama's size and fills it with copied 32-bit rows.
void BM_WarpAgainstFloor(benchmark::State& state)
{
    TWarpEngine engine;
    engine.Load(PhotoLikePicture(Width, Height).ConvertedTo32());
    std::vector<quint32> source(size_t(Width) * Height, 0x00808080u);
    std::vector<quint32> target(size_t(Width) * Height);
    bench::SameRound()
        .Side("warp",
            [&] {
                engine.ApplyWarp(WarpStart, WarpEnd);
                benchmark::DoNotOptimize(engine.WarpPixels());
                return true;
            })
        .Side("floor",
            [&] {
                for (int y = 0; y < 2000; ++y)
                    std::memcpy(target.data() + size_t(y + 900) * Width + 1300,
                        source.data() + size_t(y + 900) * Width + 1300, 2000 * 4);
                benchmark::DoNotOptimize(target.data());
                return true;
            })
        .Ratio("warp/floor", "warp", "", "floor")
        .Run(state);
}
BENCHMARK(BM_WarpAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

void BM_StitchAgainstFloor(benchmark::State& state)
{
    const TDibGraphic left = PhotoLikePicture(Width, Height, 1);
    const TDibGraphic right = PhotoLikePicture(Width, Height, 2);
    qint64 bytes = 0;
    const StitchPlan plan = TwelveMegapixelPlan(bytes);
    const TDibGraphic source = PhotoLikePicture(plan.width, plan.height).ConvertedTo32();
    bench::SameRound()
        .Side("stitch",
            [&] {
                TDibGraphic panorama = StitchPictures(left, right, plan);
                benchmark::DoNotOptimize(panorama.ConstBits());
                return !panorama.IsEmpty();
            })
        .Side("floor",
            [&] {
                TDibGraphic copy;
                copy.NewImageForOverwrite(plan.width, plan.height, 32);
                for (int y = 0; y < plan.height; ++y)
                    std::memcpy(copy.ScanLine(y), source.ConstScanLine(y), size_t(plan.width) * 4);
                benchmark::DoNotOptimize(copy.ConstBits());
                return true;
            })
        .Ratio("stitch/floor", "stitch", "", "floor")
        .Run(state);
}
BENCHMARK(BM_StitchAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
} // namespace

BENCHMARK_MAIN();
