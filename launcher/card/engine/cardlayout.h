#pragma once
// The greeting card's layout on one sheet folded in half. A portrait picture
// (a square one too) goes on the right half of a landscape sheet, whose left
// half is the back; a landscape picture goes on the lower half of a portrait
// sheet, whose upper half is the back, printed upside down. The credit lines
// go on the back, the caption under the picture.
//
// Sizes and places of the picture are inches in 32-bit floating point, as
// the printing code takes them; text places are printer pixels of the
// printable area, each the top-left corner of the text.
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>

struct CardPrinterMetrics {
    int pixelsPerInchX = 0; // LX
    int pixelsPerInchY = 0; // LY
    int printableWidth = 0; // HR, pixels
    int printableHeight = 0; // VR, pixels
    int topOffset = 0; // OT: unprintable height above the printable area
    int bottomMargin = 0; // MB: unprintable height below it
};

struct CardPicture {
    int width = 0; // pixels
    int height = 0;
    int imageDpi = 100; // "Image DPI"
    float horizontalMargin = 0; // inches
    int captionHeight = 0; // printer pixels; 0 without a caption
};

struct CardLayout {
    bool ok = false;
    QString refusal; // why there is no layout
    bool portraitPicture = false; // height >= width
    bool landscapeSheet = false; // the sheet's orientation
    float width = 0; // inches
    float height = 0;
    float left = 0; // from the sheet's left edge
    float top = 0; // from the sheet's top edge
};

// The lowest "Image DPI" the layout takes; lower values count as this.
inline constexpr int MinimumCardDpi = 10;

// The picture's orientation decides the sheet's.
bool IsPortraitPicture(int width, int height);
CardLayout LayOutCard(const CardPicture& picture, const CardPrinterMetrics& printer);

// The credit lines on the back, in their order.
std::array<QString, 3> CreditLines();
struct CreditPlaces {
    std::array<QPoint, 3> lines; // top-left corner of each line as it reads
    bool upsideDown = false; // turned 180 degrees about its corner: runs left and up
};
// pageWidth, pageHeight: the printable area; textHeight: a credit line's height.
CreditPlaces PlaceCredits(bool portraitPicture, int pageWidth, int pageHeight, int textHeight);
// The caption, centred under the picture's half.
QPoint PlaceCaption(bool portraitPicture, int pageWidth, int pageHeight, const QSize& captionExtent);
