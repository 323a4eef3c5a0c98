#include "thumbnailpicture.h"

#include "jpeggraphic.h"
#include "outsidefile.h"
#include "picturefiles.h"
#include "picturescaler.h"

#include <QFile>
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

namespace {
// A JPEG is decoded at 1/2, 1/4 or 1/8 of its size where that still covers
// the box, so a large photograph never has to be decoded whole. False for
// anything else, which then takes the ordinary way.
bool LoadReducedJpeg(const QString& path, const QSize& box, TDibGraphic& picture, QSize& trueSize)
{
    // LoadPictureFile, next, says why a pipe or a device is refused.
    if (!OutsideFileProblem(path, MaxPictureFileBytes).isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || DetectPictureType(file) != 1)
        return false;
    TJpegGraphic jpeg;
    trueSize = jpeg.ReadSize(file);
    if (!trueSize.isValid() || !file.seek(0))
        return false;
    const QSize fitted = FittedSize(trueSize, box);
    if (fitted.isEmpty() || !jpeg.LoadScaled(file, fitted.width(), fitted.height()))
        return false;
    picture = jpeg.Picture();
    return true;
}
} // namespace

bool LoadThumbnailPicture(
    const QString& path, const QSize& box, TDibGraphic& picture, QSize* originalSize, QString* errorText)
{
    TDibGraphic decoded;
    QSize size;
    if (!LoadReducedJpeg(path, box, decoded, size)) {
        if (!LoadPictureFile(path, decoded, errorText))
            return false;
        size = QSize(decoded.Width(), decoded.Height());
    }
    if (originalSize)
        *originalSize = size;
    const QSize fitted = FittedSize(size, box);
    const QSize have(decoded.Width(), decoded.Height());
    if (fitted.isEmpty() || (fitted.width() >= have.width() && fitted.height() >= have.height())) {
        picture = decoded;
        return true;
    }
    picture = TDibGraphic::FromQImage(TPictureScaler(decoded, fitted.width(), fitted.height()).ScaleAll());
    picture.XResolution = decoded.XResolution;
    picture.YResolution = decoded.YResolution;
    return true;
}
