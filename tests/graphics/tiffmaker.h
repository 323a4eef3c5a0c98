#pragma once
// Writes TIFF files with libtiff directly, in layouts our writer never
// makes, so the reader is tested on files from another hand.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <tiffio.h>

struct TiffFields {
    int width = 33;
    int height = 21;
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t predictor = 0;
    bool tiled = false; // 16 x 16 tiles
    bool separatePlanes = false;
    int extraSample = -1; // EXTRASAMPLE_* of the last sample, -1 for none
    // Palette entry i of a palette picture, 16 bits a channel.
    std::function<void(int i, uint16_t* rgb)> palette;
    double dpi = 0;
};

// Sample s of pixel (x, y), already in the file's bit depth.
using TiffSampler = std::function<uint32_t(int x, int y, int s)>;

// Writes one page per call of `pages` (each with the same sampler) into
// `path`; returns false when libtiff refused.
bool WriteTiffWithLibtiff(const QString& path, const TiffFields& fields, const TiffSampler& sample, int pages = 1);
