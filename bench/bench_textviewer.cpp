// The text viewer ("Readme", "Stop press") opening large files: rich text of
// many paragraphs, of many format changes, and plain text of one long line,
// from the window's show to its first paint; and the refusal of a text of
// more paragraphs than the viewer shows.
#include "dialogs.h"
#include "textviewer.h"
#include "viewerfile.h"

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
BENCHMARK(BM_ViewerRtfParagraphs)->Arg(10'000)->Arg(MaxViewerParagraphs)->Unit(benchmark::kMillisecond)->Iterations(3);

// A Stop press of range(0) empty paragraphs: a million (7 MB) is refused.
void BM_ViewerRtfEmptyParagraphs(benchmark::State& state)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < state.range(0); ++i)
        rtf += "\\par\n";
    open(state, write(QStringLiteral("empty%1.rtf").arg(state.range(0)), rtf + "}"));
}
BENCHMARK(BM_ViewerRtfEmptyParagraphs)->Arg(MaxViewerParagraphs - 1)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rich text just under 8 MB that changes format at every other word, in
// paragraphs too long to keep whole.
void BM_ViewerRtfFormatRuns(benchmark::State& state)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    while (rtf.size() < 8'000'000)
        rtf += "{\\b bold} plain ";
    open(state, write(QStringLiteral("runs.rtf"), rtf + "}"));
}
BENCHMARK(BM_ViewerRtfFormatRuns)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    DialogSeam::Enable(); // a refusal's box takes its default answer
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
