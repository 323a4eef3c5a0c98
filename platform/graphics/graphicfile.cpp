#include "graphicfile.h"

#include <QFile>
#include <QSaveFile>

bool TGraphicFile::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    ClearError();
    return LoadFromStream(file);
}

bool TGraphicFile::SaveToFile(const QString& path) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    ClearError();
    if (!SaveToStream(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return Fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}
