#pragma once
// The picture-type rule: which format a picture is written in, by its name.
#include "picturetype.h"

#include <QString>

class TImageScrollBox;

// The picture type code of a file name or path (0 to 6, or -1); see
// PictureTypeOfFile.
int GetGrFileType(const QString& file);

// Kept for callers of the old interface: it does nothing.
void SaveGrFile(TImageScrollBox* box, const QString& file);
