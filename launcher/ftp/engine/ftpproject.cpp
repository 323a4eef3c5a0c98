#include "ftpproject.h"

#include "inifile.h"
#include "text.h"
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

bool Inside(const QString& path, const QString& folder)
{
    const QString prefix = folder.endsWith('/') ? folder : folder + "/";
    return path.startsWith(prefix) && path.size() > prefix.size();
}

} // namespace

bool PathInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path) || !QDir::isAbsolutePath(folder))
        return false;
    if (!Inside(QDir::cleanPath(path), QDir::cleanPath(folder)))
        return false;
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return true; // a missing file uploads nothing; it is reported when its turn comes
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = file.canonicalFilePath();
    return !realFolder.isEmpty() && !realFile.isEmpty() && Inside(realFile, realFolder);
}

FtpProject ReadFtpProject(const QString& projectFile)
{
    return ReadFtpProject(projectFile, AlbumFolders());
}

FtpProject ReadFtpProject(const QString& projectFile, const QStringList& albumFolders)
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
    // A project names its own web folder; only one the suite makes albums in
    // is taken, so an edited project cannot send /etc.
    const QString refused = WebFolderProblem(index, albumFolders);
    if (!refused.isEmpty()) {
        project.error = "The project " + QFileInfo(projectFile).completeBaseName() + " is refused. " + refused;
        return project;
    }
    project.webFolder = QDir::cleanPath(QFileInfo(index).absolutePath());

    const auto take = [&project](const QString& value, QStringList& list) {
        const QString path = ToLocalSeparators(value.trimmed());
        if (path.isEmpty())
            return;
        if (!PathInsideFolder(path, project.webFolder)) {
            project.refused << "Refused " + path + " - it is not inside the web folder " + project.webFolder;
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
