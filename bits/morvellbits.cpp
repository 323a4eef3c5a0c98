/*
 * GetGrFileType returns PictureTypeOfFile's code unchanged, and SaveGrFile has an empty body.
 */
#include "morvellbits.h"

int GetGrFileType(const QString& file)
{
    return PictureTypeOfFile(file);
}

void SaveGrFile(TImageScrollBox*, const QString&) { }
