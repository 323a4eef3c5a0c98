/*
 * Print checks the picture and the printer's document state, asks PlaceOnCanvas for a rectangle in
 * device pixels, then draws the picture there. It wraps the drawing in BeginDoc and EndDoc only
 * when it owns the document. PlaceOnCanvas turns the print mode and the inch settings into pixels
 * using the printer's horizontal and vertical densities. drawOnCanvas shrinks the picture only
 * where the rectangle is smaller than the picture. Every failure goes through Fail, which keeps
 * the message for ErrorText.
 */
#include "dibgraphicprinter.h"

#include "picturescaler.h"

#include <algorithm>
#include <cmath>

namespace {
// The picture's size in inches from its resolution.
QSizeF naturalInches(const TDibGraphic& graphic)
{
    // A missing horizontal resolution borrows the vertical one, and DefaultResolution applies only
    // when both are missing; e.g. a 960x480 picture with neither is 10 x 5 inches.
    const double xres = graphic.XResolution > 0 ? graphic.XResolution
        : graphic.YResolution > 0               ? graphic.YResolution
                                                : TDibGraphicPrinter::DefaultResolution;
    const double yres = graphic.YResolution > 0 ? graphic.YResolution : xres;
    return QSizeF(graphic.Width() / xres, graphic.Height() / yres);
}

// The largest size of the picture's proportions inside `page`, centred in it.
QRect fitCentred(const QSizeF& natural, const QSize& page)
{
    QSize size;
    // Takes whichever of the width-filling and height-filling scales is smaller; e.g. 1000x500
    // pixels into an 800x800 page gives 0.8 <= 1.6, so 800 x 400 placed at (0, 200). The min stops
    // rounding from passing the page.
    if (page.width() / natural.width() <= page.height() / natural.height())
        size = QSize(
            page.width(), std::min(page.height(), int(std::lround(natural.height() * page.width() / natural.width()))));
    else
        size = QSize(std::min(page.width(), int(std::lround(natural.width() * page.height() / natural.height()))),
            page.height());
    return QRect(QPoint((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size);
}

void drawOnCanvas(QPainter& canvas, const TDibGraphic& graphic, const QRect& place)
{
    const QSize own(graphic.Width(), graphic.Height());
    // Bounded per side, so the copy never exceeds the picture; e.g. a 400x3000 place for a
    // 2000x1500 picture scales the picture to 400x1500.
    const QSize copy = place.size().boundedTo(own);
    const QImage image
        = copy == own ? graphic.ToQImage() : TPictureScaler(graphic, copy.width(), copy.height()).ScaleAll();
    canvas.save();
    // Places are in device pixels, whatever the caller left on the canvas.
    canvas.resetTransform();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // A copy of the place's exact size is drawn 1:1. Otherwise some side of the place exceeds the
    // picture, and drawImage enlarges the copy into the place.
    if (copy == place.size())
        canvas.drawImage(place.topLeft(), image);
    else
        canvas.drawImage(place, image);
    canvas.restore();
}
} // namespace

TDibGraphicPrinter::TDibGraphicPrinter(TPrinter& printer)
    : m_printer(printer)
{ }

QRect TDibGraphicPrinter::PlaceOnCanvas(const TDibGraphic& graphic) const
{
    if (graphic.IsEmpty())
        return {};
    const double lx = m_printer.PixelsPerInchX();
    const double ly = m_printer.PixelsPerInchY();
    const QSize page(m_printer.PageWidth(), m_printer.PageHeight());
    const QSizeF natural = naturalInches(graphic);
    // Keeps proportions for the one-sided modes; e.g. a 10 x 5 inch picture with Width 4 prints 4
    // x 2 inches.
    const double heightPerWidth = natural.height() / natural.width();
    QSizeF inches;
    switch (m_mode) {
    case pmOriginalSize:
        inches = natural;
        break;
    case pmSpecificWidth:
        inches = QSizeF(m_width, m_width * heightPerWidth);
        break;
    case pmSpecificHeight:
        inches = QSizeF(m_height / heightPerWidth, m_height);
        break;
    case pmSpecificWidthAndHeight:
        inches = QSizeF(m_width, m_height);
        break;
    case pmStretchToPage:
        // The two page modes ignore Left, Top and the printing offset.
        return QRect(QPoint(0, 0), page);
    case pmFullPage:
    default:
        return fitCentred(QSizeF(natural.width() * lx, natural.height() * ly), page);
    }
    const QSize size(int(lx * inches.width()), int(ly * inches.height()));
    // The negated form also rejects NaN; the truncation above empties sizes under one pixel.
    if (!(inches.width() > 0 && inches.height() > 0) || size.isEmpty())
        return {};
    const QPoint offset = m_printer.PrintingOffset();
    // Left and Top count from the sheet, but the canvas counts from the printable area, so the
    // offset is subtracted and clamped; e.g. Left 0.1 in at 600 dpi is 60 px, minus a 100 px
    // offset, giving 0.
    return QRect(QPoint(std::max(0, int(lx * m_left) - offset.x()), std::max(0, int(ly * m_top) - offset.y())), size);
}

bool TDibGraphicPrinter::Print(const TDibGraphic& graphic)
{
    m_error.clear();
    if (graphic.IsEmpty())
        return Fail(QStringLiteral("There is no picture to print"));
    if (m_ownDocument) {
        if (m_printer.Printing())
            return Fail(QStringLiteral("The printer is already printing a document"));
        // The orientation is set before PlaceOnCanvas reads the page size, so the placement fits
        // the turned page.
        if (m_autoOrientation) {
            const QSizeF natural = naturalInches(graphic);
            m_printer.SetOrientation(
                natural.width() > natural.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
    } else if (!m_printer.Printing()) {
        return Fail(QStringLiteral("No document has been begun on the printer"));
    }
    const QRect place = PlaceOnCanvas(graphic);
    if (place.isEmpty())
        return Fail(QStringLiteral("The print size must be above 0"));
    if (m_ownDocument) {
        if (!m_title.isEmpty())
            m_printer.SetTitle(m_title);
        if (!m_printer.BeginDoc())
            return Fail(m_printer.ErrorText());
    }
    drawOnCanvas(*m_printer.Canvas(), graphic, place);
    // Without its own document, ending the page is left to the caller, so more pictures can be
    // drawn on it.
    if (m_ownDocument && !m_printer.EndDoc())
        return Fail(m_printer.ErrorText());
    return true;
}

bool TDibGraphicPrinter::Fail(const QString& message)
{
    m_error = message;
    return false;
}
