#pragma once
// Moving a file to the desktop's trash (the freedesktop trash, where file
// managers put what they delete), so what the suite takes away can be got
// back from there. A file on the file system of the user's data folder goes
// to the home trash ($XDG_DATA_HOME/Trash); one on another file system to
// the trash at the top of that file system: "$topdir/.Trash/$uid" where the
// administrator has made a sticky ".Trash", else "$topdir/.Trash-$uid". It
// is only ever renamed, never copied across file systems, and never put
// anywhere else.
#include <QString>

// Moves the file (or link: never what it points at) to the trash. False,
// with errorText ("\"<path>\" could not be moved to the trash. <why>"), when
// it could not go there: then it stays where it is (it is never deleted for
// good instead).
bool MoveFileToTrash(const QString& path, QString* errorText = nullptr);

// The trash of a file system mounted at topDir for the user uid, made when
// missing: "topDir/.Trash/uid" when ".Trash" is a real folder (not a link)
// with the sticky bit, else "topDir/.Trash-uid" when that is (or can be made)
// a folder of the user's own. Empty, with errorText, when neither can be used.
QString TopDirTrash(const QString& topDir, uint uid, QString* errorText = nullptr);
