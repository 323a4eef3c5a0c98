/*
 * Wraps libjpeg so it can read from a QIODevice and write into a growing malloc'd block, keeping
 * every libjpeg call in plain C functions. Each public function sets its own setjmp, because
 * errorExit longjmps and a jmp_buf stays valid only while the function that set it is running.
 * Decoding runs JpegReadHeader, then JpegPrepareOutput, then JpegReadPixels on one JpegDecodeJob,
 * and JpegEndDecode releases it. Encoding is JpegEncode followed by JpegEndEncode. emitMessage
 * turns truncation warnings into the dataMissing flag, and that flag makes the read functions
 * return 0.
 */
#include "jpegframes.h"

#include "dibgraphic.h"

#include <cstdlib>
#include <jerror.h>

namespace {

void errorExit(j_common_ptr info)
{
    // The cast holds because pub is the first member of JpegErrorSink and info->err points at it.
    JpegErrorSink* sink = reinterpret_cast<JpegErrorSink*>(info->err);
    (*info->err->format_message)(info, sink->message);
    // The message is formatted into the sink before the jump, so the caller can still read it
    // afterwards.
    longjmp(sink->jump, 1);
}

void emitMessage(j_common_ptr info, int level)
{
    // libjpeg passes -1 for warnings and 0 or more for trace levels, so only warnings get past
    // this test.
    if (level >= 0)
        return; // trace output
    JpegErrorSink* sink = reinterpret_cast<JpegErrorSink*>(info->err);
    const int code = info->err->msg_code;
    // Only these two warnings mean the data ran out or was cut by a marker. Other warnings are
    // counted but do not fail the read.
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        sink->dataMissing = 1;
        (*info->err->format_message)(info, sink->message);
    }
    info->err->num_warnings++;
}

// Discards libjpeg's text output, which the default handler would print to stderr.
void outputMessage(j_common_ptr) { }

void initSink(JpegErrorSink* sink)
{
    jpeg_std_error(&sink->pub);
    sink->pub.error_exit = errorExit;
    sink->pub.emit_message = emitMessage;
    sink->pub.output_message = outputMessage;
    sink->message[0] = '\0';
    sink->dataMissing = 0;
}

void initSource(j_decompress_ptr) { }

