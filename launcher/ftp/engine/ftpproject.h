#pragma once
// The files of a web-page project (*.tpr) to upload: the index page and the
// thumbnails go into the current remote folder, the picture copies and the
// picture pages into its "pictures" folder.
//
// A project file is text a user may edit, so it may name only files inside
// its own web folder (the index page's folder, "pictures" included); any
// other path is refused, and said so, never uploaded.
#include <QString>
#include <QStringList>

struct FtpProject {
    QStringList first;   // index page, then the thumbnails, in file order
    QStringList second;  // picture copies, then picture pages, in file order
    QString webFolder;   // the index page's folder
    QStringList refused; // one line per path that was not taken, saying why
    QString error;       // the project could not be read at all
};

// The project's web folder must also be one a web album is made in (inside
// the user's home or the thumbnail window's folders, in no system folder);
// otherwise nothing is taken and error says why.
FtpProject ReadFtpProject(const QString& projectFile);
FtpProject ReadFtpProject(const QString& projectFile, const QStringList& albumFolders);

// True when path lies inside folder, by its text and, where it exists, by
// its real location (a link out of the folder does not count as inside).
bool PathInsideFolder(const QString& path, const QString& folder);
