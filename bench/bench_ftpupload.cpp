// Uploads over FTP to pyftpdlib on loopback: our client (one connection,
// one worker thread) against libcurl in this process uploading the same
// files to the same server over one kept connection with the same passive
// settings, in the same rounds; the large file also against the curl command
// line less its start-up. All include the login.
#include "ftpclient.h"
#include "ftptestpeers.h"
#include "sameround.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>

namespace {

const QString User = "bench";
const QString Password = "bench-pw";

struct Peers {
    QTemporaryDir root;
    std::unique_ptr<FtpTestServer> server;
    QStringList smallFiles; // 200 x 1 MB
    QString bigFile;        // 200 MB
    QString netrc;

    Peers()
    {
        server = std::make_unique<FtpTestServer>(root.filePath("home"), User, Password);
        QDir().mkpath(root.filePath("local"));
        QByteArray megabyte(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < megabyte.size(); ++i)
            megabyte[i] = char(i * 131 + (i >> 9));
        for (int i = 0; i < 200; ++i) {
            const QString path = root.filePath(QString("local/pic%1.jpg").arg(i, 3, 10, QChar('0')));
            WriteWholeFile(path, megabyte);
            smallFiles << path;
        }
        bigFile = root.filePath("local/film.mpg");
        QFile big(bigFile);
        big.open(QIODevice::WriteOnly);
        for (int i = 0; i < 200; ++i)
            big.write(megabyte);
        netrc = root.filePath("netrc");
        WriteWholeFile(netrc, QString("machine 127.0.0.1 login %1 password %2\n").arg(User, Password).toUtf8());
        QFile::setPermissions(netrc, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString target(const QString& name) const
    {
        QDir(server->home() + "/" + name).removeRecursively();
        QDir().mkpath(server->home() + "/" + name);
        return name;
    }
};

Peers& Shared()
{
    static Peers peers;
    return peers;
}

// Our client: connect, change into the folder, upload each file, quit.
bool UploadWithClient(const QString& folder, const QStringList& files)
{
    FtpClient client;
    QEventLoop loop;
    bool ok = true;
    int left = files.size();
    client.Connect(Shared().server->hostText(), User, Password, [&](const FtpResult& r) { ok = ok && r.ok(); });
    client.ChangeFolder(folder, [&](const FtpResult& r) { ok = ok && r.ok(); });
    for (const QString& file : files)
        client.Upload(file, QFileInfo(file).fileName(), [&](const FtpResult& r) {
            ok = ok && r.ok();
            if (--left == 0)
                loop.quit();
        });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return ok && left == 0;
}

// The curl command line: one process, one connection, every file in one run.
bool UploadWithCurl(const QString& folder, const QStringList& files)
{
    QProcess curl;
    curl.start("/usr/bin/curl", { "-s", "-S", "--netrc-file", Shared().netrc, "-T", "{" + files.join(',') + "}",
                                  QString("ftp://127.0.0.1:%1/%2/").arg(Shared().server->port()).arg(folder) });
    return curl.waitForFinished(600000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// libcurl alone, the floor of our client: one easy handle for every file,
// so the connection and login are kept from file to file, with our client's
// passive settings (EPSV, then PASV to the server's own address), each file
// read by libcurl's own fread. Driven as our client drives it, on a multi
// handle whose wait is capped at 10 ms: libcurl 7.88's own wait (the curl
// program's) does not watch a passive data connection being set up and can
// sleep up to a second before a STOR.
bool UploadWithLibcurl(const QString& folder, const QStringList& files)
{
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    bool ok = curl && multi;
    if (ok) {
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERNAME, User.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, Password.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    }
    for (const QString& path : files) {
        if (!ok)
            break;
        FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!file) {
            ok = false;
            break;
        }
        const QByteArray url = QString("ftp://127.0.0.1:%1/%2/%3")
                                   .arg(Shared().server->port())
                                   .arg(folder, QFileInfo(path).fileName())
                                   .toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(QFileInfo(path).size()));
        curl_multi_add_handle(multi, curl);
        int running = 1;
        while (running && ok) {
            ok = curl_multi_perform(multi, &running) == CURLM_OK;
            if (ok && running)
                ok = curl_multi_poll(multi, nullptr, 0, 10, nullptr) == CURLM_OK;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                ok = ok && message->data.result == CURLE_OK;
        curl_multi_remove_handle(multi, curl);
        std::fclose(file);
    }
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi); // closes the kept connection (QUIT)
    return ok;
}

// Ours, libcurl in this process, and (withCurl) the curl program and its
// start-up (curl fetching file:///dev/null) in the
// same rounds; the server's folders are emptied before each run, untimed.
void Compare(benchmark::State& state, const QStringList& files, qint64 bytes, bool withCurl)
{
    if (!Shared().server->running()) {
        state.SkipWithError("the FTP server did not start");
        return;
    }
    // Before a folder is emptied for the next run, the last run's files are
    // checked: every file there, at its full size.
    bool complete = true;
    auto emptyAfterCheck = [&](const QString& folder) {
        const QString path = Shared().server->home() + "/" + folder;
        if (QDir(path).exists()) {
            qint64 stored = 0;
            for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files))
                stored += file.size();
            complete = complete && stored == bytes;
        }
        Shared().target(folder);
    };
    const QStringList folders = withCurl ? QStringList { "ours", "libcurl", "curl" } : QStringList { "ours", "libcurl" };
    for (const QString& folder : folders)
        QDir(Shared().server->home() + "/" + folder).removeRecursively();
    bench::SameRound round;
    round.Side("ours", [&] { return UploadWithClient("ours", files); }, [&] { emptyAfterCheck("ours"); })
        .Side("libcurl", [&] { return UploadWithLibcurl("libcurl", files); }, [&] { emptyAfterCheck("libcurl"); })
        .Ratio("ours/libcurl", "ours", "", "libcurl");
    if (withCurl)
        round.Side("curl", [&] { return UploadWithCurl("curl", files); }, [&] { emptyAfterCheck("curl"); })
            .Side("curl_start",
                [] { return bench::RunProgram("/usr/bin/curl", { "-s", "-S", "-o", "/dev/null", "file:///dev/null" }); })
            .Difference("curl_op_ms", "curl", "curl_start")
            .Ratio("ours/curl_op", "ours", "", "curl", "curl_start");
    round.WarmUp(false).Run(state);
    for (const QString& folder : folders)
        emptyAfterCheck(folder);
    if (!complete)
        state.SkipWithError("a folder on the server did not hold every file whole");
    state.counters["MB"] = double(bytes >> 20);
}

// Many files: against libcurl alone (the curl program would measure its own
// stalls before each STOR, from under a tenth of a second to many seconds).
void BM_Upload_200x1MB(benchmark::State& state) { Compare(state, Shared().smallFiles, 200LL << 20, false); }
void BM_Upload_1x200MB(benchmark::State& state) { Compare(state, { Shared().bigFile }, 200LL << 20, true); }

} // namespace

BENCHMARK(BM_Upload_200x1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Upload_1x200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
