#pragma once
// Looks inside PDFs the real print path wrote, with poppler's tools.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>

// The pages of a PDF as pictures, rasterised at `dpi` by pdftoppm.
QList<QImage> RasterisePdf(const QString& pdf, int dpi);
// The sizes of the pictures embedded in a PDF, as pdfimages lists them.
QList<QSize> PdfImageSizes(const QString& pdf);
// A field of the document's information ("Title", "Pages"), as pdfinfo shows it.
QString PdfInfo(const QString& pdf, const QString& field);
// The smallest rectangle holding every pixel for which `match` is true.
QRect BoundsOf(const QImage& page, const std::function<bool(QRgb)>& match);
