/*
 * Reads and writes PNG through libpng in plain C functions whose state lives entirely in a
 * PngReadJob or PngWriteJob. When libpng fails it longjmps back to a setjmp in the function that
 * made the call, and that function returns 0. Reading takes two calls. PngReadHeader creates the
 * reader, reads the header and sets transforms so rows arrive in the picture's own byte layout;
 * PngReadRows then fills the caller's rows. The error callbacks keep the first message, and the
 * I/O callbacks set the truncated and writeFailed flags the caller words its error from.
 */
#include "pngframes.h"

#include <cstring>

namespace {

// The text is cut to 255 characters and always terminated, because strncpy leaves no terminator on
// a text that long; a null text gives an empty message.
void copyMessage(char* target, const char* text)
{
    std::strncpy(target, text ? text : "", 255);
    target[255] = '\0';
}

void readError(png_structp png, png_const_charp text)
{
    PngReadJob* job = static_cast<PngReadJob*>(png_get_error_ptr(png));
    // Only the first message is kept. png_longjmp does not return: control resumes at the active
    // setjmp with the value 1.
    if (!job->message[0])
        copyMessage(job->message, text);
    png_longjmp(png, 1);
}

void writeError(png_structp png, png_const_charp text)
{
    PngWriteJob* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
    if (!job->message[0])
        copyMessage(job->message, text);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) { }

void readBytes(png_structp png, png_bytep data, size_t length)
{
    PngReadJob* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    const qint64 got = job->device->read(reinterpret_cast<char*>(data), qint64(length));
    // A short read counts as truncation whether the data ended or the device failed; png_error
    // then jumps away and never returns here.
    if (got != qint64(length)) {
        job->truncated = 1;
        png_error(png, "the file ends early");
    }
}

void writeBytes(png_structp png, png_bytep data, size_t length)
{
    PngWriteJob* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    // A short write sets writeFailed, so the caller can report the device's own error text instead
    // of this message.
    if (job->device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
        job->writeFailed = 1;
        png_error(png, "cannot write the file");
    }
}

void flushBytes(png_structp) { }

} // namespace

int PngReadHeader(PngReadJob* job)
{
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, readError, ignoreWarning);
    if (!job->png)
        return 0;
    // Every later png_error in this function, including those raised by the read callback, lands
    // here and makes the function return 0.
    if (setjmp(png_jmpbuf(job->png)))
        return 0;
    job->info = png_create_info_struct(job->png);
    if (!job->info)
        png_error(job->png, "out of memory");
    png_set_read_fn(job->png, job, readBytes);
    png_read_info(job->png, job->info);
    png_structp png = job->png;
    png_infop info = job->info;
    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);
    job->bitDepth = png_get_bit_depth(png, info);
    job->colourType = png_get_color_type(png, info);

    switch (job->colourType) {
    case PNG_COLOR_TYPE_PALETTE: {
        // 1 and 4 bit indexes stay packed; 2 bit ones become bytes.
        if (job->bitDepth == 2)
            png_set_packing(png);
        // A 2-bit palette becomes 8 bpp because png_set_packing unpacks it to one byte per index;
        // 1, 4 and 8-bit indexes keep their depth.
        job->outBits = job->bitDepth == 2 ? 8 : job->bitDepth;
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        // The count is clamped to the 256 slots of job->palette.
        job->paletteSize = count > 256 ? 256 : count;
        for (int i = 0; i < job->paletteSize; ++i)
            job->palette[i] = entries[i];
        break;
    }
    case PNG_COLOR_TYPE_GRAY:
        if (job->bitDepth == 2)
            png_set_expand_gray_1_2_4_to_8(png);
        if (job->bitDepth == 16)
            png_set_strip_16(png);
        // Examples: depth 16 is stripped to 8 and gives 8; depth 2 is expanded and gives 8; depth
        // 1 and 4 stay packed and give their own depth.
        job->outBits = job->bitDepth == 1 || job->bitDepth == 4 ? job->bitDepth : 8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        job->outBits = 8;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        // The alpha byte becomes padding: B,G,R,X with X = 255.
        png_set_strip_16(png);
        png_set_bgr(png);
        png_set_strip_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        job->outBits = 32;
        break;
    // This branch is plain RGB. Stripping 16-bit samples and swapping to B,G,R gives 3 bytes per
    // pixel.
    default:
        png_set_strip_16(png);
        png_set_bgr(png);
        job->outBits = 24;
    }
    // png_read_update_info must follow every transform call for libpng to apply them; interlace
    // handling makes png_read_image merge all passes.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    png_uint_32 x = 0, y = 0;
    int unit = 0;
    // Only metre units convert to dpi: 2835 pixels per metre × 0.0254 = 72.009 dpi. Without them
    // the fields keep their earlier values.
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
        job->xDpi = x * 0.0254;
        job->yDpi = y * 0.0254;
    }
    return 1;
}

int PngReadRows(PngReadJob* job, png_bytep* rows)
{
    // PngReadHeader's jump buffer belongs to a stack frame that has already returned, so errors
    // raised while reading rows need this new setjmp.
    if (setjmp(png_jmpbuf(job->png)))
        return 0;
    // The trailing chunks after the pixels are not needed.
    png_read_image(job->png, rows);
    return 1;
}

void PngEndRead(PngReadJob* job)
{
    // info may be null if its creation failed. Both pointers are reset, so a second call does
    // nothing.
    if (job->png)
        png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
    job->png = nullptr;
    job->info = nullptr;
}

int PngWrite(PngWriteJob* job, png_bytep* rows)
{
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, writeError, ignoreWarning);
    if (!job->png)
        return 0;
    if (setjmp(png_jmpbuf(job->png)))
        return 0;
    png_structp png = job->png;
    job->info = png_create_info_struct(png);
    if (!job->info)
        png_error(png, "out of memory");
    png_infop info = job->info;
    png_set_write_fn(png, job, writeBytes, flushBytes);
    // Output is always non-interlaced, with the default compression and filter method.
    png_set_IHDR(png, info, job->width, job->height, job->bitDepth, job->colourType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job->colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, job->palette, job->paletteSize);
    // The pHYs chunk is written only when both densities are positive; pixelsPerMetre gives 0 for
    // "none".
    if (job->xPixelsPerMetre > 0 && job->yPixelsPerMetre > 0)
        png_set_pHYs(png, info, job->xPixelsPerMetre, job->yPixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // These transforms are set after the header and before the rows. Rows hold B,G,R[,X]: they are
    // swapped to RGB, and for 32-bit rows the filler setting makes libpng drop the fourth byte.
    if (job->colourType == PNG_COLOR_TYPE_RGB) {
        png_set_bgr(png);
        if (job->sourceBits == 32)
            png_set_filler(png, 0, PNG_FILLER_AFTER); // drops the padding byte
    }
    png_write_image(png, rows);
    // Also writes the trailing chunks. Reaching the return means every byte was accepted by the
    // device.
    png_write_end(png, info);
    return 1;
}

void PngEndWrite(PngWriteJob* job)
{
    if (job->png)
        png_destroy_write_struct(&job->png, job->info ? &job->info : nullptr);
    job->png = nullptr;
    job->info = nullptr;
}
