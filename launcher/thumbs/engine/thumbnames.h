#pragma once
// Names and sizes of thumbnails: the proposed save name, the save-type table
// of the window's type box, and the reduced size for a percentage.
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// One row of the save-type box: its text, the extension written and the
// picture type code (0 BMP, 1 JPEG, 2 TIFF, 3 WMF, 4 PCX, 5 PNG, 6 TGA).
struct TSaveType {
    const char* itemText;
    const char* extension;
    int typeCode;
};

// The rows in the order of the box (not the order of the type codes).
inline constexpr int SaveTypeCount = 7;
const TSaveType& SaveTypeRow(int index);
// The box's index of JPEG, taken when no row is selected.
inline constexpr int JpegSaveTypeIndex = 1;
// A row index of the box, or the JPEG row for one out of range (none selected).
int ValidSaveTypeIndex(int index);

// The name proposed for a picture's thumbnail: the prefix, then the
// percentage as typed when `includePercent`, then "_" when anything came
// before, then the picture's file name; finally cut at the first occurrence
// of its extension ("th20_a.jpg.b.jpg" gives "th20_a").
QString ProposedSaveName(const QString& prefix, bool includePercent, const QString& percentText,
    const QString& pictureFileName);

// The names of one picture of a list in a web album (and, for the thumbnail,
// in Save all). Each is the usual name where that is unique in the list; a
// later picture whose name would repeat an earlier one (ignoring letter
// case: "a.jpg" and "a.png", or two "a.jpg" of different folders) gets a
// readable variant ("a_png", then "a_2", "a_3"...), so no two pictures of a
// build share a thumbnail, copy, page or rendition.
struct TAlbumNames {
    QString copyName;      // the picture's copy in "pictures": "a.jpg", "a_png.png"
    QString pageName;      // its page: "a.html", "a_png.html"
    QString viewName;      // a JPEG for browsers, used when they cannot show the picture: "a_view.jpg"
    QString thumbnailStem; // the thumbnail less its extension: "th20_a", "th20_a_png"
};
QVector<TAlbumNames> AlbumNames(const QStringList& pictures, const QString& prefix, bool includePercent,
    const QString& percentText);

// Browsers show BMP, JPEG and PNG among the seven types; GIF is theirs too.
bool BrowsersShowType(int typeCode);
// The save-type row a web album writes its thumbnails in: the chosen one
// where browsers show it, else JPEG (the suite's pictures carry no
// transparency that would call for PNG).
int WebSaveTypeIndex(int saveTypeIndex);

// The save name with a typed picture extension (".jpg", ".PNG"...) taken off;
// any other dotted part stays, so "th20_holiday.old" is kept whole.
QString WithoutPictureExtension(const QString& saveName);

// The thumbnail's size at `percent`: each side times percent / 100, computed
// in 64 bits and truncated, at least 1 pixel, and reduced (proportions kept)
// to the picture limits. Empty when the percentage is not above 0 or the
// picture is empty.
QSize ThumbnailSize(const QSize& picture, qint64 percent);
