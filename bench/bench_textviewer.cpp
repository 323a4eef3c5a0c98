// The text viewer ("Readme", "Stop press") opening large files: rich text of
// many paragraphs and plain text of one long line, from the window's show
// to its first paint.
#include "textviewer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString write(const QString& name, const QByteArray& bytes)
{
    QFile file(folder().filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return name;
}

void open(benchmark::State& state, const QString& name)
{
    for (auto _ : state) {
        TFormView view;
        view.Folder = folder().path();
        view.ViewFile = name;
        view.show();
        view.RichEdit1->viewport()->grab();
        benchmark::DoNotOptimize(view.RichEdit1->document()->blockCount());
    }
}

// range(0) paragraphs of some 40 characters each.
void BM_ViewerRtfParagraphs(benchmark::State& state)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < state.range(0); ++i)
        rtf += "Paragraph " + QByteArray::number(i) + " of the stop press text.\\par\n";
    open(state, write(QStringLiteral("paragraphs%1.rtf").arg(state.range(0)), rtf + "}"));
}
BENCHMARK(BM_ViewerRtfParagraphs)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plain text of one line just under the viewer's 8 MB bound.
void BM_ViewerOneLongLine(benchmark::State& state)
{
    QByteArray line;
    line.reserve(8'000'000);
    while (line.size() < 8'000'000)
        line += "word ";
    open(state, write(QStringLiteral("oneline.txt"), line));
}
BENCHMARK(BM_ViewerOneLongLine)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
