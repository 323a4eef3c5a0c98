#pragma once
// Making and writing thumbnails: the picture loaded (reduced while decoding
// where the percentage allows), the reduced copy, and files written only
// where they cannot replace a picture they were made from.
#include "dibgraphic.h"

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

// Loads the first picture of a file for a thumbnail at `percent`. A JPEG is
// decoded at 1/2, 1/4 or 1/8 of its size where that still covers the
// thumbnail; trueSize receives the size of the file's picture. On failure
// `picture` is unchanged and errorText says why.
bool LoadPictureForThumbnail(
    const QString& path, int percent, TDibGraphic& picture, QSize& trueSize, QString* errorText = nullptr);

// The thumbnail of `source` at `size` (area averaging when it shrinks).
bool MakeThumbnailPicture(const TDibGraphic& source, const QSize& size, TDibGraphic& thumbnail,
    QString* errorText = nullptr);

// Files that must not be written over, known by device and inode, so a name
// spelt another way (a link, "..", another case on a folder that ignores
// case) is still recognised.
class TProtectedFiles {
public:
    void Add(const QString& path);
    void AddAll(const QStringList& paths);
    // True when `path` exists and is one of the files added.
    bool Holds(const QString& path) const;

private:
    QSet<QPair<quint64, quint64>> m_files;
};

// True when both names exist and are the same file.
bool SameFile(const QString& a, const QString& b);

// Writes a thumbnail as row `saveTypeIndex` of the save-type box to
// pathWithoutExt + the row's extension (`written` receives that path). Refused
// when that file is a protected picture. Atomic: a failed write leaves an old
// file whole.
bool WriteThumbnailFile(const TDibGraphic& thumbnail, const QString& pathWithoutExt, int saveTypeIndex,
    const TProtectedFiles& pictures, QString* written, QString* errorText = nullptr);

// Copies a file through a temporary file beside the target, replacing the
// target only when complete.
bool CopyFileReplacing(const QString& source, const QString& target, QString* errorText = nullptr);
