// One transition frame of the show player at 1024 x 768 (and the fade also
// at 1920 x 1080): the time to render it from a 24-megapixel picture scaled
// once beforehand, per transition, and in the same rounds a plain QPainter
// draw of a full-frame image: the floor.
#include "fitting.h"
#include "sameround.h"
#include "transitionrenderer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
const QSize Panel(1024, 768);
constexpr int Speed = 20;

// A 6000 x 4000 picture with a gradient, so scaling has real work to do.
QImage sourcePicture(quint32 tint)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | tint | quint32((x / 24) & 0xFF) << 8 | quint32(y / 16 & 0xFF);
    }
    return image;
}

struct Setup {
    QSize panel;
    TransitionScene scene;
    TransitionRenderer renderer;
    explicit Setup(QSize panelSize)
        : panel(panelSize)
    {
        const QRect fitted = FitPicture(6000, 4000, panel.width(), panel.height(), 150);
        scene.image1 = fitted;
        scene.image2 = fitted;
        scene.bevel = fitted.adjusted(-2, -2, 2, 2);
        renderer.SetOldPicture(sourcePicture(0x400000), fitted.size());
        renderer.SetNewPicture(sourcePicture(0x000000), fitted.size());
    }
};

Setup& shared()
{
    static Setup setup(Panel);
    return setup;
}

Setup& fullHd()
{
    static Setup setup(QSize(1920, 1080));
    return setup;
}

// Renders the sequence's frames in turn, one frame per round, and in the
// same rounds the floor: QPainter drawing one full-frame image, no scaling.
void renderFrames(benchmark::State& state, const TransitionSequence& sequence, Setup& setup = shared())
{
    const QSize size = setup.panel;
    QImage panel(size, QImage::Format_RGB32);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(0xFF336699);
    QImage floorPanel(size, QImage::Format_RGB32);
    int index = 0;
    bench::SameRound()
        .Side("frame",
            [&] {
                setup.renderer.Render(sequence.FrameAt(index), size, panel);
                benchmark::DoNotOptimize(panel.constBits());
                index = (index + 1) % sequence.FrameCount();
                return true;
            })
        .Side("floor",
            [&] {
                QPainter painter(&floorPanel);
                painter.drawImage(0, 0, picture);
                painter.end();
                benchmark::DoNotOptimize(floorPanel.constBits());
                return true;
            })
        .Ratio("frame/floor", "frame", "", "floor")
        .Run(state);
    state.counters["frames"] = sequence.FrameCount();
}
} // namespace

static void BM_TransitionFrame(benchmark::State& state)
{
    const TransitionSequence sequence(int(state.range(0)), Speed, shared().scene, true);
    renderFrames(state, sequence);
}
BENCHMARK(BM_TransitionFrame)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(456);

// The fade on a 1920 x 1080 screen.
static void BM_FadeFrameFullHd(benchmark::State& state)
{
    const TransitionSequence sequence(15, Speed, fullHd().scene, true);
    renderFrames(state, sequence, fullHd());
}
BENCHMARK(BM_FadeFrameFullHd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(456);

static void BM_EndShrinkFrame(benchmark::State& state)
{
    renderFrames(state, TransitionSequence::EndShrink(Speed, shared().scene));
}
BENCHMARK(BM_EndShrinkFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(456);

// What the window pays once per picture: the 24-megapixel picture scaled to
// its fitted size.
static void BM_ScalePictureOnce(benchmark::State& state)
{
    const QImage picture = sourcePicture(0);
    const QRect fitted = FitPicture(picture.width(), picture.height(), Panel.width(), Panel.height(), 150);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScaledLayerCopy(picture, fitted.size()));
}
BENCHMARK(BM_ScalePictureOnce)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
