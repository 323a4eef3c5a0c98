// Where the designer's user waits on pictures: opening a show of large JPEGs
// in the show editor until every frame has its picture (beside a djpeg loop
// in the same rounds), a large uncompressed BMP, TGA, PCX and TIFF and a
// BMP's thumbnail, each beside a plain read of its file.
#include "benchtools.h"
#include "editrecord.h"
#include "jpeggraphic.h"
#include "picturefiles.h"
#include "sameround.h"
#include "showeditor.h"
#include "shownpictures.h"
#include "thumbnailpicture.h"
#include "tiffgraphic.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// MORVELL_BENCH_PICTURES copies (default 100) of one 6000 x 4000 JPEG.
int ShowPictures()
{
    const int wanted = qEnvironmentVariableIntValue("MORVELL_BENCH_PICTURES");
    return wanted > 0 ? wanted : 100;
}

// Our writer's uncompressed 24-bit TGA turned into type 10: run-length
// packets of up to 128 pixels over the pixels in file order.
bool WriteRunLengthTga(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray file = in.readAll();
    QByteArray header = file.left(18);
    header[2] = 10;
    const int w = quint8(file[12]) | quint8(file[13]) << 8;
    const int h = quint8(file[14]) | quint8(file[15]) << 8;
    const qsizetype n = qsizetype(w) * h;
    const char* px = file.constData() + 18;
    auto same = [&](qsizetype a, qsizetype b) { return std::memcmp(px + 3 * a, px + 3 * b, 3) == 0; };
    QByteArray out = header;
    out.reserve(file.size() + file.size() / 64);
    for (qsizetype i = 0; i < n;) {
        int run = 1;
        while (i + run < n && run < 128 && same(i, i + run))
            ++run;
        if (run > 1) {
            out.append(char(0x80 | (run - 1))).append(px + 3 * i, 3);
            i += run;
            continue;
        }
        int literal = 1;
        while (i + literal < n && literal < 128 && !(i + literal + 1 < n && same(i + literal, i + literal + 1)))
            ++literal;
        out.append(char(literal - 1)).append(px + 3 * i, 3 * literal);
        i += literal;
    }
    QFile target(to);
    return target.open(QIODevice::WriteOnly) && target.write(out) == out.size();
}

struct Fixture {
    QTemporaryDir dir;
    QStringList jpegs;
    QString tinyJpeg;
    QString bmp;
    QString tga;
    QString tgaRle;
    QString pcx;
    QString tiff;
    QString show; // a show file of the JPEGs, one frame each
};

