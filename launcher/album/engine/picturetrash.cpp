#include "picturetrash.h"

#include "annotations.h"

#include <QFile>
#include <QFileInfo>

bool MovePictureToTrash(const QString& picturePath, QString* errorText)
{
    QFile picture(picturePath);
    if (!picture.moveToTrash()) {
        if (errorText)
            *errorText = QStringLiteral("\"%1\" could not be moved to the trash. %2")
                             .arg(picturePath, picture.errorString());
        return false;
    }
    // The files that belong to the picture follow it; a folder of that name
    // is nobody's companion.
    for (const QString& companion : { AnnotationPathFor(picturePath), picturePath + QStringLiteral(".rtf") }) {
        const QFileInfo info(companion);
        if (info.isSymLink() || info.isFile())
            QFile(companion).moveToTrash();
    }
    return true;
}
