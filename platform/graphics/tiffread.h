#pragma once
// Decodes the current directory of an open TIFF into a picture.
#include "dibgraphic.h"
#include "tiffdevice.h"

// On failure `picture` is untouched and `error` says why.
bool ReadTiffDirectory(TiffFile& file, TDibGraphic& picture, QString& error);
