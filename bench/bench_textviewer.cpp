// The text viewer ("Readme", "Stop press") opening large files: rich text of
// many paragraphs, of many format changes (beside Qt's own plain-text editor
// showing the same words, in the same rounds), and plain text of one long
// line, from the window's show to its first paint; and the refusal of texts
// past the viewer's bounds.
#include "dialogs.h"
#include "sameround.h"
#include "textviewer.h"
#include "viewerfile.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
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

// The viewer from its show to its first paint (and, with toTheEnd, on to
// its last line, which the editor has to lay everything out for); the
// paragraphs it shows.
int showOnce(const QString& name, bool toTheEnd = false)
{
    TFormView view;
    view.Folder = folder().path();
    view.ViewFile = name;
    view.show();
    view.RichEdit1->viewport()->grab();
    if (toTheEnd) {
        view.RichEdit1->moveCursor(QTextCursor::End);
        view.RichEdit1->ensureCursorVisible();
        view.RichEdit1->viewport()->grab();
    }
    return view.RichEdit1->document()->blockCount();
}

void open(benchmark::State& state, const QString& name)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(showOnce(name));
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

// Rich text of alternating bold and plain words, beside Qt's own plain-text
// editor (QPlainTextEdit: a document of the same words, laid out only where
// shown) in the same rounds. Each word ends in a space, so the paragraphs
// (broken at 4,096 characters) split no run. range(0) 4: "bold" and
// "plain", 8 MB, a million runs (the viewer's bound), shown, and then
// scrolled to its end (side viewer_end); 3: "abc", 8 MB, 1.29 million
// runs, refused.
void BM_ViewerRtfFormatRuns(benchmark::State& state)
{
    const bool shown = state.range(0) == 4;
    const QByteArray word(state.range(0), 'x');
    const QByteArray unit = shown ? "{\\b bold }plain " : "{\\b " + word + " }" + word + ' ';
    QByteArray rtf = "{\\rtf1\\ansi ";
    QByteArray words;
    int runs = 0;
    while (rtf.size() + unit.size() < MaxViewerFileBytes && (!shown || runs < MaxViewerFormatRuns)) {
        rtf += unit;
        words += shown ? QByteArray("bold plain ") : word + ' ' + word + ' ';
        runs += 2;
    }
    state.counters["runs"] = runs;
    state.counters["MB"] = rtf.size() / 1e6;
    const QString name = write(QStringLiteral("runs%1.rtf").arg(state.range(0)), rtf + "}");
    const QString plain = BreakLongLines(QString::fromLatin1(words));
    bench::SameRound rounds;
    rounds.Side("viewer", [&] { return (showOnce(name) > 1) == shown; });
    if (shown)
        rounds.Side("viewer_end", [&] { return showOnce(name, true) > 1; });
    rounds
        .Side("qt_plain", [&] {
            QPlainTextEdit edit;
            edit.resize(750, 600);
            edit.show();
            edit.setPlainText(plain);
            edit.viewport()->grab();
            return edit.document()->blockCount() > 1;
        })
        .Ratio("viewer/qt_plain", "viewer", "", "qt_plain")
        .Run(state);
}
BENCHMARK(BM_ViewerRtfFormatRuns)->ArgName("word")->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
