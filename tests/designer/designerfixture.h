#pragma once
// Picture folders, show files and settings for the designer's tests.
#include "dibgraphic.h"
#include "picturefiles.h"
#include "regstore.h"
#include "testpictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Writes a BMP picture of one colour.
inline void MakePicture(const QString& path, int width = 40, int height = 30, QRgb colour = qRgb(200, 40, 40))
{
    QString error;
    QVERIFY2(SavePictureFile(FlatPicture(width, height, colour), path, 0, &error), qPrintable(path + ": " + error));
}

// Makes a file of `size` bytes that is no picture.
inline void MakeFile(const QString& path, qint64 size = 0)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

inline void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A show file with one section per picture path, as the album writes them.
inline QString WriteShowFile(const QString& path, const QStringList& pictures)
{
    QByteArray text;
    for (const QString& picture : pictures)
        text += "[" + QFileInfo(picture).fileName().toUtf8() + "]\r\nSourcePic=" + picture.toUtf8()
            + "\r\nTransition=0\r\nTransition speed=20\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

inline TRegIniFile DesignerKey(bool create = true)
{
    return TRegIniFile(QStringLiteral("\\Software\\Quorbin\\slide show\\create show"), create);
}

// Empties the per-user settings store, so each test starts without settings.
inline void ClearSettingsStore()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorbin"))
        .removeRecursively();
}

// A fresh folder for one test's pictures and shows, removed after the test.
class ScratchFolder {
public:
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + u'/' + name; }
    // A subfolder, created.
    QString folder(const QString& name) const
    {
        QDir(m_dir.path()).mkpath(name);
        return file(name);
    }

private:
    QTemporaryDir m_dir;
};
