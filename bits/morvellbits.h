#pragma once
// The picture-type rule: which format a picture is written in, by its name.
#include <QString>

class TImageScrollBox;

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
int GetGrFileType(const QString& file);

// Kept for callers of the old interface: it does nothing.
void SaveGrFile(TImageScrollBox* box, const QString& file);
