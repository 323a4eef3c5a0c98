#include "picturefiles.h"

#include <QFile>
#include <QImageReader>

// Provisional: the format classes replace this with their own readers and
// writers; until then Qt's image readers stand in.
std::unique_ptr<TGraphicFile> CreateGraphicForType(int) { return nullptr; }

int DetectPictureType(QIODevice&) { return -1; }

bool LoadPictureFile(const QString& path, TDibGraphic& picture, QString* errorText)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (errorText)
            *errorText = reader.errorString();
        return false;
    }
    picture = TDibGraphic::FromQImage(image);
    return true;
}

bool SavePictureFile(const TDibGraphic&, const QString&, int, QString* errorText)
{
    if (errorText)
        *errorText = QStringLiteral("Saving is not available yet");
    return false;
}
