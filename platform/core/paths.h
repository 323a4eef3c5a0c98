#pragma once
// Where the suite keeps things, and how names whose case may differ from the
// disk are found. Windows ignores case in file names; Linux does not, so a
// name the suite looks up is resolved inside its folder, never lower-cased.
#include <QString>

// The folder of the running program, ending in "/".
QString ProgramFolder();
// The per-user stand-in for the Windows folder (saver file, wallpaper):
// $XDG_DATA_HOME/Quorbin, created on first use. Ends in "/".
QString WindowsFolder();
// The user's home folder, ending in "/".
QString HomeFolder();
// A private per-user scratch folder (mode 0700) for what the programs kept in
// a drive-root folder such as "\qbstemp". Created on first use; ends in "/".
QString PrivateTempFolder(const QString& name);

// The real path of `name` inside `folder` when an entry of that name exists
// with any letter case; the exact spelling wins when several match. Returns
// an empty string when nothing matches.
QString ResolveInFolder(const QString& folder, const QString& name);
// Like ResolveInFolder, but resolves every part of a relative path in turn
// ("Pictures/a.JPG" finds "pictures/a.jpg").
QString ResolvePath(const QString& folder, const QString& relativePath);
// The path as given when it exists; otherwise the existing path that matches
// it without regard to case, part by part from the root (a window handed a
// lower-cased path finds the real file). Returns the path unchanged when
// nothing matches, so the caller's own error names what it was given.
QString ResolveExistingPath(const QString& path);
// True when the lower-cased extension of fileName equals ext (dot included).
bool HasExtension(const QString& fileName, const QString& ext);
// Creates a folder and its parents; true when it exists afterwards.
bool ForceFolder(const QString& folder);
