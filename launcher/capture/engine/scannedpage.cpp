/*
 * Picks a file extension for a scanned page from its bit depth and writes the page in the format
 * that the target name's extension selects, TIFF or JPEG. Both functions test BitCount() == 1, so
 * a name built from ScanExtensionFor sends a 1-bit page to the TIFF branch of SaveScannedPage.
 */
#include "scannedpage.h"

#include "jpeggraphic.h"
#include "paths.h"
#include "tiffgraphic.h"

QString ScanExtensionFor(const TDibGraphic& page)
{
    return page.BitCount() == 1 ? QStringLiteral(".tif") : QStringLiteral(".jpg");
}

bool SaveScannedPage(const TDibGraphic& page, const QString& path, QString* errorText)
{
    bool saved = false;
    QString error;
    if (HasExtension(path, QStringLiteral(".tif"))) {
        TTiffGraphic tiff;
        // A 1-bit page takes CCITT group 4; a deeper page given a ".tif" name still goes to TIFF,
        // packed with PackBits.
        tiff.Compression = page.BitCount() == 1 ? TTiffCompression::CcittG4 : TTiffCompression::PackBits;
        tiff.AssignPicture(page);
        saved = tiff.SaveToFile(path);
        error = tiff.ErrorText();
    } else {
        TJpegGraphic jpeg;
        jpeg.AssignPicture(page);
        saved = jpeg.SaveToFile(path);
        error = jpeg.ErrorText();
    }
    // The reason is written only on failure and only when the caller passed somewhere to put it; a
    // success leaves *errorText untouched.
    if (!saved && errorText)
        *errorText = QStringLiteral("The scan could not be saved as \"%1\": %2").arg(path, error);
    return saved;
}
