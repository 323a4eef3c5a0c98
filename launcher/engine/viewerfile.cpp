#include "viewerfile.h"

#include "outsidefile.h"
#include "paths.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>

ViewerFile ReadViewerFile(const QString& folder, const QString& name, qint64 maxBytes)
{
    ViewerFile result;
    const QString wanted = JoinPath(folder, name);
    const QString path = ResolvePath(folder, name);
    if (path.isEmpty()) {
        result.ErrorText = QStringLiteral("The file \"%1\" was not found.").arg(wanted);
        return result;
    }
    const TOutsideFile file = ReadOutsideFile(path, maxBytes);
    if (!file.Ok && file.Size > maxBytes) {
        result.ErrorText = QStringLiteral("The file \"%1\" is too large to show (%2 bytes; at most %3 bytes).")
                               .arg(path)
                               .arg(file.Size)
                               .arg(maxBytes);
        return result;
    }
    if (!file.Ok) {
        result.ErrorText = QStringLiteral("The file \"%1\" could not be read. %2").arg(path, file.Problem);
        return result;
    }
    result.Bytes = file.Bytes;
    result.Loaded = true;
    result.Rich = result.Bytes.trimmed().startsWith("{\\rtf");
    if (!result.Rich)
        result.Plain = DecodeText(result.Bytes);
    return result;
}
