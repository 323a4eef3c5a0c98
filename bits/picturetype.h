#pragma once
// The picture-type rule: which format a picture is written in, by its name.
// Header-only, so the designer's and player's library (morvellbits) and the
// imaging library (qbsdll58) share one rule without linking each other.
#include "text.h"

#include <QLatin1String>
#include <QString>

// The seven picture types in code order; -1 means "any other extension".
inline constexpr char PictureTypeTable[] = ".bmp.jpg.tif.wmf.pcx.png.tga";

enum PictureType {
    ptUnknown = -1,
    ptBmp = 0,
    ptJpeg = 1,
    ptTiff = 2,
    ptWmf = 3,
    ptPcx = 4,
    ptPng = 5,
    ptTga = 6,
};

// The picture type code of a file name or path (0 to 6, or -1). The
// lower-cased extension is looked up as a substring of PictureTypeTable, so
// any beginning of an entry (".", ".b", ".jp") matches that entry.
inline int PictureTypeOfFile(const QString& file)
{
    const QString ext = ExtractFileExt(file).toLower();
    if (ext.isEmpty())
        return ptUnknown;
    const qsizetype index = QLatin1String(PictureTypeTable).indexOf(ext); // 0-based
    if (index < 0)
        return ptUnknown;
    return static_cast<int>((index + 1) / 4);
}
