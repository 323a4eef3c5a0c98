#pragma once
// A new album: the selected pictures copied into a folder, under their own
// names or as a numbered series ("holiday008.jpg") that goes on from the
// numbers already in the folder. Nothing in the folder is ever overwritten.
#include <QString>
#include <QStringList>

// "\software\quorbin\morvell\album\folder", value "Folder": where the
// folder dialog starts next time.
QString ReadAlbumFolderStart();
// Stores the parent of albumFolder, ending with "/".
bool WriteAlbumFolderStart(const QString& albumFolder, QString* errorText = nullptr);

// True when the folder holds an entry that is not a folder.
bool FolderHasFiles(const QString& folder);

// One more than the highest number n of a file "<prefix><n>.<ext>" in the
// folder (prefix compared without case; n all digits). Files such as
// "holidays.jpg" beside the prefix "holiday" are passed over.
int NextSequenceNumber(const QString& folder, const QString& prefix);

// prefix + number with at least three digits + extension (dot included).
QString SequenceName(const QString& prefix, int number, const QString& extension);

struct TAlbumCopyResult {
    int Copied = 0;
    int AlreadyThere = 0; // pictures that already are files of the album
    QStringList Failures; // one line per picture not copied, with the reason
    QStringList Copies; // the album's new files, in selection order
};

// Copies each picture (and its "<picture>.rtf" companion when that is a
// regular file, not a link) into the folder: under its own name when prefix
// is empty, else as SequenceName(prefix, first + i, its extension). A name
// is free only when the picture's name and every companion name
// ("<name>.rtf", the annotation "<name>.txt") are free (a dangling link takes
// a name too); a name not free gets "_2", "_3", ... before its extension. A
// picture that already is that file is not copied onto itself.
TAlbumCopyResult CopyIntoAlbum(const QStringList& pictures, const QString& folder, const QString& prefix, int first);
