// Reading and writing our own formats on a 2000 x 1500 photo-sized picture,
// with Qt's BMP reader on the same bytes as the yardstick.
#include "bmpgraphic.h"
#include "metafilegraphic.h"
#include "pcxgraphic.h"
#include "sameround.h"
#include "tgagraphic.h"

#include <QBuffer>
#include <QImageReader>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {
constexpr int Width = 2000;
constexpr int Height = 1500;

const TDibGraphic& Photo()
{
    static const TDibGraphic picture = [] {
        // Built once on first call as a 2000 x 1500, 24-bit picture. For x = 8, y = 16 the three
        // bytes are 2 ^ 2 = 0, 16 / 6 = 2 and 8 / 8 = 1. Every four neighbouring pixels in a row
        // share all three bytes, which gives run-length coders something to find.
        TDibGraphic p(Width, Height, 24);
        for (int y = 0; y < Height; ++y) {
            uchar* row = p.ScanLine(y);
            for (int x = 0; x < Width; ++x) { // smooth areas with some runs, like a scan
                row[3 * x] = uchar((x / 4) ^ (y / 8));
                row[3 * x + 1] = uchar(y / 6);
                row[3 * x + 2] = uchar(x / 8);
            }
        }
        return p;
    }();
    return picture;
}

// Encodes the shared picture once with the format's own writer. The bytes are taken as written,
// without checking what SaveToStream returned.
template <class Graphic> QByteArray Encoded()
{
    Graphic g;
    g.AssignPicture(Photo());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    g.SaveToStream(buffer);
    return buffer.data();
}

template <class Graphic> void Read(benchmark::State& state)
{
    // Encoded outside the timed loop, so only decoding is measured; each round wraps the same
    // bytes in a fresh read-only buffer.
    QByteArray bytes = Encoded<Graphic>();
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Graphic g;
        // A failed load marks the benchmark as skipped, and the loop still runs to its end.
        if (!g.LoadFromStream(buffer))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(g.ConstBits());
    }
    // Throughput counts the decoded picture's bytes, not the file's, so each format is rated on
    // the same pixel volume.
    state.SetBytesProcessed(state.iterations() * Photo().ByteCount());
}

template <class Graphic> void Write(benchmark::State& state)
{
    // The picture is assigned once outside the loop; each round encodes it into a new, empty
    // buffer.
    Graphic g;
    g.AssignPicture(Photo());
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!g.SaveToStream(buffer))
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(buffer.data().constData());
    }
    state.SetBytesProcessed(state.iterations() * Photo().ByteCount());
}

// Our BMP reader and Qt's on the same bytes, in the same rounds.
void BmpReadAgainstQt(benchmark::State& state)
{
    QByteArray bytes = Encoded<TBitmapGraphic>();
    // Both sides decode the same bytes in each round, so the ours/qt ratio compares the two
    // readers under the same machine load.
    bench::SameRound()
        .Side("ours",
            [&] {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                TBitmapGraphic g;
                const bool ok = g.LoadFromStream(buffer);
                benchmark::DoNotOptimize(g.ConstBits());
                return ok;
            })
        .Side("qt",
            [&] {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer, "bmp");
                const QImage image = reader.read();
                benchmark::DoNotOptimize(image.constBits());
                return !image.isNull();
            })
        .Ratio("ours/qt", "ours", "", "qt")
        .Run(state);
}

// Our PCX reader beside a copy of the picture's pixels into a fresh picture
// of the same size (the floor: what a reader of an uncompressed file pays
// for the bytes and the new memory), in the same rounds.
void PcxReadAgainstCopy(benchmark::State& state)
{
    QByteArray bytes = Encoded<TPcxGraphic>();
    bench::SameRound()
        .Side("pcx",
            [&] {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                TPcxGraphic g;
                const bool ok = g.LoadFromStream(buffer);
                benchmark::DoNotOptimize(g.ConstBits());
                return ok;
            })
        .Side("copy_fresh",
            [&] {
                TDibGraphic picture;
                if (!picture.NewImageForOverwrite(Width, Height, 24))
                    return false;
                // Copies the whole pixel block in one go, which relies on the fresh picture having
                // the same size and depth, and so the same byte count, as the photo.
                std::memcpy(picture.Bits(), Photo().ConstBits(), size_t(picture.ByteCount()));
                benchmark::DoNotOptimize(picture.ConstBits());
                return true;
            })
        .Ratio("pcx/copy_fresh", "pcx", "", "copy_fresh")
        .Run(state);
}
} // namespace

// The plain Read and Write runs let the library choose the number of iterations. The side-by-side
// runs are fixed at 50 rounds and timed by the wall clock.
BENCHMARK(Read<TBitmapGraphic>)->Name("BmpRead24")->Unit(benchmark::kMillisecond);
BENCHMARK(BmpReadAgainstQt)->Name("BmpRead24AgainstQt")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(Write<TBitmapGraphic>)->Name("BmpWrite24")->Unit(benchmark::kMillisecond);
BENCHMARK(Read<TPcxGraphic>)->Name("PcxRead24")->Unit(benchmark::kMillisecond);
BENCHMARK(PcxReadAgainstCopy)->Name("PcxRead24AgainstCopy")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(Write<TPcxGraphic>)->Name("PcxWrite24")->Unit(benchmark::kMillisecond);
BENCHMARK(Read<TTgaGraphic>)->Name("TgaRead24")->Unit(benchmark::kMillisecond);
BENCHMARK(Write<TTgaGraphic>)->Name("TgaWrite24")->Unit(benchmark::kMillisecond);
BENCHMARK(Read<TMetaFileGraphic>)->Name("WmfRead24")->Unit(benchmark::kMillisecond);
BENCHMARK(Write<TMetaFileGraphic>)->Name("WmfWrite24")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
