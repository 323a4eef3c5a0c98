#pragma once
// The sheet of "Print selected pictures": every selected picture on one page,
// in a grid whose cell size comes from the first picture, shrunk to the page.
// Lengths are in inches; places count from the printable area's corner.
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

// The album's own print defaults, read from the imaging library's print
// options key.
struct TAlbumPrintOptions {
    int ImageDpi = 100;
    double HorizontalMargin = 0.0;
    double VerticalMargin = 0.0;
};
// A dpi below 10 counts as 10 and a negative margin as 0; each margin that
// is no number counts as 0 on its own.
TAlbumPrintOptions ReadAlbumPrintOptions();
TAlbumPrintOptions SaneAlbumPrintOptions(int imageDpi, const QString& horizontalMargin, const QString& verticalMargin);

// The printable area of the page in device pixels and the device's dots per
// inch, as the printer reports them once its orientation is set.
struct TPageMetrics {
    int Width = 0;
    int Height = 0;
    int DpiX = 0;
    int DpiY = 0;
};

struct TPrintPlan {
    int Count = 0;
    int Rows = 0;
    int Columns = 0;
    bool LandscapePage = false;
    double W = 0; // width of a cell
    double H = 0; // height of a cell
    double G = 0; // gap between columns, or the left offset of a single column
    double V = 0; // gap between rows, or the top offset of a single row
};

// The grid and the page's orientation for `count` pictures whose first is
// `firstPicture` pixels.
TPrintPlan PlanPrintGrid(int count, const QSize& firstPicture);

// Fills W, H, G and V for the page. False, with errorText, when the margins
// leave no room on the page or the page is empty.
bool SizePrintCell(TPrintPlan& plan, const QSize& firstPicture, const TPageMetrics& page,
    const TAlbumPrintOptions& options, QString* errorText = nullptr);

// Where picture i (0..Count-1) is printed: its cell, row after row, in inches
// from the printable area's corner.
QRectF PrintCellRect(const TPrintPlan& plan, int index);

// The picture fitted whole inside the cell, proportions kept, centred.
QRectF FitPictureInCell(const QRectF& cell, const QSize& picture);
