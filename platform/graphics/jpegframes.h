#pragma once
// The libjpeg calls of TJpegGraphic, each in a small function that holds only
// plain C data. libjpeg reports a fatal error by calling error_exit, which
// must not return; ours longjmps back into the function that set the jump,
// so no C++ object is ever skipped. Callers check the result, then read the
// message from the error sink.
#include <QIODevice>
#include <QtGlobal>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

struct JpegErrorSink {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set when the data ran out (end of file, or a marker inside the
    // entropy data): libjpeg would fill the rest of the picture with grey.
    int dataMissing;
};

// A source manager that pulls the compressed bytes from a QIODevice.
struct JpegDeviceSource {
    jpeg_source_mgr pub;
    QIODevice* device;
    JOCTET buffer[65536];
};

struct JpegDecodeJob {
    jpeg_decompress_struct info;
    JpegErrorSink error;
    JpegDeviceSource source;
    int created;
};

// Starts a decompressor on the device and reads the header.
int JpegReadHeader(JpegDecodeJob* job, QIODevice* device);
// Chooses the output colour space and the 1/denominator reduction and
// computes the output size (info.output_width/height).
int JpegPrepareOutput(JpegDecodeJob* job, int denominator);
// Decodes every row into the picture rows: 8 bpp for grey, B,G,R otherwise
// (CMYK and YCCK converted through cmykRow, one row of 4-byte pixels).
int JpegReadPixels(JpegDecodeJob* job, uchar* firstRow, qsizetype stride, uchar* cmykRow);
void JpegEndDecode(JpegDecodeJob* job);

struct JpegEncodeJob {
    jpeg_compress_struct info;
    JpegErrorSink error;
    jpeg_destination_mgr destination;
    int created;
    unsigned char* output; // malloc'd; the caller frees it, even after a failure
    size_t outputSize; // bytes written
    size_t outputCapacity;

    const uchar* firstRow;
    qsizetype stride;
    int width;
    int height;
    int bitCount; // 1, 4, 8 (through the palette), 24 or 32
    int greyOutput; // one channel: the palette is a set of greys
    uchar palette[256][3]; // B,G,R of each palette entry (grey in [0])
    uchar* rowBuffer; // one converted row for palette pictures
    int quality;
    int xDensity; // dots per inch, 0 for none
    int yDensity;
};

int JpegEncode(JpegEncodeJob* job);
void JpegEndEncode(JpegEncodeJob* job);
