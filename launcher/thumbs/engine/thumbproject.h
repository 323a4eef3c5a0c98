#pragma once
// The web-page project file (*.tpr): INI text naming every local file of a
// web album, which the preview and the FTP upload read.
//
//   [HTML]        Htmlname=<index page>
//   [ThumbNails]  Thumb<n>=<thumbnail>    n: the picture's place in the list
//   [Pictures]    Picture<i>=<copy>       i from 0 without gaps
//   [PicHTML]     PicHTML<j>=<page>       j from 0 without gaps
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct TThumbProject {
    QString htmlName; // the index page; empty when missing
    QList<QPair<int, QString>> thumbnails; // picture index and thumbnail path
    QStringList pictures;
    QStringList pages;

    // The upload's two lists: the index page and the thumbnails, then the
    // picture copies and their pages.
    QStringList FirstUploadList() const;
    QStringList SecondUploadList() const;
};

// The per-user folder of project files, ending in "/" (created on first use).
QString ProjectFolder();
// The project file of a project name in a folder.
QString ProjectFilePath(const QString& folder, const QString& projectName);
// The project names (file names less ".tpr") in a folder, sorted without
// regard to case.
QStringList ListProjects(const QString& folder);

// The file's lines, CRLF-ended. Paths holding a line break cannot be listed
// and make this fail with errorText.
bool ProjectFileBytes(const TThumbProject& project, QByteArray& bytes, QString* errorText = nullptr);
// Writes the whole file at once (atomically).
bool WriteProjectFile(const QString& path, const TThumbProject& project, QString* errorText = nullptr);

// Reads the text of a project as INI text: "Htmlname" of [HTML], and of the
// other sections every line's text after its first "=", in file order (key
// names are not looked at, so a repeated key still counts; the thumbnails'
// numbers are read where they are numbers). Section names ignore case; of a
// section that appears twice the first is read.
TThumbProject ParseProject(const QByteArray& bytes);
// False when the file is missing, is no regular file, is larger than any
// project (ProjectFileLimit) or cannot be read.
inline constexpr qint64 ProjectFileLimit = qint64(4) << 20;
bool ReadProjectFile(const QString& path, TThumbProject& project, QString* errorText = nullptr);

// Why a name typed in the project picker cannot name a project file (empty
// text when it can): it may not hold "/", "\", ".." or control characters.
QString ProjectNameProblem(const QString& projectName);

// The folders that builds of older versions made albums in, as the user's
// settings keep them; albums they made before the build recorded its files
// count only there (albumrecord.h). The build adds none any more: its own
// list proves its albums.
QStringList RememberedAlbumFolders();
// Adds a folder a web album was made in to those.
void RememberAlbumFolder(const QString& folder);
// Why a project's index page may not be shown (empty text when it may): it
// must be a web album the suite wrote (CheckWebAlbum), and the page must be
// that album's own index page: a regular file named after the project
// (".html" or ".htm"), recorded for it, not leading out of its folder.
QString IndexPageProblem(const QString& projectName, const QString& indexPage, const QStringList& rememberedFolders);
