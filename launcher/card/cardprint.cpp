// Printing the card: the sheet turned to the picture, the credit lines on
// the back, the caption under the picture and the picture on the front half.
#include "cardwindow.h"
#include "captiondialog.h"
#include "cardlayout.h"
#include "cardsettings.h"
#include "dialogs.h"
#include "dibgraphicprinter.h"
#include "imagescrollbox.h"
#include "printdialog.h"
#include "printer.h"
#include "statusbar.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace {
// Draws text whose top-left corner is at `place` (Qt draws from the
// baseline); turned 180 degrees about that corner when upsideDown.
void DrawTextAt(QPainter& canvas, const QPoint& place, const QString& text, bool upsideDown)
{
    const int ascent = canvas.fontMetrics().ascent();
    canvas.save();
    canvas.translate(place);
    if (upsideDown)
        canvas.rotate(180);
    canvas.drawText(0, ascent, text);
    canvas.restore();
}

// The edit box's font at its size in points, so it prints as large as it
// shows on screen whatever the printer's resolution.
QFont PrintedFont(const QWidget& edit)
{
    QFont font = edit.font();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / edit.logicalDpiY());
    return font;
}

QFont CreditFont(bool portraitPicture)
{
    if (portraitPicture) {
        QFont font;
        font.setPointSize(8);
        return font;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(100);
    return font;
}
} // namespace

void TCardWindow::PrintFailed(const QString& reason)
{
    MessageBox(QStringLiteral("The card was not printed.\r\n%1").arg(reason), QStringLiteral("Morvell!"),
        MB_OK | MB_ICONERROR);
}

void TCardWindow::ActPrintExecute()
{
    if (!PrintDialog1->Execute())
        return;
    const TDibGraphic& picture = IS1->Graphic();
    TPrinter& printer = Printer();
    const bool portrait = IsPortraitPicture(picture.Width(), picture.Height());
    printer.SetOrientation(portrait ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int pageWidth = printer.PageWidth();
    const int pageHeight = printer.PageHeight();

    // Everything is measured before the document begins, so a card that
    // cannot be laid out leaves no page behind.
    const QString captionText = CardForm3 ? CardForm3->Edit1->text() : QString();
    const QFont captionFont = CardForm3 ? PrintedFont(*CardForm3->Edit1) : QFont();
    QSize captionExtent;
    if (!captionText.isEmpty()) {
        const QFontMetrics metrics(captionFont, &printer.Device());
        captionExtent = QSize(metrics.horizontalAdvance(captionText), metrics.height());
    }
    const CardPrintOptions options = ReadCardPrintOptions();
    CardPrinterMetrics metrics;
    metrics.pixelsPerInchX = printer.PixelsPerInchX();
    metrics.pixelsPerInchY = printer.PixelsPerInchY();
    metrics.printableWidth = pageWidth;
    metrics.printableHeight = pageHeight;
    metrics.topOffset = printer.PrintingOffset().y();
    metrics.bottomMargin = printer.PhysicalSize().height() - metrics.topOffset - pageHeight;
    CardPicture card;
    card.width = picture.Width();
    card.height = picture.Height();
    card.imageDpi = options.imageDpi;
    card.horizontalMargin = options.horizontalMargin;
    card.captionHeight = captionExtent.height();
    const CardLayout layout = LayOutCard(card, metrics);
    if (!layout.ok) {
        PrintFailed(layout.refusal);
        return;
    }

    if (!printer.BeginDoc()) {
        PrintFailed(printer.ErrorText());
        return;
    }
    // The canvas exists only now: text without background, in black.
    QPainter& canvas = *printer.Canvas();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::black);

    canvas.setFont(CreditFont(portrait));
    const std::array<QString, 3> credits = CreditLines();
    const int textHeight = canvas.fontMetrics().height();
    const CreditPlaces places = PlaceCredits(portrait, pageWidth, pageHeight, textHeight);
    for (size_t line = 0; line < credits.size(); ++line)
        DrawTextAt(canvas, places.lines[line], credits[line], places.upsideDown);

    if (!captionText.isEmpty()) {
        canvas.setFont(captionFont);
        DrawTextAt(canvas, PlaceCaption(portrait, pageWidth, pageHeight, captionExtent), captionText, false);
    }

    TDibGraphicPrinter pictures(printer);
    pictures.SetPrintMode(pmSpecificWidthAndHeight);
    pictures.SetOwnDocument(false);
    pictures.SetAutoOrientation(false);
    pictures.SetWidth(layout.width);
    pictures.SetHeight(layout.height);
    pictures.SetLeft(layout.left);
    pictures.SetTop(layout.top);
    if (!pictures.Print(picture)) {
        printer.Abort();
        PrintFailed(pictures.ErrorText());
        return;
    }
    if (!printer.EndDoc()) {
        PrintFailed(printer.ErrorText());
        return;
    }
    SB2->SetSimpleText(QStringLiteral("Card printed"));
}
