#pragma once
// The show file (*.ssh): one INI section per picture in show order, with the
// picture's texts, files, transition, speed and edit record. Edits are stored
// as counters and replayed on the source picture when the show is read.
#include "showframe.h"

#include <QString>
#include <functional>
#include <vector>

// True when the last frame (the one before the trailing frame) is written
// with Merge, which a show cannot end on: the file then says Explode.
bool ShowEndsOnMerge(const std::vector<TFrameContent>& frames);

// Writes the frames (the trailing frame not among them) in order, leaving out
// deleted and unnamed ones. The file is made in memory and then replaces the
// old one, so a failed write leaves the old show whole. `afterFrame` runs
// once per frame, written or not.
bool SaveShowFile(const QString& fileName, const std::vector<TFrameContent>& frames,
    const std::function<void()>& afterFrame = {}, QString* errorText = nullptr);

// A show of 999 pictures with long descriptions is a megabyte or two; a
// larger file is refused before it is read, and no more sections are read
// than the editor's column can hold (it says so when it is full).
inline constexpr qint64 MaxShowFileBytes = 8 * 1024 * 1024;
inline constexpr int MaxShowSections = 1000;

// The sections of a show file in file order, at most MaxShowSections. Record holds the stored edit
// record (the caller replays it); Edits stays empty. SourcePath is a local
// path: a Windows path whose file is missing is looked up by its file name
// in the show file's folder. The stored edit record is held to
// BoundedRecord.
std::vector<TFrameContent> ReadShowFile(const QString& fileName, QString* errorText = nullptr);

// Where a stored "SourcePic" is on this machine.
QString ResolveSourcePicture(const QString& stored, const QString& showFolder);