boolean fillInput(j_decompress_ptr info)
{
    JpegDeviceSource* src = reinterpret_cast<JpegDeviceSource*>(info->src);
    const qint64 got = src->device->read(reinterpret_cast<char*>(src->buffer), sizeof src->buffer);
    // A read error (-1) is treated the same as end of data.
    if (got <= 0) {
        // Hand libjpeg an end marker so it stops; the warning marks the
        // picture as incomplete.
        WARNMS(info, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.next_input_byte = src->buffer;
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = size_t(got);
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    JpegDeviceSource* src = reinterpret_cast<JpegDeviceSource*>(info->src);
    if (count <= 0)
        return;
    // A skip inside the buffer just advances the pointer: count 100 with 300 buffered leaves 200.
    if (size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= size_t(count);
        return;
    }
    // Otherwise the buffer is used up and the remainder is skipped on the device, so the next
    // fillInput reads from past the skipped span.
    const qint64 rest = count - qint64(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    src->device->skip(rest); // a short skip shows up as the end of data
}

void termSource(j_decompress_ptr) { }

// Adobe writes CMYK inverted (0 = full ink); plain CMYK files do not.
void cmykToBgr(const uchar* cmyk, uchar* bgr, int width, int inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Output is in B,G,R order. Each channel is the ink's complement scaled by black's
        // complement and rounded: y=255, k=128 gives (32640+127)/255 = 128.
        bgr[0] = uchar((y * k + 127) / 255);
        bgr[1] = uchar((m * k + 127) / 255);
        bgr[2] = uchar((c * k + 127) / 255);
    }
}

// The compressed bytes collect in one growing malloc'd block that the job
// always points at, so the caller can free it whatever happened.
void initDestination(j_compress_ptr info)
{
    JpegEncodeJob* job = reinterpret_cast<JpegEncodeJob*>(info);
    job->outputCapacity = 65536;
    job->output = static_cast<unsigned char*>(malloc(job->outputCapacity));
    if (!job->output)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    job->outputSize = 0;
    job->destination.next_output_byte = job->output;
    job->destination.free_in_buffer = job->outputCapacity;
}

boolean emptyDestination(j_compress_ptr info)
{
    JpegEncodeJob* job = reinterpret_cast<JpegEncodeJob*>(info);
    // libjpeg calls this only when the buffer is full, so writing resumes at the old capacity:
    // 65536 grows to 131072, with 65536 bytes free from offset 65536.
    const size_t grown = job->outputCapacity * 2;
    unsigned char* bigger = static_cast<unsigned char*>(realloc(job->output, grown));
    if (!bigger)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    job->output = bigger;
    job->destination.next_output_byte = bigger + job->outputCapacity;
    job->destination.free_in_buffer = grown - job->outputCapacity;
    job->outputCapacity = grown;
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    JpegEncodeJob* job = reinterpret_cast<JpegEncodeJob*>(info);
    job->outputSize = job->outputCapacity - job->destination.free_in_buffer;
}

} // namespace

int JpegReadHeader(JpegDecodeJob* job, QIODevice* device)
{
    initSink(&job->error);
    job->info.err = &job->error.pub;
    // Returns 0 when any libjpeg call below hits a fatal error. The text is then in
    // job->error.message.
    if (setjmp(job->error.jump))
        return 0;
    jpeg_create_decompress(&job->info);
    // Set only after creation succeeds, so JpegEndDecode destroys only a decompressor that exists.
    job->created = 1;
    job->source.device = device;
    job->source.pub.init_source = initSource;
    job->source.pub.fill_input_buffer = fillInput;
    job->source.pub.skip_input_data = skipInput;
    job->source.pub.resync_to_restart = jpeg_resync_to_restart;
    job->source.pub.term_source = termSource;
    job->source.pub.bytes_in_buffer = 0;
    job->source.pub.next_input_byte = nullptr;
    job->info.src = &job->source.pub;
    jpeg_read_header(&job->info, TRUE);
    // A header that ran past the end of the data also returns 0, through the dataMissing flag.
    return !job->error.dataMissing;
}

int JpegPrepareOutput(JpegDecodeJob* job, int denominator)
{
    // A fresh jump point is needed here, because the one set in JpegReadHeader ended when that
    // function returned.
    if (setjmp(job->error.jump))
        return 0;
    j_decompress_ptr info = &job->info;
    // Grey stays one channel, and CMYK and YCCK come out as CMYK for cmykToBgr. Every other space
    // is decoded straight into the B,G,R order of 24 bpp rows.
    switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
        info->out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info->out_color_space = JCS_CMYK;
        break;
    default:
        info->out_color_space = JCS_EXT_BGR;
    }
    info->scale_num = 1;
    // With denominator 4, a 4000 x 3000 picture decodes as 1000 x 750.
    info->scale_denom = denominator;
    jpeg_calc_output_dimensions(info);
    return 1;
}

