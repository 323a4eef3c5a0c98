// "Print selected pictures": every selected picture on one sheet, each fitted
// into its cell of the grid, through the application's printer.
#include "albumwindow.h"

#include "dialogs.h"
#include "dibgraphicprinter.h"
#include "printdialog.h"
#include "printer.h"
#include "printgrid.h"
#include "thumbnailpicture.h"

void TAlbumWindow::ActPrintSelectedExecute()
{
    if (Selection.IsEmpty()) {
        ShowMessage(QStringLiteral("You have nothing selected !"));
        return;
    }
    PrintSelection();
}

void TAlbumWindow::PrintSelection()
{
    const QStringList pictures = Selection.Paths();
    if (pictures.isEmpty() || !PrintDialog1->Execute())
        return;
    auto refuse = [](const QString& text) { MessageBox(text, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR); };
    auto unreadable = [&refuse](const QString& path, const QString& why) {
        refuse(QStringLiteral("Cannot print \"%1\". %2\nNothing was printed.").arg(path, why));
    };

    // The first picture's size plans the sheet; it is read small.
    TDibGraphic probe;
    QSize firstSize;
    QString error;
    if (!LoadThumbnailPicture(pictures.first(), QSize(64, 64), probe, &firstSize, &error)) {
        unreadable(pictures.first(), error);
        return;
    }
    TPrintPlan plan = PlanPrintGrid(int(pictures.size()), firstSize);
    TPrinter& printer = Printer();
    printer.SetOrientation(plan.LandscapePage ? QPageLayout::Landscape : QPageLayout::Portrait);
    const TPageMetrics page { printer.PageWidth(), printer.PageHeight(), printer.PixelsPerInchX(),
        printer.PixelsPerInchY() };
    if (!SizePrintCell(plan, firstSize, page, ReadAlbumPrintOptions(), &error)) {
        refuse(error);
        return;
    }
    if (!printer.BeginDoc()) {
        refuse(QStringLiteral("The printer cannot start the document. %1").arg(printer.ErrorText()));
        return;
    }
    // Places count from the sheet's corner; the grid starts at the
    // printable area's.
    const QPoint offset = printer.PrintingOffset();
    const QPointF origin(double(offset.x()) / page.DpiX, double(offset.y()) / page.DpiY);
    for (int i = 0; i < pictures.size(); ++i) {
        const QRectF cell = PrintCellRect(plan, i);
        // Each picture is read reduced to the device pixels of its cell.
        const QSize cellPixels(std::max(1, int(cell.width() * page.DpiX)), std::max(1, int(cell.height() * page.DpiY)));
        TDibGraphic picture;
        QSize originalSize;
        if (!LoadThumbnailPicture(pictures[i], cellPixels, picture, &originalSize, &error)) {
            printer.Abort();
            unreadable(pictures[i], error);
            return;
        }
        const QRectF place = FitPictureInCell(cell, originalSize);
        TDibGraphicPrinter graphicPrinter(printer);
        graphicPrinter.SetOwnDocument(false);
        graphicPrinter.SetPrintMode(pmSpecificWidthAndHeight);
        graphicPrinter.SetWidth(place.width());
        graphicPrinter.SetHeight(place.height());
        graphicPrinter.SetLeft(origin.x() + place.left());
        graphicPrinter.SetTop(origin.y() + place.top());
        if (!graphicPrinter.Print(picture)) {
            printer.Abort();
            unreadable(pictures[i], graphicPrinter.ErrorText());
            return;
        }
    }
    if (!printer.EndDoc())
        refuse(QStringLiteral("The printer failed. %1").arg(printer.ErrorText()));
}
