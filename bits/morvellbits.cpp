#include "morvellbits.h"

#include "text.h"

int GetGrFileType(const QString& file)
{
    const QString ext = ExtractFileExt(file).toLower();
    if (ext.isEmpty())
        return ptUnknown;
    const qsizetype index = QLatin1String(PictureTypeTable).indexOf(ext); // 0-based
    if (index < 0)
        return ptUnknown;
    return static_cast<int>((index + 1) / 4);
}

void SaveGrFile(TImageScrollBox*, const QString&) {}