int JpegReadPixels(JpegDecodeJob* job, uchar* firstRow, qsizetype stride, uchar* cmykRow)
{
    if (setjmp(job->error.jump))
        return 0;
    j_decompress_ptr info = &job->info;
    jpeg_start_decompress(info);
    const int cmyk = info->out_color_space == JCS_CMYK;
    const int inverted = info->saw_Adobe_marker;
    const int width = int(info->output_width);
    JSAMPROW rows[16];
    while (info->output_scanline < info->output_height) {
        const JDIMENSION y = info->output_scanline;
        // CMYK rows go one at a time through the 4-byte scratch row, because a picture row holds
        // only 3 bytes per pixel.
        if (cmyk) {
            rows[0] = cmykRow;
            if (jpeg_read_scanlines(info, rows, 1) != 1)
                break;
            cmykToBgr(cmykRow, firstRow + qsizetype(y) * stride, width, inverted);
            continue;
        }
        // Other rows are decoded straight into the picture, at most 16 per call. With 40 rows that
        // is rows 0-15, then 16-31, then 32-39.
        JDIMENSION count = info->output_height - y;
        if (count > 16)
            count = 16;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = firstRow + qsizetype(y + i) * stride;
        // A zero result stops the loop, and the completeness check below then reports missing
        // data.
        if (jpeg_read_scanlines(info, rows, count) == 0)
            break;
    }
    const int complete = info->output_scanline == info->output_height;
    // Trailing bytes after the last row are not needed; a file that ends
    // right after its pixels is complete.
    jpeg_abort_decompress(info);
    if (!complete)
        job->error.dataMissing = 1;
    return !job->error.dataMissing;
}

void JpegEndDecode(JpegDecodeJob* job)
{
    if (job->created)
        jpeg_destroy_decompress(&job->info);
    job->created = 0;
}

int JpegEncode(JpegEncodeJob* job)
{
    initSink(&job->error);
    job->info.err = &job->error.pub;
    // Errors longjmp back here. output may already hold a block, which the caller frees.
    if (setjmp(job->error.jump))
        return 0;
    j_compress_ptr info = &job->info;
    jpeg_create_compress(info);
    job->created = 1;
    job->destination.init_destination = initDestination;
    job->destination.empty_output_buffer = emptyDestination;
    job->destination.term_destination = termDestination;
    info->dest = &job->destination;
    info->image_width = JDIMENSION(job->width);
    info->image_height = JDIMENSION(job->height);
    // 24 bpp rows go to libjpeg unchanged. With BGRX, libjpeg skips the fourth byte of 32 bpp
    // rows.
    if (job->bitCount == 24) {
        info->input_components = 3;
        info->in_color_space = JCS_EXT_BGR;
    } else if (job->bitCount == 32) {
        info->input_components = 4;
        info->in_color_space = JCS_EXT_BGRX;
    } else if (job->greyOutput) {
        info->input_components = 1;
        info->in_color_space = JCS_GRAYSCALE;
    } else {
        info->input_components = 3;
        info->in_color_space = JCS_EXT_BGR;
    }
    // jpeg_set_defaults reads in_color_space, so it must come after the colour space is chosen.
    // The quality call then replaces its tables.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, job->quality, TRUE);
    // Density unit 1 is dots per inch. Unless both values are given, the defaults stay.
    if (job->xDensity > 0 && job->yDensity > 0) {
        info->density_unit = 1;
        info->X_density = UINT16(job->xDensity);
        info->Y_density = UINT16(job->yDensity);
    }
    jpeg_start_compress(info, TRUE);
    const int palette = job->bitCount <= 8;
    JSAMPROW row[1];
    while (info->next_scanline < info->image_height) {
        const uchar* src = job->firstRow + qsizetype(info->next_scanline) * job->stride;
        if (palette) {
            uchar* dst = job->rowBuffer;
            if (job->greyOutput) {
                for (int x = 0; x < job->width; ++x)
                    dst[x] = job->palette[TDibGraphic::IndexAt(src, x, job->bitCount)][0];
            } else {
                for (int x = 0; x < job->width; ++x, dst += 3) {
                    const uchar* bgr = job->palette[TDibGraphic::IndexAt(src, x, job->bitCount)];
                    dst[0] = bgr[0];
                    dst[1] = bgr[1];
                    dst[2] = bgr[2];
                }
            }
            row[0] = job->rowBuffer;
        } else {
            row[0] = const_cast<uchar*>(src);
        }
        jpeg_write_scanlines(info, row, 1);
    }
    // This also runs termDestination, which records outputSize.
    jpeg_finish_compress(info);
    return 1;
}

void JpegEndEncode(JpegEncodeJob* job)
{
    if (job->created)
        jpeg_destroy_compress(&job->info);
    job->created = 0;
}
