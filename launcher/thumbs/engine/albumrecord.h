#pragma once
// Which web albums the suite itself wrote, and which files belong to them.
//
// A project file is text a stranger may edit, so it proves nothing about the
// files it names; nor does anything lying in a web folder, which anyone who
// can write there can forge. The web-page build therefore keeps its own list
// in the user's data folder (albumlist.h), naming per web folder and index
// page every file it wrote there; a project is previewed or uploaded only
// when its index page is one the list names for its folder, and only the
// files listed for that page are sent. The build also leaves a copy of the
// folder's entries in the web folder (AlbumRecordName) for the user's eye;
// only whether it is there counts, never what it says: a folder holding a
// record that the list does not back (an album of an older version, or a
// stranger's file) is refused.
// An album built before records counts when its folder is one that older
// builds remembered in the user's settings (`RememberAlbumFolder`), the list
// names nothing there and the folder holds no record; it may then send only
// pages and pictures lying in that folder or its "pictures" folder.
//
// Never a web folder, whatever is recorded: the home folder itself or a folder
// above it, a hidden folder, the settings, data, cache and runtime folders,
// the system's folders and the root.
#include "folderplace.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The record's file name inside a web folder.
inline constexpr char AlbumRecordName[] = ".morvell-album";

// Why a folder can never hold a web album (empty text when it can). Also
// used by the build before it writes anything.
QString WebFolderPlaceProblem(const QString& folder);

// Adds (or replaces) the entry of one index page in the list of the web
// albums built, and writes the folder's record anew from that list: the
// index page's file name and the files written, as paths inside the folder.
bool RecordAlbumFiles(const QString& webFolder, const QString& indexPageName, const QStringList& files,
    QString* errorText = nullptr);

// A project's web album as the suite knows it.
struct TWebAlbum {
    QString problem;     // why nothing of it may be shown or sent; empty when it may
    QString folder;      // the web folder as the project names it, cleaned
    QString realFolder;  // the same, links resolved
    bool recorded = false;   // its files are those the build listed
    QSet<QString> files;     // recorded: the files, relative to the web folder
};

// Checks a project's index page against the list of the albums built, or,
// for an album made before records, against the remembered album folders.
TWebAlbum CheckWebAlbum(const QString& indexPage, const QStringList& rememberedFolders);
// Why a file a project names may not be sent as part of that album (empty
// text when it may).
QString AlbumFileProblem(const TWebAlbum& album, const QString& path);
