#pragma once
// The files of a web-page project (*.tpr) to upload: the index page and the
// thumbnails go into the current remote folder, the picture copies and the
// picture pages into its "pictures" folder.
//
// A project file is text a user may edit, so only a web album the suite
// wrote is taken (albumrecord.h), and of it only the files the build wrote;
// any other path is refused, by name, and never uploaded.
#include <QString>
#include <QStringList>

struct FtpProject {
    QStringList first;   // index page, then the thumbnails, in file order
    QStringList second;  // picture copies, then picture pages, in file order
    QString webFolder;   // the index page's folder
    QStringList refused; // one line per path that was not taken, saying why
    QStringList refusedPaths; // those paths alone
    QString error;       // the project could not be read at all
};

// With rememberedFolders, the album folders of the user's settings.
FtpProject ReadFtpProject(const QString& projectFile);
FtpProject ReadFtpProject(const QString& projectFile, const QStringList& rememberedFolders);
