#include "thumbnames.h"

#include "dibgraphic.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<TSaveType, SaveTypeCount> SaveTypes { {
    { "Bitmap (.bmp)", ".bmp", 0 },
    { "Jpeg (.jpg)", ".jpg", 1 },
    { "Metafile (.wmf)", ".wmf", 3 },
    { "PCX (.pcx)", ".pcx", 4 },
    { "PNG (.png)", ".png", 5 },
    { "TGA (.tga) ", ".tga", 6 },
    { "TIFF (.tif)", ".tif", 2 },
} };
} // namespace

int ValidSaveTypeIndex(int index)
{
    return index >= 0 && index < SaveTypeCount ? index : JpegSaveTypeIndex;
}

const TSaveType& SaveTypeRow(int index)
{
    return SaveTypes[size_t(ValidSaveTypeIndex(index))];
}

QString ProposedSaveName(
    const QString& prefix, bool includePercent, const QString& percentText, const QString& pictureFileName)
{
    QString name = prefix;
    if (includePercent)
        name += percentText;
    if (!name.isEmpty())
        name += u'_';
    name += ExtractFileName(pictureFileName);
    const QString ext = ExtractFileExt(name);
    if (!ext.isEmpty())
        name.truncate(name.indexOf(ext));
    return name;
}

QString WithoutPictureExtension(const QString& saveName)
{
    const QString ext = ExtractFileExt(saveName).toLower();
    static const QString known[] = { ".bmp", ".jpg", ".jpeg", ".tif", ".tiff", ".wmf", ".pcx", ".png", ".tga" };
    if (std::find(std::begin(known), std::end(known), ext) == std::end(known))
        return saveName;
    return saveName.left(saveName.size() - ext.size());
}

QSize ThumbnailSize(const QSize& picture, qint64 percent)
{
    if (percent <= 0 || picture.isEmpty())
        return {};
    // Beyond this a side is over the limit whatever the picture; it also keeps
    // the products below inside 64 bits.
    percent = std::min<qint64>(percent, qint64(TDibGraphic::MaxDimension) * 100);
    qint64 width = std::max<qint64>(1, qint64(picture.width()) * percent / 100);
    qint64 height = std::max<qint64>(1, qint64(picture.height()) * percent / 100);
    double shrink = 1.0;
    shrink = std::min(shrink, double(TDibGraphic::MaxDimension) / double(width));
    shrink = std::min(shrink, double(TDibGraphic::MaxDimension) / double(height));
    shrink = std::min(shrink, std::sqrt(double(TDibGraphic::MaxPixels) / (double(width) * double(height))));
    if (shrink < 1.0) {
        width = std::max<qint64>(1, qint64(std::floor(double(width) * shrink)));
        height = std::max<qint64>(1, qint64(std::floor(double(height) * shrink)));
        while (!TDibGraphic::SizeAllowed(width, height)) {
            width = std::max<qint64>(1, width - 1);
            height = std::max<qint64>(1, height - 1);
        }
    }
    return QSize(int(width), int(height));
}
