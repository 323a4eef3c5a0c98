#pragma once
// The seven picture formats as a whole: make the graphic for a type code,
// recognise a file by its content, load the first picture of any file.
#include "graphicfile.h"

#include <memory>

// Type codes as the picture-type rule gives them: 0 BMP, 1 JPEG, 2 TIFF,
// 3 WMF, 4 PCX, 5 PNG, 6 TGA.
std::unique_ptr<TGraphicFile> CreateGraphicForType(int typeCode);

// The type code of a stream's content (its position is restored), or -1.
int DetectPictureType(QIODevice& in);

// The largest picture file opened: the largest picture a TDibGraphic holds,
// uncompressed at 16 bits a channel, is some 2 GB.
inline constexpr qint64 MaxPictureFileBytes = qint64(2) << 30;

// Loads the first picture of a file of any of the seven types into `picture`;
// on failure `picture` is unchanged and errorText says why (a pipe, a device
// or a folder is refused before it is opened).
bool LoadPictureFile(const QString& path, TDibGraphic& picture, QString* errorText = nullptr);

// Writes `picture` to `path` in the format of `typeCode` with that format's
// default settings. Atomic: a failed save leaves an old file whole.
bool SavePictureFile(const TDibGraphic& picture, const QString& path, int typeCode, QString* errorText = nullptr);
