/*
 * Opens a named file and hands it to the format's stream reader or writer. Saving goes through
 * TAtomicFileWriter, and the target is replaced only by Commit after SaveToStream succeeds.
 */
#include "graphicfile.h"

#include "atomicfile.h"

#include <QFile>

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
    TAtomicFileWriter file(path);
    if (!file.Open())
        return Fail(QStringLiteral("Cannot create %1: %2").arg(path, file.ErrorText()));
    ClearError();
    if (!SaveToStream(file.Device())) {
        // Drops the partial output. SaveToStream has already recorded its own message through
        // Fail.
        file.Cancel();
        return false;
    }
    if (!file.Commit())
        return Fail(file.ErrorText());
    return true;
}
