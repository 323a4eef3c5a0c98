// The memory of a show in the designer: 300 frames filled from a
// 24-megapixel picture (a 6000 x 4000 BMP, 72 MB) and edited, as the user
// builds a show. Each frame keeps a picture
// at the size it shows and its list of edits; the full-size picture is made
// only when a show is built. Reports the process's resident memory.
#include "benchtools.h"
#include "picturefiles.h"
#include "pictureframe.h"
#include "showeditor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {
constexpr int Frames = 300;

// Resident and peak resident memory in MiB, from /proc/self/status.
double StatusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString LargePicture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    if (!SavePictureFile(PhotoLikePicture(6000, 4000), path, 0))
        std::abort();
    return path;
}

void BM_ShowOf300Frames(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString picture = LargePicture(dir);
    const double before = StatusMiB("VmRSS:");
    for (auto _ : state) {
        TShowEditor editor(0, 20, 0);
        for (int i = 0; i < Frames; ++i) {
            editor.NameTrailingFrame(picture);
            TKest* frame = editor.TrailingFrame();
            if (!editor.FillTrailingFrame(picture))
                std::abort();
            frame->Rotate(90);
            frame->ChangeBrightness(3);
        }
        state.counters["resident_MiB"] = StatusMiB("VmRSS:");
        state.counters["added_MiB"] = StatusMiB("VmRSS:") - before;
        state.counters["peak_MiB"] = StatusMiB("VmHWM:");
        state.counters["frames"] = Frames;
    }
}
BENCHMARK(BM_ShowOf300Frames)->Iterations(1)->Unit(benchmark::kSecond);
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
