#include "thumbproject.h"

#include "albumrecord.h"
#include "atomicfile.h"
#include "inifile.h"
#include "outsidefile.h"
#include "paths.h"
#include "regstore.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

QStringList TThumbProject::FirstUploadList() const
{
    QStringList list { htmlName };
    for (const auto& thumbnail : thumbnails)
        list << thumbnail.second;
    return list;
}

QStringList TThumbProject::SecondUploadList() const
{
    return pictures + pages;
}

QString ProjectFolder()
{
    const QString folder = WindowsFolder() + QStringLiteral("Morvell/Thumbnail projects/");
    ForceFolder(folder);
    return folder;
}

QString ProjectFilePath(const QString& folder, const QString& projectName)
{
    return JoinPath(folder, projectName + QLatin1String(".tpr"));
}

QStringList ListProjects(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    const QStringList files = dir.entryList({ QStringLiteral("*.tpr") },
        QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& file : files)
        names << file.left(file.size() - 4);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

bool ProjectFileBytes(const TThumbProject& project, QByteArray& bytes, QString* errorText)
{
    QStringList lines;
    lines << QStringLiteral("[HTML]") << QStringLiteral("Htmlname=") + project.htmlName << QStringLiteral("[ThumbNails]");
    for (const auto& thumbnail : project.thumbnails)
        lines << QStringLiteral("Thumb%1=%2").arg(thumbnail.first).arg(thumbnail.second);
    lines << QStringLiteral("[Pictures]");
    for (qsizetype i = 0; i < project.pictures.size(); ++i)
        lines << QStringLiteral("Picture%1=%2").arg(i).arg(project.pictures[i]);
    lines << QStringLiteral("[PicHTML]");
    for (qsizetype j = 0; j < project.pages.size(); ++j)
        lines << QStringLiteral("PicHTML%1=%2").arg(j).arg(project.pages[j]);
    for (const QString& line : lines) {
        if (line.contains(u'\n') || line.contains(u'\r')) {
            if (errorText)
                *errorText = QStringLiteral("A file name holds a line break and cannot be put into the project");
            return false;
        }
    }
    bytes = JoinLinesCrlf(lines);
    return true;
}

bool WriteProjectFile(const QString& path, const TThumbProject& project, QString* errorText)
{
    QByteArray bytes;
    return ProjectFileBytes(project, bytes, errorText) && WriteFileAtomically(path, bytes, errorText);
}

namespace {
struct ProjectLine {
    QString key;
    QString value;
};

// The key lines of each section, by folded section name; of sections that
// appear twice the first is read. Every line counts, also one whose key
// repeats an earlier one, since only the values are used.
QHash<QString, QList<ProjectLine>> SectionLines(const QByteArray& bytes)
{
    QHash<QString, QList<ProjectLine>> sections;
    QList<ProjectLine>* current = nullptr;
    for (const QString& raw : SplitLines(DecodeText(bytes))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.contains(u']')) {
            const QString name = line.mid(1, line.lastIndexOf(u']') - 1).trimmed().toCaseFolded();
            current = sections.contains(name) ? nullptr : &sections[name];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!current || equals < 0)
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        if (!value.isEmpty())
            current->append({ line.left(equals).trimmed(), value });
    }
    return sections;
}

QStringList Values(const QList<ProjectLine>& lines)
{
    QStringList values;
    for (const ProjectLine& line : lines)
        values << line.value;
    return values;
}
} // namespace

TThumbProject ParseProject(const QByteArray& bytes)
{
    const QHash<QString, QList<ProjectLine>> sections = SectionLines(bytes);
    TThumbProject project;
    for (const ProjectLine& line : sections.value(QStringLiteral("html"))) {
        if (line.key.compare(QLatin1String("Htmlname"), Qt::CaseInsensitive) == 0) {
            project.htmlName = line.value;
            break;
        }
    }
    const QList<ProjectLine> thumbnails = sections.value(QStringLiteral("thumbnails"));
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        bool number = false;
        const int index = thumbnails[i].key.mid(5).toInt(&number);
        project.thumbnails.append({ number ? index : int(i), thumbnails[i].value });
    }
    project.pictures = Values(sections.value(QStringLiteral("pictures")));
    project.pages = Values(sections.value(QStringLiteral("pichtml")));
    return project;
}

bool ReadProjectFile(const QString& path, TThumbProject& project, QString* errorText)
{
    const TOutsideFile file = ReadOutsideFile(path, ProjectFileLimit);
    if (!file.Ok) {
        if (errorText)
            *errorText = file.Missing ? QStringLiteral("The project file %1 does not exist").arg(path)
                                      : QStringLiteral("The project file %1 cannot be read. %2").arg(path, file.Problem);
        return false;
    }
    project = ParseProject(file.Bytes);
    return true;
}

QString ProjectNameProblem(const QString& projectName)
{
    const bool control = std::any_of(projectName.begin(), projectName.end(),
        [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control || projectName.contains(u'/') || projectName.contains(u'\\') || projectName.contains(QLatin1String("..")))
        return QStringLiteral("A project name may not hold \"/\", \"\\\", \"..\" or control characters: \"%1\" names no project")
            .arg(projectName);
    return {};
}

namespace {
const QString ThumbKey = QStringLiteral("software\\quorbin\\morvell\\thumb");
const QString AlbumFoldersKey = ThumbKey + QStringLiteral("\\Album folders");
constexpr int RememberedFolderLimit = 100;
} // namespace

QStringList RememberedAlbumFolders()
{
    QStringList folders;
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(AlbumFoldersKey)) {
        for (const QString& name : registry.GetValueNames())
            folders << registry.ReadString(name, QString());
    }
    return folders;
}

void RememberAlbumFolder(const QString& folder)
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(AlbumFoldersKey, true))
        return;
    const QString real = RealFolderPath(folder);
    if (real.isEmpty())
        return;
    QStringList names = registry.GetValueNames();
    int next = 0;
    for (const QString& name : names) {
        if (registry.ReadString(name, QString()) == real)
            return;
        next = std::max(next, name.mid(6).toInt() + 1);
    }
    // The oldest go first once the list is full.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.mid(6).toInt() < b.mid(6).toInt(); });
    for (qsizetype i = 0; i + RememberedFolderLimit <= names.size(); ++i)
        registry.DeleteValue(names[i]);
    registry.WriteString(QStringLiteral("Folder%1").arg(next), real);
}

QString IndexPageProblem(const QString& projectName, const QString& indexPage, const QStringList& rememberedFolders)
{
    const TWebAlbum album = CheckWebAlbum(indexPage, rememberedFolders);
    if (!album.problem.isEmpty())
        return album.problem;
    const QString fileName = QFileInfo(indexPage).fileName();
    const QString ext = ExtractFileExt(fileName).toLower();
    const bool named = (ext == QLatin1String(".html") || ext == QLatin1String(".htm"))
        && fileName.left(fileName.size() - ext.size()).compare(projectName, Qt::CaseInsensitive) == 0;
    if (!named)
        return QStringLiteral("The project \"%1\" names the page %2, which is not its own index page.").arg(projectName, indexPage);
    const QFileInfo page(indexPage);
    if (!page.isFile())
        return QStringLiteral("The index page %1 of the project \"%2\" is missing or is no regular file.").arg(indexPage, projectName);
    const QString fileProblem = AlbumFileProblem(album, indexPage);
    if (!fileProblem.isEmpty())
        return fileProblem;
    return {};
}
