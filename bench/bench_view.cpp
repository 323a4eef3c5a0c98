// The picture view's costs on a 24-megapixel picture: fitting it to a view,
// showing a view's worth at 200 percent, zooming the live view and panning.
#include "imagescrollbox.h"
#include "picturescaler.h"
#include "sameround.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {
constexpr int PictureWidth = 6000;
constexpr int PictureHeight = 4000;
const QSize ViewSize(1280, 800);

const TDibGraphic& photo()
{
    static const TDibGraphic picture = [] {
        TDibGraphic p(PictureWidth, PictureHeight, 24);
        for (int y = 0; y < PictureHeight; ++y) {
            uchar* row = p.ScanLine(y);
            for (int x = 0; x < PictureWidth * 3; ++x)
                row[x] = uchar((x * 7 + y * 13) ^ (x >> 5));
        }
        return p;
    }();
    return picture;
}

// The whole picture to 1200 x 800: our area averaging (a job this large is
// split in bands over as many threads as there are cores) against
// QImage::scaled, smooth (Qt spreads it over its thread pool), in the same
// rounds. range(0) = 1 holds both to one core: thread for thread.
void BM_FitToView(benchmark::State& state)
{
    const bool oneCore = state.range(0) != 0;
    const QImage image = photo().ToQImage();
    auto side = [oneCore](std::function<bool()> work) { return oneCore ? bench::OnOneCore(std::move(work)) : work; };
    bench::SameRound()
        .Side("ours",
            side([] {
                const QImage fitted = TPictureScaler(photo(), 1200, 800).ScaleAll();
                return !fitted.isNull();
            }))
        .Side("qt_smooth",
            side([&] { return !image.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull(); }))
        .Ratio("ours/qt_smooth", "ours", "", "qt_smooth")
        .Run(state);
}
BENCHMARK(BM_FitToView)->ArgName("onecore")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_ViewAt200Percent_PictureScaler(benchmark::State& state)
{
    const TPictureScaler scaler(photo(), PictureWidth * 2, PictureHeight * 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(scaler.Scale(QRect(QPoint(5000, 3000), ViewSize)));
}
// The rows below report the process's CPU time over every thread beside the
// wall time: the scaler's bands run on one worker per core.
BENCHMARK(BM_ViewAt200Percent_PictureScaler)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A zoom change on the live view: the cache is rebuilt and the view painted.
void BM_ViewZoomChange(benchmark::State& state)
{
    TImageScrollBox view;
    view.resize(ViewSize);
    view.Graphic() = photo();
    QImage screen(ViewSize, QImage::Format_RGB32);
    double percent = 20;
    for (auto _ : state) {
        percent = percent == 20 ? 21 : 20;
        view.SetZoomPercent(percent);
        view.viewport()->render(&screen);
    }
}
BENCHMARK(BM_ViewZoomChange)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Panning at 50 percent: the view is painted from its cache.
void BM_ViewPan(benchmark::State& state)
{
    TImageScrollBox view;
    view.resize(ViewSize);
    view.Graphic() = photo();
    view.SetZoomPercent(50);
    QImage screen(ViewSize, QImage::Format_RGB32);
    view.viewport()->render(&screen);
    int step = 0;
    for (auto _ : state) {
        view.horizontalScrollBar()->setValue(200 + (step++ % 20) * 10);
        view.viewport()->render(&screen);
    }
}
BENCHMARK(BM_ViewPan)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
