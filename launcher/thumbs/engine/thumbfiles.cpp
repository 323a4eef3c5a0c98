#include "thumbfiles.h"

#include "imagetransforms.h"
#include "jpeggraphic.h"
#include "outsidefile.h"
#include "picturefiles.h"
#include "text.h"
#include "thumbnames.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

namespace {
bool Fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

bool Identity(const QString& path, QPair<quint64, quint64>& id)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id = { quint64(st.st_dev), quint64(st.st_ino) };
    return true;
}

// A JPEG decoded at a reduced scale that still covers `percent` of it.
bool LoadReducedJpeg(const QString& path, int percent, TDibGraphic& picture, QSize& trueSize)
{
    if (percent <= 0 || percent > 50)
        return false;
    if (!OutsideFileProblem(path, MaxPictureFileBytes).isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || DetectPictureType(file) != 1)
        return false;
    TJpegGraphic jpeg;
    const QSize size = jpeg.ReadSize(file);
    const QSize target = ThumbnailSize(size, percent);
    if (target.isEmpty() || !file.seek(0) || !jpeg.LoadScaled(file, target.width(), target.height()))
        return false;
    picture = jpeg.Picture();
    trueSize = size;
    return true;
}
} // namespace

bool LoadPictureForThumbnail(const QString& path, int percent, TDibGraphic& picture, QSize& trueSize, QString* errorText)
{
    if (LoadReducedJpeg(path, percent, picture, trueSize))
        return true;
    TDibGraphic decoded;
    if (!LoadPictureFile(path, decoded, errorText))
        return false;
    trueSize = QSize(decoded.Width(), decoded.Height());
    picture = decoded;
    return true;
}

bool MakeThumbnailPicture(const TDibGraphic& source, const QSize& size, TDibGraphic& thumbnail, QString* errorText)
{
    if (source.IsEmpty())
        return Fail(errorText, QStringLiteral("There is no picture to make a thumbnail of"));
    if (size.isEmpty())
        return Fail(errorText, QStringLiteral("The thumbnail percentage must be above 0"));
    TDibGraphic made = source;
    if (made.Width() != size.width() || made.Height() != size.height()) {
        if (!ResizePicture(made, size.width(), size.height(), {}, errorText))
            return false;
    }
    thumbnail = made;
    return true;
}

void TProtectedFiles::Add(const QString& path)
{
    QPair<quint64, quint64> id;
    if (Identity(path, id))
        m_files.insert(id);
}

void TProtectedFiles::AddAll(const QStringList& paths)
{
    for (const QString& path : paths)
        Add(path);
}

bool TProtectedFiles::Holds(const QString& path) const
{
    QPair<quint64, quint64> id;
    return Identity(path, id) && m_files.contains(id);
}

bool SameFile(const QString& a, const QString& b)
{
    QPair<quint64, quint64> first;
    QPair<quint64, quint64> second;
    return Identity(a, first) && Identity(b, second) && first == second;
}

bool WriteThumbnailFile(const TDibGraphic& thumbnail, const QString& pathWithoutExt, int saveTypeIndex,
    const TProtectedFiles& pictures, QString* written, QString* errorText)
{
    const TSaveType& row = SaveTypeRow(saveTypeIndex);
    const QString path = pathWithoutExt + QLatin1String(row.extension);
    if (written)
        *written = path;
    if (thumbnail.IsEmpty())
        return Fail(errorText, QStringLiteral("There is no thumbnail to save"));
    if (pictures.Holds(path))
        return Fail(errorText, QStringLiteral("%1 is one of the pictures; a thumbnail is never written over it").arg(path));
    return SavePictureFile(thumbnail, path, row.typeCode, errorText);
}

bool CopyFileReplacing(const QString& source, const QString& target, QString* errorText)
{
    // A pipe would stop the copy for ever, a device would fill the disk.
    const QString problem = OutsideFileProblem(source, MaxPictureFileBytes);
    if (!problem.isEmpty())
        return Fail(errorText, QStringLiteral("Cannot read %1. %2").arg(source, problem));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(errorText, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(errorText, QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return Fail(errorText, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got)
            return Fail(errorText, QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    }
    if (!out.commit())
        return Fail(errorText, QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    return true;
}
