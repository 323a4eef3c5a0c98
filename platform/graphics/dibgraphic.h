#pragma once
// The pixel container every picture of the suite lives in.
//
// Rows run top-down with a 4-byte aligned stride. Pixels are 1 bpp (palette
// of two), 4 or 8 bpp (palette, grey when the palette is a grey ramp), 24 bpp
// (B,G,R) or 32 bpp (B,G,R,X: X is padding and never saved as alpha).
// Copies share the pixel buffer until one of them writes (ScanLine on a
// non-const picture detaches), so undo copies and previews are free.
#include <QByteArray>
#include <QImage>
#include <QVector>

class TDibGraphic {
public:
    // Limits applied before any allocation, so a hostile header cannot ask
    // for more memory than a real picture needs.
    static constexpr int MaxDimension = 30000;
    static constexpr qint64 MaxPixels = 250'000'000;

    TDibGraphic() = default;
    TDibGraphic(int width, int height, int bitCount);

    // Allocates a zeroed picture; false (and the picture unchanged) when the
    // size or depth is not allowed. 1/4/8 bpp get a grey palette.
    bool NewImage(int width, int height, int bitCount);
    // As NewImage, but the pixel bytes (row padding included) are left unset,
    // for code that writes every byte of every row: a large picture's memory
    // is then first touched by the threads that fill it.
    bool NewImageForOverwrite(int width, int height, int bitCount);
    static bool SizeAllowed(qint64 width, qint64 height);
    static int StrideFor(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }
    int Stride() const { return m_stride; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    void Clear();
    void Assign(const TDibGraphic& other) { *this = other; }

    // Row y from the top. The non-const form detaches a shared buffer.
    uchar* ScanLine(int y) { return WritablePixels() + qsizetype(y) * m_stride; }
    const uchar* ScanLine(int y) const { return ConstScanLine(y); }
    const uchar* ConstScanLine(int y) const
    {
        return reinterpret_cast<const uchar*>(m_pixels.constData()) + qsizetype(y) * m_stride;
    }
    uchar* Bits() { return WritablePixels(); }
    const uchar* ConstBits() const { return reinterpret_cast<const uchar*>(m_pixels.constData()); }
    qsizetype ByteCount() const { return m_pixels.size(); }
    // True while this picture shares its pixels with another copy.
    bool SharesPixelsWith(const TDibGraphic& other) const
    {
        return !IsEmpty() && m_pixels.constData() == other.m_pixels.constData();
    }

    // Colour table of 1/4/8 bpp pictures (2, 16 or 256 entries).
    const QVector<QRgb>& Palette() const { return m_palette; }
    void SetPalette(const QVector<QRgb>& palette) { m_palette = palette; }
    void SetGreyPalette();
    bool IsGrey() const; // 8 bpp with the 0..255 grey ramp
    // Palette index of pixel x in a 1, 4 or 8 bpp row.
    static int IndexAt(const uchar* row, int x, int bitCount)
    {
        switch (bitCount) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            return row[x];
        }
    }

    // Dots per inch; 0 when the file gave none.
    double XResolution = 0;
    double YResolution = 0;

    // A 32 bpp copy (X = 255), from any depth.
    TDibGraphic ConvertedTo32() const;
    // A 24 bpp copy, from any depth.
    TDibGraphic ConvertedTo24() const;
    void ConvertTo32() { *this = ConvertedTo32(); }

    // A QImage over the same pixels where the layouts agree (24, 32, 8, 1 bpp);
    // 4 bpp converts once. The image keeps the buffer alive on its own.
    QImage ToQImage() const;
    // A picture from any QImage: 1/8/24/32 bpp kept, others become 32 bpp.
    static TDibGraphic FromQImage(const QImage& image);

private:
    uchar* WritablePixels()
    {
        if (!m_pixels.isDetached())
            DetachPixels();
        return reinterpret_cast<uchar*>(m_pixels.data());
    }
    // The copy made on the first write to shared pixels, taken the way a new
    // picture takes its memory (large pages for big pictures): QByteArray's
    // own copy would touch a 72 MB buffer in 18,000 small pages.
    void DetachPixels();

    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    int m_stride = 0;
    QByteArray m_pixels;
    QVector<QRgb> m_palette;
};
