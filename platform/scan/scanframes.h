#pragma once
// Turns the frames a scanner sends into a picture. A page arrives as one
// frame (grey, or red/green/blue interleaved) or as three frames of one
// colour each (three-pass scanners), with 1, 8 or 16 bits per sample and
// lines that may be padded. When the page's height is unknown (hand
// scanners), it is whatever arrives, up to the picture limits.
#include "dibgraphic.h"

#include <QByteArray>
#include <QString>
#include <array>

enum class TScanFrameKind { Grey, Rgb, Red, Green, Blue };

struct TScanFrameFormat {
    TScanFrameKind kind = TScanFrameKind::Grey;
    int depth = 8; // bits per sample: 1, 8 or 16
    int bytesPerLine = 0; // may exceed what the pixels need
    int pixelsPerLine = 0;
    int lines = -1; // -1: not known before the end of the frame
};

// The picture formats a scan can be asked for (the picture's depth and
// colours): black and white, 16 greys, 256 greys, 16 colours, 256 colours,
// true colour.
enum TScanImageFormat {
    sifBlackWhite = 0,
    sifGrey16 = 1,
    sifGrey256 = 2,
    sifColour16 = 3,
    sifColour256 = 4,
    sifTrueColour = 5,
};
inline bool ValidScanImageFormat(int format)
{
    return format >= sifBlackWhite && format <= sifTrueColour;
}

class TScanPageAssembler {
public:
    // Starts a frame of the page; false (with ErrorText) for a layout that
    // cannot be read or a line longer than a picture may be.
    bool BeginFrame(const TScanFrameFormat& format);
    // Adds bytes of the frame that was begun. False when the frame would
    // pass its line count or the picture limits: the bytes beyond are
    // dropped, and the page ends there.
    bool AddData(const char* data, qsizetype size);
    // The page from every frame received: 1 bpp (white 0, black 1) for
    // 1-bit grey, 8 bpp grey for grey, 24 bpp for colour. Empty, with
    // ErrorText, when no whole line arrived or a colour is missing.
    TDibGraphic Picture() const;
    QString ErrorText() const { return m_error; }
    void Clear();

private:
    struct Frame {
        TScanFrameFormat format;
        QByteArray bytes;
        bool present = false;
    };
    qint64 MaxLines(const TScanFrameFormat& format) const;
    static int Lines(const Frame& frame);
    TDibGraphic GreyPicture(const Frame& frame) const;
    TDibGraphic ColourPicture() const;

    std::array<Frame, 4> m_frames; // grey or RGB in 0; red, green, blue in 1 to 3
    int m_current = -1;
    mutable QString m_error;
};

// Makes a scanned picture the format that was asked for, where the scanner
// could not give it: a grey or colour page for black and white is cut at
// mid-grey, a colour page for grey made grey, 256 greys reduced to 16.
// Colour pages stay true colour (scanners have no palette modes).
TDibGraphic ConformToImageFormat(const TDibGraphic& picture, int format);
