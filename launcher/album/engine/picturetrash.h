#pragma once
// Removing a picture from an album: it goes to the desktop's trash with the
// files that belong to it (platform/core/filetrash.h), so a wrong click can
// be undone from there.
#include "filetrash.h"

#include <QString>

// Moves the picture to the trash, and its annotation ("<picture>.txt") and
// its "<picture>.rtf" companion after it when they are there. False, with
// errorText, when the picture could not go there: then nothing was moved and
// the picture stays where it is (it is never deleted for good instead).
bool MovePictureToTrash(const QString& picturePath, QString* errorText = nullptr);
