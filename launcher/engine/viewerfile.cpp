#include "viewerfile.h"

#include "paths.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>

ViewerFile ReadViewerFile(const QString& folder, const QString& name, qint64 maxBytes)
{
    ViewerFile result;
    const QString wanted = JoinPath(folder, name);
    const QString path = ResolvePath(folder, name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        result.ErrorText = QStringLiteral("The file \"%1\" was not found.").arg(wanted);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.ErrorText = QStringLiteral("The file \"%1\" could not be read: %2").arg(path, file.errorString());
        return result;
    }
    if (file.size() > maxBytes) {
        result.ErrorText = QStringLiteral("The file \"%1\" is too large to show (%2 bytes; at most %3 bytes).")
                               .arg(path)
                               .arg(file.size())
                               .arg(maxBytes);
        return result;
    }
    result.Bytes = file.read(maxBytes + 1);
    if (result.Bytes.size() > maxBytes) {
        result.Bytes.clear();
        result.ErrorText = QStringLiteral("The file \"%1\" is too large to show (at most %2 bytes).").arg(path).arg(maxBytes);
        return result;
    }
    result.Loaded = true;
    result.Rich = result.Bytes.trimmed().startsWith("{\\rtf");
    if (!result.Rich)
        result.Plain = DecodeText(result.Bytes);
    return result;
}
