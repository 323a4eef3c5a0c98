// The picture view's costs on a 24-megapixel picture: fitting it to a view,
// showing a view's worth at 200 percent, zooming the live view and panning.
#include "imagescrollbox.h"
#include "picturescaler.h"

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

void BM_FitToView_PictureScaler(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TPictureScaler(photo(), 1200, 800).ScaleAll());
}
BENCHMARK(BM_FitToView_PictureScaler)->Unit(benchmark::kMillisecond);

// Qt's own smooth scaling of the whole picture, for comparison.
void BM_FitToView_QImageSmooth(benchmark::State& state)
{
    const QImage image = photo().ToQImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(image.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_FitToView_QImageSmooth)->Unit(benchmark::kMillisecond);

void BM_ViewAt200Percent_PictureScaler(benchmark::State& state)
{
    const TPictureScaler scaler(photo(), PictureWidth * 2, PictureHeight * 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(scaler.Scale(QRect(QPoint(5000, 3000), ViewSize)));
}
BENCHMARK(BM_ViewAt200Percent_PictureScaler)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ViewZoomChange)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ViewPan)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
