#pragma once
// Pictures and folders for the thumbnail tests.
#include "picturefiles.h"
#include "testpictures.h"

#include <QDir>
#include <QFile>
#include <QString>

// Writes a pattern picture of the type code to path; false when it failed.
inline bool WriteTestPicture(const QString& path, int width, int height, int typeCode)
{
    return SavePictureFile(PatternPicture(width, height), path, typeCode);
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type code of a file's content, or -1.
inline int ContentType(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -1;
}

inline QSize PictureSizeOf(const QString& path)
{
    TDibGraphic picture;
    return LoadPictureFile(path, picture) ? QSize(picture.Width(), picture.Height()) : QSize();
}

// The files of a folder (names only, sorted), without "." and "..".
inline QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
