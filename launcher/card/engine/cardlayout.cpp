/*
 * Lays out the card. LayOutCard checks its inputs, sizes the picture in inches from its pixel
 * size, the image DPI and the printer's resolution, fits it into the half of the sheet it belongs
 * on, and centres it there. The credit and caption placers work in printer pixels and are called
 * separately, with the same portrait flag. Any refusal leaves ok false and puts the reason in
 * refusal.
 */
#include "cardlayout.h"

#include <algorithm>
#include <cmath>

bool IsPortraitPicture(int width, int height)
{
    // A square picture counts as portrait, so it also goes on a landscape sheet.
    return height >= width;
}

CardLayout LayOutCard(const CardPicture& picture, const CardPrinterMetrics& printer)
{
    CardLayout layout;
    if (picture.width <= 0 || picture.height <= 0) {
        layout.refusal = QStringLiteral("There is no picture to print");
        return layout;
    }
    if (printer.pixelsPerInchX <= 0 || printer.pixelsPerInchY <= 0 || printer.printableWidth <= 0
        || printer.printableHeight <= 0) {
        layout.refusal = QStringLiteral("The printer reports no page to print on");
        return layout;
    }
    layout.portraitPicture = IsPortraitPicture(picture.width, picture.height);
    layout.landscapeSheet = layout.portraitPicture;

    // An image DPI below the minimum is raised to it, so the divisions below never meet zero or a
    // negative value.
    const float dpi = float(std::max(picture.imageDpi, MinimumCardDpi));
    const float lx = float(printer.pixelsPerInchX);
    const float ly = float(printer.pixelsPerInchY);
    // A negative caption height counts as no caption.
    const float a = float(std::max(picture.captionHeight, 0));
    // The size grows with the printer's resolution; the fit below brings it
    // back onto the half sheet.
    float w = (float(picture.width) / dpi) * (lx / dpi) * 0.1f * 1.5f;
    // The height uses the same formula as the width; e.g. 800 px at 100 DPI on a
    // 600-pixel-per-inch printer gives 8 × 6 × 0.1 × 1.5 = 7.2 inches.
    float h = (float(picture.height) / dpi) * (ly / dpi) * 0.1f * 1.5f;

    const float availW = float(printer.printableWidth) / lx;
    float availH = 0;
    float base = 0;
    if (layout.portraitPicture) {
        // Portrait picture: the right half of a landscape sheet, with the full printable height
        // less the caption, starting at the top offset.
        availH = (a > 0 ? float(printer.printableHeight) - a : float(printer.printableHeight)) / ly;
        base = float(printer.topOffset) / ly;
    } else {
        const float sheet = float(printer.topOffset + printer.printableHeight + printer.bottomMargin);
        // Landscape picture: the lower half of the physical sheet. The base counts from the
        // physical top, half the caption height pushes the picture down, and a caption takes twice
        // its height more off the available height.
        base = (float(printer.topOffset) + sheet / 2 + a / 2) / ly;
        availH = (sheet / 2 - a / 2 - float(printer.bottomMargin) - (a > 0 ? 2 * a : 0)) / ly;
    }
    if (availH <= 0) {
        layout.refusal = QStringLiteral("The caption is too tall: it leaves no room for the picture");
        return layout;
    }

    // Both sides shrink by the same percentage, two points below the
    // tighter fit; a fit of 2 percent or less takes the exact fit instead,
    // so the picture never vanishes.
    int pw = 100;
    int ph = 100;
    if (w > availW)
        pw = int(std::floor(availW / w * 100));
    if (h > availH)
        ph = int(std::floor(availH / h * 100));
    if (pw < 100 || ph < 100) {
        // With pw 88 and ph 100, k is 86, and both sides are scaled to 86 percent; a k of 0 or
        // less falls back to the exact ratio of the tighter side.
        const int k = (pw < ph ? pw : ph) - 2;
        const float factor = k > 0 ? 0.01f * float(k) : std::min(availW / w, availH / h);
        w *= factor;
        h *= factor;
    }
    // The negated comparisons also catch NaN, not only zero or negative sizes.
    if (!(w > 0) || !(h > 0)) {
        layout.refusal = QStringLiteral("The picture is too large to fit on the card");
        return layout;
    }
    layout.width = w;
    layout.height = h;
    // Portrait: centred in the right half of availW, then moved right by twice the horizontal
    // margin. Landscape: centred across the whole width and moved by the margin once.
    layout.left = layout.portraitPicture ? availW / 2 + (availW / 2 - w) / 2 + 2 * picture.horizontalMargin
                                         : picture.horizontalMargin + (availW - w) / 2;
    // Centred vertically in the available height, measured from the base found above.
    layout.top = base + (availH - h) / 2;
    layout.ok = true;
    return layout;
}

std::array<QString, 3> CreditLines()
{
    return { QStringLiteral("Produced with Morvell! software"), QStringLiteral("Visit www.morvell.example"),
        QStringLiteral("for Albums, Slideshows, Scanning etc.") };
}

CreditPlaces PlaceCredits(bool portraitPicture, int pageWidth, int pageHeight, int textHeight)
{
    CreditPlaces places;
    if (portraitPicture) {
        // Lower left corner of the back (the left half).
        for (int line = 0; line < 3; ++line)
            places.lines[size_t(line)] = QPoint(5, pageHeight - (4 - line) * textHeight);
    } else {
        // Top of the sheet, turned: each line runs leftwards from the right edge.
        places.upsideDown = true;
        for (int line = 0; line < 3; ++line)
            places.lines[size_t(line)] = QPoint(pageWidth, (3 - line) * textHeight);
    }
    return places;
}

QPoint PlaceCaption(bool portraitPicture, int pageWidth, int pageHeight, const QSize& captionExtent)
{
    // The caption's top sits its own height plus 20 pixels above the bottom of the printable area.
    const int y = pageHeight - captionExtent.height() - 20;
    // Portrait: centred in the right half. Landscape: centred across the full width.
    const int x = portraitPicture ? pageWidth / 2 + (pageWidth / 2 - captionExtent.width()) / 2
                                  : (pageWidth - captionExtent.width()) / 2;
    return QPoint(x, y);
}
