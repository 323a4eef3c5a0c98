#pragma once
// The suite's own list of the web albums it built: for each web folder, by
// its real path, and each index page built there, the files the build
// wrote. It lives in the user's data folder (AlbumListFolder), readable by
// the user only, one file per album, so nothing put into a web folder can
// stand in for it, and two builds never rewrite each other's entry.
#include <QString>
#include <QStringList>
#include <optional>

// $XDG_DATA_HOME/Quorbin/Morvell/Web albums/ (mode 0700), ending in "/".
QString AlbumListFolder();
// Largest list entry that is read.
inline constexpr qint64 AlbumListEntryLimit = qint64(16) << 20;

struct TListedAlbum {
    QString indexPage;  // the index page's file name
    QStringList files;  // the files written, relative to the web folder
};

// Adds or replaces the entry of one index page built in a web folder
// (realFolder: its real path).
bool WriteListedAlbum(const QString& realFolder, const TListedAlbum& album, QString* errorText = nullptr);
// The entry of one index page; nothing when there is none or it cannot be
// read (problem then says why).
std::optional<TListedAlbum> ReadListedAlbum(const QString& realFolder, const QString& indexPage,
    QString* problem = nullptr);
// Whether any album was listed in that folder.
bool FolderHasListedAlbums(const QString& realFolder);
// Every entry of that folder, in the order of their page names, as far as
// they fit into AlbumListEntryLimit bytes together.
QList<TListedAlbum> ListedAlbumsOf(const QString& realFolder);
