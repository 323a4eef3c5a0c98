#pragma once
// Reading files that come from outside: a user, a show folder, a project, a
// server or the program folder. Such a path may name a pipe (reading it waits
// for ever), a device (/dev/zero never ends), a socket or a file of any size,
// so it is opened only when it is a regular file (links followed; looked at
// before the open, so a device or pipe is never opened, and again after it),
// without waiting, only when it lies inside its folder where the caller
// confines it, and read never beyond a bound.
#include <QByteArray>
#include <QString>

// What to do with a regular file larger than the bound.
enum class TOversize {
    Refuse, // read nothing; Problem says it is too large
    ReadHead, // read the first maxBytes; Cut is set
};

struct TOutsideFile {
    bool Ok = false; // Bytes holds the file (or its head when Cut)
    bool Missing = false; // nothing of that name (a link to nothing included)
    bool Cut = false; // larger than the bound: Bytes is its head
    qint64 Size = 0; // the file's size when it is a regular file
    QByteArray Bytes;
    QString Problem; // why it was not read, a sentence such as "It is a folder."
};

// Reads path when it is a regular file of at most maxBytes (see TOversize),
// inside insideFolder when that is not empty.
TOutsideFile ReadOutsideFile(const QString& path, qint64 maxBytes, TOversize oversize = TOversize::Refuse,
    const QString& insideFolder = QString());

// The same checks without reading, for paths handed to a library that opens
// them itself: empty when path may be read, else the sentence ReadOutsideFile
// would give.
QString OutsideFileProblem(const QString& path, qint64 maxBytes, const QString& insideFolder = QString());

// A size for messages: "300 bytes", "64 KB", "8 MB".
QString FileSizeText(qint64 bytes);
