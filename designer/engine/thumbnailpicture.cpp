#include "thumbnailpicture.h"

#include "picturefiles.h"
#include "picturescaler.h"

#include <algorithm>
#include <cmath>

QSize FittedSize(const QSize& picture, const QSize& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const double scale = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
    return QSize(std::max(1, int(std::lround(picture.width() * scale))),
        std::max(1, int(std::lround(picture.height() * scale))));
}

bool LoadThumbnailPicture(
    const QString& path, const QSize& box, TDibGraphic& picture, QSize* originalSize, QString* errorText)
{
    TDibGraphic decoded;
    if (!LoadPictureFile(path, decoded, errorText))
        return false;
    const QSize size(decoded.Width(), decoded.Height());
    if (originalSize)
        *originalSize = size;
    const QSize fitted = FittedSize(size, box);
    if (fitted.isEmpty() || (fitted.width() >= size.width() && fitted.height() >= size.height())) {
        picture = decoded;
        return true;
    }
    picture = TDibGraphic::FromQImage(TPictureScaler(decoded, fitted.width(), fitted.height()).ScaleAll());
    picture.XResolution = decoded.XResolution;
    picture.YResolution = decoded.YResolution;
    return true;
}
