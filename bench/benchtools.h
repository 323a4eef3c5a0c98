#pragma once
// What several benchmarks share: a photo-like test picture and a comparison
// tool run as a program.
#include "dibgraphic.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

// Gradients with grain, so a JPEG of it holds about as much entropy as a
// photo; seeds give pictures that differ a little.
inline TDibGraphic PhotoLikePicture(int width, int height, int seed = 0)
{
    TDibGraphic picture(width, height, 24);
    quint32 state = quint32(seed + 1);
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x, row += 3) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 28) - 8;
            row[0] = uchar(qBound(0, x * 255 / width + grain, 255));
            row[1] = uchar(qBound(0, y * 255 / height + grain + seed, 255));
            row[2] = uchar(qBound(0, ((x / 40 + y / 40) % 2) * 120 + 60 + grain, 255));
        }
    }
    return picture;
}

// Runs a tool by path; a missing tool or a failed run skips the benchmark.
inline bool RunTool(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    if (!QFile::exists(program)) {
        state.SkipWithError("not installed; run bench/install-tools");
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        state.SkipWithError("the program failed");
        return false;
    }
    return true;
}

// An 8 x 8 JPEG: a tool run on it is the tool's start-up, to subtract from
// its runs on the real pictures.
#include "jpeggraphic.h"
inline bool WriteTinyJpeg(const QString& path)
{
    TJpegGraphic jpeg;
    jpeg.AssignPicture(PhotoLikePicture(8, 8));
    return jpeg.SaveToFile(path);
}

// The designer browser's thumbnail of a picture file (276 x 228), as its
// picture pane makes it.
#include "thumbnailpicture.h"
inline bool BrowserThumbnailOnce(const QString& path)
{
    TDibGraphic thumbnail;
    const bool made = LoadThumbnailPicture(path, QSize(276, 228), thumbnail);
    benchmark::DoNotOptimize(thumbnail.ConstBits());
    return made;
}
