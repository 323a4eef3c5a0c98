#pragma once
// The player's run-time and the folders the show commands prepare: the
// "forsshow" folder beside the designer (the player and what it needs),
// copying it into a show folder, and emptying an old "Pictures" folder.
#include "showframe.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

inline constexpr char PlayerRuntimeFolderName[] = "forsshow";
inline constexpr char PlayerProgramName[] = "plaviso";
inline constexpr char ShowPicturesFolderName[] = "Pictures";
// The sub-folder of "forsshow" (and so of every show folder) that holds the
// player's libraries and Qt plugins; only the player stands beside "Pictures".
inline constexpr char PlayerLibraryFolderName[] = "lib";

// What the designer completes "forsshow" with, copied from its own folder in
// this order: the help files, then the picture-type library. The last entry is
// the marker: written last, so a gathering that stopped halfway is redone.
QStringList PlayerRuntimeGatheringList();
QString PlayerRuntimeMarker();
// Where the marker lands inside "forsshow": in its library folder.
QString PlayerRuntimeMarkerPath();

// Copies sourceFolder/sourceName to destinationFolder/destinationName in
// 4,096-byte blocks, keeping the permission bits (a program stays runnable).
// The destination is replaced only by a complete copy; with failIfExists an
// existing one is left alone (and false returned). Symbolic links are
// followed. On failure errorText says why.
bool CopyNamedFile(const QString& sourceFolder, const QString& sourceName, bool failIfExists,
    const QString& destinationName, const QString& destinationFolder, QString* errorText = nullptr);

// Completes programFolder/forsshow from the gathering list unless its marker
// is there. Help files stand for a folder of pages or a file (see help.h);
// entries missing from the program folder are skipped; failed copies are
// ignored. Returns the number of entries copied.
int GatherPlayerRuntime(const QString& programFolder);

// Copies everything in programFolder/forsshow (subfolders included, names
// starting with "." left out) into outputFolder, replacing what is there.
// A folder without the player, or a file that cannot be read or written,
// stops it: false, with errorText saying which and why.
bool CopyPlayerRuntime(const QString& programFolder, const QString& outputFolder, QString* errorText = nullptr);

// Deletes the files (and links) in folder whose names are longer than four
// characters; subfolders and shorter names stay. With remove the folder
// itself goes too when it is then empty. Failures are ignored.
void ClearFolder(const QString& folder, bool remove);
// The paths ClearFolder would delete in folder, in name order.
QStringList ClearableFiles(const QString& folder);
// The ClearableFiles of a "Pictures" folder that no build wrote
// (TShowBuildRecord): the user's own, which only ever go to the trash.
QStringList UsersOwnFiles(const QString& folder);
// True when folder was written by an earlier build: it holds the show order
// file, the show options file, the list of a build's files or the mark of a
// build that stopped part-way.
bool IsBuiltPicturesFolder(const QString& folder);

// The "Pictures" folder of a show folder, in whatever letter case it has
// there; where there is none, the name a build makes.
QString ShowPicturesFolder(const QString& outputFolder);
// True when a build wrote the folder: the player beside a "Pictures" folder
// that a build wrote.
bool IsBuiltShowFolder(const QString& outputFolder);
// The entries of a folder chosen for a show (files and folders, hidden ones
// too, in name order) that are the user's own, beside which a build would
// write the player, its libraries and "Pictures". A show folder a build
// wrote has none. Elsewhere every entry is, except the player's own files
// (the names in programFolder/forsshow) where a build left its mark (the
// player, or a "Pictures" a build wrote), and a "Pictures" folder that is
// empty or a build's.
QStringList UsersOwnEntries(const QString& outputFolder, const QString& programFolder);
// The files the frames take their picture, video, document and sound from
// that a build into outputFolder would remove or write over: those inside
// its "Pictures" folder (which it empties) or where the player's files go.
QStringList SourcesInTheBuildsWay(
    const std::vector<TFrameContent>& frames, const QString& outputFolder, const QString& programFolder);

// Empties the "Pictures" folder of an earlier build so that it never plays
// as a cut show: first it is marked as being built (the marker, listing the
// old show's files, and an empty "rozar.ord", MarkShowFolderIncomplete),
// then the ClearableFiles a build wrote are deleted in name order (failures
// ignored, as ClearFolder does); the user's own files are left alone. The
// folder stays. afterStep runs after each step. Throws std::runtime_error,
// having deleted nothing, when the folder cannot be marked.
void EmptyBuiltPicturesFolder(const QString& folder, const std::function<void()>& afterStep = {});
// Moves files to the trash, in order, with afterStep after each. Stops at
// the first that cannot go there: false, with errorText saying which and
// why; that file and the rest stay where they are.
bool MoveFilesToTrash(
    const QStringList& paths, QString* errorText = nullptr, const std::function<void()>& afterStep = {});

// True when a show folder would land on the user's desktop: the path
// mentions "desktop" in any letter case, or lies in the desktop folder.
bool IsOnDesktop(const QString& folder);

// The folder View current show writes its pictures below (its "pictures"
// subfolder): a private per-user scratch folder. Ends in "/".
QString TestShowFolder();
