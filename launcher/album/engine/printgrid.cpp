#include "printgrid.h"

#include "regstore.h"
#include "text.h"

#include <QtMath>
#include <algorithm>

namespace {
const QString PrintOptionsKey = QStringLiteral("\\Software\\Quorbin\\morvell\\print options");
constexpr int MinimumImageDpi = 10;
} // namespace

TAlbumPrintOptions SaneAlbumPrintOptions(int imageDpi, const QString& horizontalMargin, const QString& verticalMargin)
{
    TAlbumPrintOptions options;
    options.ImageDpi = std::max(imageDpi, MinimumImageDpi);
    options.HorizontalMargin = std::max(ParseDoubleOr(horizontalMargin, 0.0), 0.0);
    options.VerticalMargin = std::max(ParseDoubleOr(verticalMargin, 0.0), 0.0);
    return options;
}

TAlbumPrintOptions ReadAlbumPrintOptions()
{
    const TRegIniFile key(PrintOptionsKey, false);
    return SaneAlbumPrintOptions(key.ReadInteger(QString(), QStringLiteral("Image DPI"), 100),
        key.ReadString(QString(), QStringLiteral("Horizontal margin"), QStringLiteral("0.0")),
        key.ReadString(QString(), QStringLiteral("Vertical margin"), QStringLiteral("0.0")));
}

TPrintPlan PlanPrintGrid(int count, const QSize& firstPicture)
{
    TPrintPlan plan;
    plan.Count = std::max(count, 0);
    const bool landscapePicture = firstPicture.width() > firstPicture.height();
    if (plan.Count <= 2) {
        if (landscapePicture) {
            plan.Rows = 2;
            plan.Columns = 1;
            plan.LandscapePage = false;
        } else {
            plan.Rows = 1;
            plan.Columns = 2;
            plan.LandscapePage = true;
        }
    } else {
        plan.Columns = int(std::ceil(std::sqrt(double(plan.Count))));
        plan.Rows = (plan.Count + plan.Columns - 1) / plan.Columns;
        plan.LandscapePage = landscapePicture;
    }
    return plan;
}

bool SizePrintCell(TPrintPlan& plan, const QSize& firstPicture, const TPageMetrics& page,
    const TAlbumPrintOptions& options, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (page.Width <= 0 || page.Height <= 0 || page.DpiX <= 0 || page.DpiY <= 0)
        return fail(QStringLiteral("The printer reports no printable page."));
    if (firstPicture.isEmpty())
        return fail(QStringLiteral("The first picture is empty."));

    const double d = std::max(options.ImageDpi, MinimumImageDpi);
    const double hm = std::max(options.HorizontalMargin, 0.0);
    const double vm = std::max(options.VerticalMargin, 0.0);
    double w = (firstPicture.width() / d) * (page.DpiX / d) * 0.1 * 1.5;
    double h = (firstPicture.height() / d) * (page.DpiY / d) * 0.1 * 1.5;

    double pageWidth = double(page.Width) / page.DpiX;
    double pageHeight = double(page.Height) / page.DpiY;
    if (plan.Columns > 1)
        pageWidth -= hm * (plan.Columns - 1);
    if (plan.Rows > 1)
        pageHeight -= vm * (plan.Rows - 1);
    if (pageWidth <= 0 || pageHeight <= 0 || (plan.Columns == 1 && hm >= pageWidth))
        return fail(QStringLiteral("The print margins are larger than the page. Please check the print options."));

    int pw = 100;
    int ph = 100;
    if (plan.Columns * w > pageWidth)
        pw = int(std::floor(pageWidth / (plan.Columns * w) * 100));
    if (plan.Rows * h > pageHeight)
        ph = int(std::floor(pageHeight / (plan.Rows * h) * 100));
    // Shrink whenever either side overflows, equal percentages included.
    if (pw < 100 || ph < 100) {
        const double s = std::max(std::min(pw, ph) - 2, 1);
        w *= 0.01 * s;
        h *= 0.01 * s;
    }
    plan.W = w;
    plan.H = h;
    // A single column is centred and moved right by the margin, never past the page's edge.
    plan.G = plan.Columns > 1 ? (pageWidth - plan.Columns * w) / (plan.Columns - 1) + hm
                              : std::min((pageWidth - w) * 0.5 + hm, pageWidth - w);
    plan.V = plan.Rows > 1 ? (pageHeight - plan.Rows * h) / (plan.Rows - 1) + vm : (pageHeight - h) * 0.5;
    return true;
}

QRectF PrintCellRect(const TPrintPlan& plan, int index)
{
    if (plan.Columns <= 0 || index < 0 || index >= plan.Count)
        return {};
    const int row = index / plan.Columns;
    const int column = index % plan.Columns;
    const double left = plan.Columns == 1 ? plan.G : column * (plan.W + plan.G);
    const double top = plan.Rows == 1 ? plan.V : row * (plan.H + plan.V);
    return QRectF(left, top, plan.W, plan.H);
}

QRectF FitPictureInCell(const QRectF& cell, const QSize& picture)
{
    if (picture.isEmpty() || cell.isEmpty())
        return {};
    const double scale = std::min(cell.width() / picture.width(), cell.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    return QRectF(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
        size.width(), size.height());
}
