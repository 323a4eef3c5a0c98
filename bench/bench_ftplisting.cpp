// The FTP window beside a folder that holds a very long listing: connecting
// (until the folder is listed) and uploading a small web album there, against
// the test's own FTP server on loopback, which lists 288,000 entries (15 MB,
// under the client's cap) or three entries and one with a 10 MB name.
// Reported beside the wall time: the longest the window's thread went without
// answering a 10 ms timer, and the process's peak memory.
#include "albumrecord.h"
#include "ftptestpeers.h"
#include "ftpwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs the event loop until done() holds (or a minute passed), and measures
// the longest gap between the ticks of a 10 ms timer meanwhile.
qint64 RunUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return std::max(longest, clock.elapsed() - last);
}

// A web album of three small files the window may send (it is recorded).
QString SmallAlbum(const QTemporaryDir& root)
{
    const QString web = root.filePath("web");
    QStringList files;
    for (const char* name : { "index.html", "tn_a.jpg", "pictures/a.jpg" }) {
        files << web + "/" + name;
        WriteWholeFile(files.last(), QByteArray(2000, 'x'));
    }
    RecordAlbumFiles(web, "index.html", files);
    const QString project = root.filePath("index.tpr");
    WriteWholeFile(project, ("[HTML]\r\nHtmlname=" + files[0] + "\r\n[ThumbNails]\r\nThumb0=" + files[1]
                                + "\r\n[Pictures]\r\nPicture0=" + files[2] + "\r\n[PicHTML]\r\n")
                                .toUtf8());
    return project;
}

void ListAndUpload(benchmark::State& state, const char* mode, bool upload)
{
    HostileFtpServer server(mode);
    if (!server.running()) {
        state.SkipWithError("the FTP server did not start");
        return;
    }
    QTemporaryDir root;
    const QString project = SmallAlbum(root);
    qint64 longest = 0;
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFtpWindow window;
        window.SetProjectFile(project);
        window.show();
        window.EdHost->setCurrentText(server.hostText());
        window.EdUser->setText("web");
        window.EdPassword->setText("pw");
        const auto connected = [&] { return window.Client().IsConnected() && !window.Client().IsBusy() && window.LV1->topLevelItemCount() > 0; };
        if (upload) {
            window.ActConnect->trigger();
            RunUntil(connected);
        }
        state.ResumeTiming();
        if (upload) {
            window.ActUpload->trigger();
            longest = std::max(longest, RunUntil([&] { return window.TraceLines().contains("3 uploaded, 0 failed") && !window.Client().IsBusy(); }));
        } else {
            window.ActConnect->trigger();
            longest = std::max(longest, RunUntil(connected));
        }
        listed = window.LV1->topLevelItemCount();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(longest);
    state.counters["listed"] = listed;
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ConnectToHugeListing(benchmark::State& state) { ListAndUpload(state, "huge-list", false); }
void BM_UploadBesideHugeListing(benchmark::State& state) { ListAndUpload(state, "huge-list", true); }
void BM_UploadBesideTenMegabyteName(benchmark::State& state) { ListAndUpload(state, "long-line", true); }

} // namespace

BENCHMARK(BM_ConnectToHugeListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UploadBesideHugeListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UploadBesideTenMegabyteName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    // The list of the albums built and the saved site go to folders of
    // their own, not the user's.
    QTemporaryDir data;
    QTemporaryDir settings;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
