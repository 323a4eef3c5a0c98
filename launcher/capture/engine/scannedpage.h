#pragma once
// How a scanned page is filed: black-and-white pages as TIFF with CCITT
// group 4 compression, every other page as JPEG.
#include "dibgraphic.h"

#include <QString>

// ".tif" for a black-and-white page, ".jpg" for the others.
QString ScanExtensionFor(const TDibGraphic& page);
// Writes the page in the format of the name's extension (".tif" as G4
// TIFF, anything else as JPEG) through a temporary file, so a failure
// never leaves half a file; false with the reason.
bool SaveScannedPage(const TDibGraphic& page, const QString& path, QString* errorText);
