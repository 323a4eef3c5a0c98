#include "ftpproject.h"

#include "inifile.h"
#include "text.h"
#include "albumrecord.h"
#include "thumbproject.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Values of a section's key=value lines, in file order: the text after the
// first "=" (key names do not matter).
QStringList SectionValues(const TMemIniFile& ini, const QString& section)
{
    QStringList values;
    for (const QString& line : ini.ReadSectionValues(section)) {
        const qsizetype equals = line.indexOf('=');
        values << (equals < 0 ? QString() : line.mid(equals + 1));
    }
    return values;
}

} // namespace

FtpProject ReadFtpProject(const QString& projectFile)
{
    return ReadFtpProject(projectFile, RememberedAlbumFolders());
}

FtpProject ReadFtpProject(const QString& projectFile, const QStringList& rememberedFolders)
{
    FtpProject project;
    const QFileInfo info(projectFile);
    if (!info.isFile()) {
        project.error = "The project file " + projectFile + " does not exist.";
        return project;
    }
    if (info.size() > ProjectFileLimit) {
        project.error = "The project file " + projectFile + " is too large to be a project.";
        return project;
    }
    const TMemIniFile ini(projectFile);
    if (!ini.ErrorText().isEmpty()) {
        project.error = "The project file " + projectFile + " cannot be read: " + ini.ErrorText();
        return project;
    }
    const QString index = ToLocalSeparators(ini.ReadString("HTML", "Htmlname", QString()).trimmed());
    if (index.isEmpty() || !QDir::isAbsolutePath(index)) {
        project.error = "The project file " + projectFile + " names no index page.";
        return project;
    }
    // Only an album the suite wrote is sent, and of it only its own files:
    // an edited project cannot send the home folder's keys.
    const TWebAlbum album = CheckWebAlbum(index, rememberedFolders);
    if (!album.problem.isEmpty()) {
        project.error = "The project " + QFileInfo(projectFile).completeBaseName() + " is refused. " + album.problem;
        // Every file it names is told by name, so the user sees what it tried.
        for (const QString& value : QStringList { index } + SectionValues(ini, "ThumbNails") + SectionValues(ini, "Pictures")
                 + SectionValues(ini, "PicHTML")) {
            const QString path = ToLocalSeparators(value.trimmed());
            if (!path.isEmpty()) {
                project.refused << "Refused " + path + " - the project is refused.";
                project.refusedPaths << path;
            }
        }
        return project;
    }
    project.webFolder = album.folder;

    const auto take = [&project, &album](const QString& value, QStringList& list) {
        const QString path = ToLocalSeparators(value.trimmed());
        if (path.isEmpty())
            return;
        const QString problem = AlbumFileProblem(album, path);
        if (!problem.isEmpty()) {
            project.refused << problem;
            project.refusedPaths << path;
            return;
        }
        list << QDir::cleanPath(path);
    };
    take(index, project.first);
    for (const QString& value : SectionValues(ini, "ThumbNails"))
        take(value, project.first);
    for (const QString& value : SectionValues(ini, "Pictures") + SectionValues(ini, "PicHTML"))
        take(value, project.second);
    return project;
}
