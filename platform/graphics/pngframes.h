#pragma once
// The libpng calls of TPngGraphic, each in a small function that holds only
// plain C data: libpng reports errors by longjmp to the jump buffer these
// functions set, so no C++ object is ever skipped.
#include <QIODevice>
#include <png.h>

struct PngReadJob {
    png_structp png;
    png_infop info;
    QIODevice* device;
    char message[256];
    int truncated;
    // Filled by PngReadHeader.
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth; // in the file
    int colourType; // in the file
    int outBits; // of the picture: 1, 4, 8, 24 or 32
    png_color palette[256];
    int paletteSize;
    double xDpi;
    double yDpi;
};

// Creates the reader, reads the header and sets the transforms.
int PngReadHeader(PngReadJob* job);
// Reads every row (all passes of an interlaced file) into rows[].
int PngReadRows(PngReadJob* job, png_bytep* rows);
void PngEndRead(PngReadJob* job);

struct PngWriteJob {
    png_structp png;
    png_infop info;
    QIODevice* device;
    char message[256];
    int writeFailed;
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
    int sourceBits; // 24 or 32 for B,G,R[,X] rows
    png_color palette[256];
    int paletteSize;
    png_uint_32 xPixelsPerMetre; // 0 for none
    png_uint_32 yPixelsPerMetre;
};

int PngWrite(PngWriteJob* job, png_bytep* rows);
void PngEndWrite(PngWriteJob* job);
