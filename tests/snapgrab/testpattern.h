#pragma once
// A test picture in which every pixel differs from its neighbours, so a crop
// that is off by one pixel shows.
#include <QImage>

inline QImage TestPattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb((x * 7) % 256, (y * 11) % 256, ((x + y) * 3) % 256);
    }
    return image;
}

// The mean difference per channel of two pictures of one size (for JPEG);
// 256, past any tolerance, when the sizes differ or the pictures are empty.
inline double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull() || a.width() * a.height() == 0)
        return 256;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}