const Fixture& Files()
{
    static std::unique_ptr<Fixture> files; // destroyed at exit, with its folder
    if (!files) {
        files = std::make_unique<Fixture>();
        const QString first = files->dir.filePath(QStringLiteral("show000.jpg"));
        TJpegGraphic jpeg;
        jpeg.AssignPicture(PhotoLikePicture(6000, 4000));
        if (!jpeg.SaveToFile(first))
            std::abort();
        files->jpegs.append(first);
        for (int i = 1; i < ShowPictures(); ++i) {
            files->jpegs.append(files->dir.filePath(QStringLiteral("show%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
            if (!QFile::copy(first, files->jpegs.last()))
                std::abort();
        }
        files->show = files->dir.filePath(QStringLiteral("show.ssh"));
        QByteArray sections;
        for (const QString& path : files->jpegs)
            sections += "[" + QFileInfo(path).fileName().toUtf8() + "]\r\nSourcePic=" + path.toUtf8()
                + "\r\nTransition=0\r\nTransition speed=20\r\n";
        QFile show(files->show);
        if (!show.open(QIODevice::WriteOnly) || show.write(sections) != sections.size())
            std::abort();
        show.close();
        files->tinyJpeg = files->dir.filePath(QStringLiteral("tiny.jpg"));
        jpeg.AssignPicture(PhotoLikePicture(8, 8));
        if (!jpeg.SaveToFile(files->tinyJpeg))
            std::abort();
        files->bmp = files->dir.filePath(QStringLiteral("big.bmp"));
        const TDibGraphic big = PhotoLikePicture(6000, 4000);
        if (!SavePictureFile(big, files->bmp, 0))
            std::abort();
        files->tga = files->dir.filePath(QStringLiteral("big.tga"));
        files->pcx = files->dir.filePath(QStringLiteral("big.pcx"));
        files->tiff = files->dir.filePath(QStringLiteral("big.tif"));
        TTiffGraphic tiff; // uncompressed, in the writer's usual strips
        tiff.Compression = TTiffCompression::None;
        tiff.AssignPicture(big);
        if (!SavePictureFile(big, files->tga, 6) || !SavePictureFile(big, files->pcx, 4)
            || !tiff.SaveToFile(files->tiff))
            std::abort();
        files->tgaRle = files->dir.filePath(QStringLiteral("big-rle.tga"));
        if (!WriteRunLengthTga(files->tga, files->tgaRle))
            std::abort();
    }
    return *files;
}

// Every picture asked for at once from a TShownPictureLoader on the frames'
// pool and taken on this thread's event loop as each is ready.
bool LoadDelivered(const QStringList& paths)
{
    QObject receiver;
    QEventLoop loop;
    int delivered = 0;
    bool ok = true;
    TShownPictureLoader loader(&receiver, [&](TShownPictureLoader::Result& result) {
        ok = ok && result.Loaded;
        benchmark::DoNotOptimize(result.Picture.ConstBits());
        if (++delivered == paths.size())
            loop.quit();
    });
    for (const QString& path : paths)
        loader.Request(path, {});
    loop.exec();
    return ok;
}

// The same pictures by LoadShownPicture, one after another on this thread.
bool LoadOneAfterAnother(const QStringList& paths)
{
    for (const QString& path : paths) {
        TDibGraphic picture;
        if (!LoadShownPicture(path, picture))
            return false;
        benchmark::DoNotOptimize(picture.ConstBits());
    }
    return true;
}

// `djpeg -scale 1/8` once per file, one process after another; with `only`,
// that file as many times (the 8 x 8 JPEG: djpeg's start-up).
bool DjpegLoop(const QStringList& paths, const QString& only)
{
    for (const QString& path : paths)
        if (!bench::RunProgram(QStringLiteral("/usr/bin/djpeg"),
                { QStringLiteral("-scale"), QStringLiteral("1/8"), QStringLiteral("-outfile"),
                    QStringLiteral("/dev/null"), only.isEmpty() ? path : only }))
            return false;
    return true;
}
} // namespace

// Opening a show of the N JPEGs in the show editor, timed until every frame
// has its picture, beside the plain loader on the same pool, the loader's
// decode on one thread held to one core, and `djpeg -scale 1/8` over the same
// files less its start-up, all in the same rounds.
static void BM_OpenShow(benchmark::State& state)
{
    const Fixture& files = Files();
    std::unique_ptr<TShowEditor> editor;
    bench::SameRound()
        .Side(
            "editor",
            [&] {
                if (!editor->LoadShow(files.show))
                    return false;
                while (editor->PendingPictures() > 0)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                return editor->FrameCount() == int(files.jpegs.size()) + 1;
            },
            [&] {
                // A new editor on screen, the last one gone, untimed.
                editor.reset();
                editor = std::make_unique<TShowEditor>(0, 20, 0);
                editor->show();
                QCoreApplication::processEvents();
            })
        .Side("loader", [&] { return LoadDelivered(files.jpegs); })
        .Side("ours_1t", bench::OnOneCore([&] { return LoadOneAfterAnother(files.jpegs); }))
        .Side("djpeg", [&] { return DjpegLoop(files.jpegs, {}); })
        .Side("djpeg_start", [&] { return DjpegLoop(files.jpegs, files.tinyJpeg); })
        .Difference("djpeg_op_ms", "djpeg", "djpeg_start")
        .Ratio("editor/djpeg_op", "editor", "", "djpeg", "djpeg_start")
        .Ratio("loader/djpeg_op", "loader", "", "djpeg", "djpeg_start")
        .Ratio("editor/loader", "editor", "", "loader")
        .Ratio("ours_1t/djpeg_op", "ours_1t", "", "djpeg", "djpeg_start")
        .Run(state);
    state.counters["pictures"] = double(files.jpegs.size());
    state.counters["pool_threads"] = ShownPicturePool()->maxThreadCount();
}
BENCHMARK(BM_OpenShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A 6000 x 4000 24 bpp BMP (72 MB) read by the picture reader.
static void BM_LoadBmp24Megapixel(benchmark::State& state)
{
    const Fixture& files = Files();
    for (auto _ : state) {
        TDibGraphic picture;
        if (!LoadPictureFile(files.bmp, picture))
            std::abort();
        benchmark::DoNotOptimize(picture.ConstBits());
    }
}
BENCHMARK(BM_LoadBmp24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file's bytes read into a fresh buffer of the picture's size,
// touched as a reader's picture is: the floor a reader can reach.
static void BM_PlainReadBmp24Megapixel(benchmark::State& state)
{
    const Fixture& files = Files();
    for (auto _ : state) {
        QFile file(files.bmp);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        TDibGraphic buffer;
        if (!buffer.NewImageForOverwrite(6000, 4000, 24))
            std::abort();
        const qint64 want = std::min<qint64>(file.size(), buffer.ByteCount());
        if (file.read(reinterpret_cast<char*>(buffer.Bits()), want) != want)
            std::abort();
        benchmark::DoNotOptimize(buffer.ConstBits());
    }
}
BENCHMARK(BM_PlainReadBmp24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file's bytes read by one read into fresh memory of the file's size,
// taken as a reader takes a picture's (a 6000-wide 24 bpp picture tall
// enough): the floor a reader of that file can reach.
static bool PlainReadOnce(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const int stride = TDibGraphic::StrideFor(6000, 24);
    TDibGraphic buffer;
    if (!buffer.NewImageForOverwrite(6000, int((size + stride - 1) / stride), 24))
        return false;
    const bool ok = file.read(reinterpret_cast<char*>(buffer.Bits()), size) == size;
    benchmark::DoNotOptimize(buffer.ConstBits());
    return ok;
}

static void PlainRead(benchmark::State& state, const QString& path)
{
    for (auto _ : state)
        if (!PlainReadOnce(path))
            std::abort();
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}

static bool LoadOnce(const QString& path)
{
    TDibGraphic picture;
    const bool loaded = LoadPictureFile(path, picture);
    benchmark::DoNotOptimize(picture.ConstBits());
    return loaded;
}

static void LoadWithReader(benchmark::State& state, const QString& path)
{
    for (auto _ : state)
        if (!LoadOnce(path))
            std::abort();
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}

// The reader against the plain read of the same file in the same rounds
// (file 0: the BMP, with its browser thumbnail as a third side; 1: the
// uncompressed TGA; 2: the run-length TGA; 3: the TIFF). One thread for the
// reads; the thumbnail reduces on the scaler's band threads.
static void BM_ReaderAgainstPlainRead(benchmark::State& state)
{
    const Fixture& files = Files();
    const QString path = std::array { files.bmp, files.tga, files.tgaRle, files.tiff }[size_t(state.range(0))];
    bench::SameRound round;
    round.Side("reader", [&] { return LoadOnce(path); })
        .Side("plain_read", [&] { return PlainReadOnce(path); })
        .Ratio("reader/plain_read", "reader", "", "plain_read");
    if (state.range(0) == 0)
        round.Side("thumbnail", [&] { return BrowserThumbnailOnce(path); })
            .Ratio("thumbnail/plain_read", "thumbnail", "", "plain_read");
    round.Run(state);
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}
BENCHMARK(BM_ReaderAgainstPlainRead)
    ->ArgName("file")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);

// The same 24 MP picture as an uncompressed TGA (rows read into the
// picture's rows), a run-length TGA and a run-length PCX (decoded through a bounded buffer) and
// an uncompressed TIFF in strips, each beside a plain read of its file.
static void BM_LoadTga24Megapixel(benchmark::State& state)
{
    LoadWithReader(state, Files().tga);
}
BENCHMARK(BM_LoadTga24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();
static void BM_PlainReadTga24Megapixel(benchmark::State& state)
{
    PlainRead(state, Files().tga);
}
BENCHMARK(BM_PlainReadTga24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();
static void BM_LoadTgaRle24Megapixel(benchmark::State& state)
{
    LoadWithReader(state, Files().tgaRle);
}
BENCHMARK(BM_LoadTgaRle24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();
static void BM_PlainReadTgaRle24Megapixel(benchmark::State& state)
{
    PlainRead(state, Files().tgaRle);
}
BENCHMARK(BM_PlainReadTgaRle24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();
// The PCX read and its thumbnail beside a plain read of the file, in the
// same rounds (one thread each, but the thumbnail's reduction, which works
// in bands on the pool as in the browser).
static void BM_Pcx24MegapixelAgainstPlainRead(benchmark::State& state)
{
    const QString path = Files().pcx;
    bench::SameRound()
        .Side("load",
            [&] {
                TDibGraphic picture;
                const bool ok = LoadPictureFile(path, picture);
                benchmark::DoNotOptimize(picture.ConstBits());
                return ok;
            })
        .Side("thumbnail", [&] { return BrowserThumbnailOnce(path); })
        .Side("read_fresh", [&] { return PlainReadOnce(path); })
        .Ratio("load/read_fresh", "load", "", "read_fresh")
        .Ratio("thumbnail/read_fresh", "thumbnail", "", "read_fresh")
        .Run(state);
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}
BENCHMARK(BM_Pcx24MegapixelAgainstPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
static void BM_LoadTiff24Megapixel(benchmark::State& state)
{
    LoadWithReader(state, Files().tiff);
}
BENCHMARK(BM_LoadTiff24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();
static void BM_PlainReadTiff24Megapixel(benchmark::State& state)
{
    PlainRead(state, Files().tiff);
}
BENCHMARK(BM_PlainReadTiff24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The browser's thumbnail of that BMP: read, then reduced to the panel.
static void BM_ThumbnailBmp24Megapixel(benchmark::State& state)
{
    const Fixture& files = Files();
    for (auto _ : state) {
        TDibGraphic thumbnail;
        if (!LoadThumbnailPicture(files.bmp, QSize(276, 228), thumbnail))
            std::abort();
        benchmark::DoNotOptimize(thumbnail.ConstBits());
    }
}
BENCHMARK(BM_ThumbnailBmp24Megapixel)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The editor's settings go to a store of their own, not the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
