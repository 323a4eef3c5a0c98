#pragma once
// Writes show folders for the player's tests: pictures, "rozar.opt",
// "rozar.ord" and companion files, as the designer leaves them.
#include "atomicfile.h"
#include "picturefiles.h"
#include "regstore.h"
#include "testpictures.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

class ShowFolderFixture {
public:
    explicit ShowFolderFixture(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
    }

    QString Folder() const { return m_folder; }
    QString Path(const QString& name) const { return m_folder + u'/' + name; }

    // Writes bytes to a file of the folder; false when that failed.
    bool Write(const QString& name, const QByteArray& bytes) const { return WriteFileAtomically(Path(name), bytes); }
    // Lines written with LF in a test read easier; show files hold CRLF.
    bool WriteCrlf(const QString& name, const QByteArray& text) const
    {
        return Write(name, QByteArray(text).replace("\n", "\r\n"));
    }
    bool Remove(const QString& name) const { return QFile::remove(Path(name)); }

    // A picture of one colour in the format of a type code (0 BMP, 4 PCX, 6 TGA...).
    bool WritePicture(const QString& name, int width, int height, QRgb colour, int typeCode) const
    {
        return SavePictureFile(FlatPicture(width, height, colour), Path(name), typeCode);
    }

private:
    QString m_folder;
};

// Removes the player state key, as the designer does before a build.
inline void DeletePlayerState()
{
    TRegistry registry(HKEY_CURRENT_USER);
    registry.DeleteKey(QStringLiteral("Software\\Quorbin\\plaviso"));
}

// Sets values of the player state key (creating it).
inline bool SetPlayerState(const QList<QPair<QString, QString>>& values)
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(QStringLiteral("Software\\Quorbin\\plaviso"), true))
        return false;
    for (const auto& [name, value] : values)
        if (!registry.WriteString(name, value))
            return false;
    return true;
}
