// The tone dialogs (tint, brightness, contrast) on a 24-megapixel picture:
// one slider step as the user sees it (values to tables, the screen-sized
// copy mapped, the dialog painted), the whole picture made when the dialog
// ends with OK, opening the dialog, and, for comparison, a step that maps
// the whole picture as the previews once did.
#include "benchtools.h"
#include "toneforms.h"

#include <QApplication>
#include <QImage>
#include <QSignalBlocker>
#include <QSlider>
#include <benchmark/benchmark.h>

namespace {
const QSize DialogSize(1024, 768);
// A full HD screen, whatever screen the benchmark runs on.
const QSize Screen(1920, 1080);

// What the operation hands the dialog: the view's picture at 32 bpp.
const TDibGraphic& photo32()
{
    static const TDibGraphic picture = PhotoLikePicture(6000, 4000).ConvertedTo32();
    return picture;
}

// The dialog as it is shown, with its picture.
template <typename Form> struct OpenDialog {
    Form form;
    QImage screen { DialogSize, QImage::Format_RGB32 };
    OpenDialog()
    {
        form.resize(DialogSize);
        form.show();
        QApplication::processEvents();
        form.StartPicture = photo32();
        form.ScreenPicture = FitWithin(photo32(), Screen);
        form.ShowPreview(form.ScreenPicture);
        form.render(&screen);
    }
};

QSlider* SliderOf(TFormTint& form)
{
    return form.TBRed;
}
QSlider* SliderOf(TFormBrightness& form)
{
    return form.TBBright;
}
QSlider* SliderOf(TFormContrast& form)
{
    return form.TBContrast;
}

// Slider steps between two positions, each made by `step` and painted.
template <typename Form, typename Step> void RunSteps(benchmark::State& state, Step step)
{
    OpenDialog<Form> dialog;
    QSlider* slider = SliderOf(dialog.form);
    int position = 0;
    for (auto _ : state) {
        position = position == -3 ? 3 : -3;
        step(dialog.form, slider, position);
        dialog.form.render(&dialog.screen);
    }
}

// One slider step: the dialog makes its preview.
template <typename Form> void BM_Step(benchmark::State& state)
{
    RunSteps<Form>(state, [](Form&, QSlider* slider, int position) { slider->setValue(position); });
}

// For comparison: a step that maps the whole picture and shows it.
template <typename Form> void BM_WholePictureStep(benchmark::State& state)
{
    RunSteps<Form>(state, [](Form& form, QSlider* slider, int position) {
        const QSignalBlocker quiet(slider);
        slider->setValue(position);
        form.ShowPreview(MapChannels(form.StartPicture, form.Tables()));
    });
}

// OK: the whole picture through the tables of the present values.
template <typename Form> void BM_Ok(benchmark::State& state)
{
    OpenDialog<Form> dialog;
    SliderOf(dialog.form)->setValue(-3);
    for (auto _ : state)
        benchmark::DoNotOptimize(dialog.form.ResultPicture());
}

// Opening: the 32 bpp copy is given; the screen-sized copy is made once.
void BM_OpenScreenCopy(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FitWithin(photo32(), Screen));
}

// Opening on the view's own 24 bpp picture: the screen-sized 32 bpp preview
// made straight from it, as the dialog does now...
const TDibGraphic& photo24()
{
    static const TDibGraphic picture = PhotoLikePicture(6000, 4000);
    return picture;
}
void BM_OpenPreviewFrom24(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FitWithin(photo24(), Screen).ConvertedTo32());
}
// ...and, in the same run, the way it was: a whole 32 bpp copy first.
void BM_OpenPreviewThrough32Copy(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FitWithin(photo24().ConvertedTo32(), Screen));
}

BENCHMARK(BM_Step<TFormTint>)->Name("TintStep")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step<TFormBrightness>)->Name("BrightnessStep")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Step<TFormContrast>)->Name("ContrastStep")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ok<TFormTint>)->Name("TintOk")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ok<TFormBrightness>)->Name("BrightnessOk")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ok<TFormContrast>)->Name("ContrastOk")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenScreenCopy)->Name("OpenScreenCopy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPreviewFrom24)->Name("OpenPreviewFrom24")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPreviewThrough32Copy)->Name("OpenPreviewThrough32Copy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholePictureStep<TFormTint>)->Name("TintWholePictureStep")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
