#pragma once
// Which web albums the suite itself wrote, and which files belong to them.
//
// A project file is text a stranger may edit, so it proves nothing about the
// files it names. The web-page build therefore leaves a record in the web
// folder (AlbumRecordName) naming, per index page, every file it wrote there;
// a project is previewed or uploaded only when its index page is one the
// record names, and only the files the record names for that page are sent.
// An album built before the record existed counts when its folder is one the
// build remembered in the user's settings (`RememberAlbumFolder`); it may then
// send only pages and pictures lying in that folder or its "pictures" folder.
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
// A record larger than this is not read.
inline constexpr qint64 AlbumRecordLimit = qint64(16) << 20;

// Why a folder can never hold a web album (empty text when it can). Also
// used by the build before it writes anything.
QString WebFolderPlaceProblem(const QString& folder);

// Adds (or replaces) the entry of one index page in the record of a web
// folder: the index page's file name and the files written, as paths inside
// the folder.
bool RecordAlbumFiles(const QString& webFolder, const QString& indexPageName, const QStringList& files,
    QString* errorText = nullptr);

// A project's web album as the suite knows it.
struct TWebAlbum {
    QString problem;     // why nothing of it may be shown or sent; empty when it may
    QString folder;      // the web folder as the project names it, cleaned
    QString realFolder;  // the same, links resolved
    bool recorded = false;   // its files are those of the record
    QSet<QString> files;     // recorded: the files, relative to the web folder
};

// Checks a project's index page against the record of its folder, or, for an
// album made before records, against the remembered album folders.
TWebAlbum CheckWebAlbum(const QString& indexPage, const QStringList& rememberedFolders);
// Why a file a project names may not be sent as part of that album (empty
// text when it may).
QString AlbumFileProblem(const TWebAlbum& album, const QString& path);
