/*
 * Lists the folder's files, hidden and system files included, sorted by name without regard to
 * case. It then makes one pass for ".jpg" names and a second pass for ".bmp" names, so each group
 * keeps that sorted order.
 */
#include "saverfolder.h"

#include "paths.h"

#include <QDir>

QList<SaverPicture> ScanSaverFolder(const QString& folder)
{
    QList<SaverPicture> pictures;
    // An empty path returns early, because QDir of an empty path would list the current directory.
    if (folder.isEmpty())
        return pictures;
    const QStringList names
        = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QLatin1String extension : { QLatin1String(".jpg"), QLatin1String(".bmp") }) {
        for (const QString& name : names) {
            if (HasExtension(name, extension))
                pictures.append({ name, name.toLower() });
        }
    }
    return pictures;
}
