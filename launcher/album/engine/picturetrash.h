#pragma once
// Removing a picture from an album: it goes to the desktop's trash (the
// freedesktop trash, where file managers put what they delete), so a wrong
// click can be undone from there. A picture on the file system of the
// user's data folder goes to the home trash ($XDG_DATA_HOME/Trash); one on
// another file system to the trash at the top of that file system
// ("$topdir/.Trash/$uid" where the administrator has made a sticky
// ".Trash", else "$topdir/.Trash-$uid"). It is only ever renamed, never
// copied across file systems, and never put anywhere else.
#include <QString>

// Moves the picture to the trash, and its annotation ("<picture>.txt") and
// its "<picture>.rtf" companion after it when they are there. False, with
// errorText, when the picture could not go there: then nothing was moved and
// the picture stays where it is (it is never deleted for good instead).
bool MovePictureToTrash(const QString& picturePath, QString* errorText = nullptr);

// The trash of a file system mounted at topDir for the user uid, made when
// missing: "topDir/.Trash/uid" when ".Trash" is a real folder (not a link)
// with the sticky bit, else "topDir/.Trash-uid" when that is (or can be made)
// a folder of the user's own. Empty, with errorText, when neither can be used.
QString TopDirTrash(const QString& topDir, uint uid, QString* errorText = nullptr);
