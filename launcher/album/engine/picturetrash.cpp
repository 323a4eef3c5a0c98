#include "picturetrash.h"

#include "annotations.h"

#include <QFileInfo>

bool MovePictureToTrash(const QString& picturePath, QString* errorText)
{
    if (!MoveFileToTrash(picturePath, errorText))
        return false;
    // The files that belong to the picture follow it; a folder of that name
    // is nobody's companion.
    for (const QString& companion : { AnnotationPathFor(picturePath), picturePath + QStringLiteral(".rtf") }) {
        const QFileInfo info(companion);
        if (info.isSymLink() || info.isFile())
            MoveFileToTrash(companion);
    }
    return true;
}
