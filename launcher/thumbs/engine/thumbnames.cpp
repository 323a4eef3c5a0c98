#include "thumbnames.h"

#include "dibgraphic.h"
#include "text.h"

#include <QSet>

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

namespace {
// A name not yet in `used` (compared without letter case): `wanted`, else
// wanted + "_2", "_3"...
QString FreeName(const QString& wanted, const QSet<QString>& used)
{
    if (!used.contains(wanted.toCaseFolded()))
        return wanted;
    for (int n = 2;; ++n) {
        const QString candidate = wanted + QStringLiteral("_%1").arg(n);
        if (!used.contains(candidate.toCaseFolded()))
            return candidate;
    }
}

QString StemOf(const QString& fileName)
{
    return fileName.left(fileName.size() - ExtractFileExt(fileName).size());
}
} // namespace

QVector<TAlbumNames> AlbumNames(
    const QStringList& pictures, const QString& prefix, bool includePercent, const QString& percentText)
{
    QString head = prefix + (includePercent ? percentText : QString());
    if (!head.isEmpty())
        head += u'_';
    // Every picture's own names are kept for it, so a variant never takes
    // the name of a picture further down the list.
    QSet<QString> stems;
    QSet<QString> thumbnails;
    for (const QString& picture : pictures) {
        const QString fileName = ExtractFileName(picture);
        stems.insert(StemOf(fileName).toCaseFolded());
        thumbnails.insert(WithoutPictureExtension(ProposedSaveName(prefix, includePercent, percentText, fileName)).toCaseFolded());
    }
    QSet<QString> stemsGiven;
    QSet<QString> thumbnailsGiven;
    QVector<TAlbumNames> names;
    names.reserve(pictures.size());
    for (const QString& picture : pictures) {
        const QString fileName = ExtractFileName(picture);
        const QString ext = ExtractFileExt(fileName);
        QString stem = StemOf(fileName);
        if (stemsGiven.contains(stem.toCaseFolded())) {
            QSet<QString> used = stems;
            used.unite(stemsGiven);
            const QString kind = ext.mid(1).toLower();
            stem = FreeName(kind.isEmpty() ? stem : stem + u'_' + kind, used);
        }
        stemsGiven.insert(stem.toCaseFolded());

        QString thumbnail = WithoutPictureExtension(ProposedSaveName(prefix, includePercent, percentText, fileName));
        if (thumbnailsGiven.contains(thumbnail.toCaseFolded())) {
            QSet<QString> used = thumbnails;
            used.unite(thumbnailsGiven);
            thumbnail = FreeName(head + stem, used);
        }
        thumbnailsGiven.insert(thumbnail.toCaseFolded());

        TAlbumNames made;
        made.copyName = stem + ext;
        made.pageName = stem + QStringLiteral(".html");
        made.thumbnailStem = thumbnail;
        names.append(made);
    }
    // Renditions come last: they give way to every picture's own name.
    for (TAlbumNames& made : names) {
        QSet<QString> used = stems;
        used.unite(stemsGiven);
        const QString view = FreeName(StemOf(made.copyName) + QStringLiteral("_view"), used);
        stemsGiven.insert(view.toCaseFolded());
        made.viewName = view + QStringLiteral(".jpg");
    }
    return names;
}

bool BrowsersShowType(int typeCode)
{
    return typeCode == 0 || typeCode == 1 || typeCode == 5;
}

int WebSaveTypeIndex(int saveTypeIndex)
{
    const int index = ValidSaveTypeIndex(saveTypeIndex);
    return BrowsersShowType(SaveTypeRow(index).typeCode) ? index : JpegSaveTypeIndex;
}
