#include "thumbproject.h"

#include "atomicfile.h"
#include "inifile.h"
#include "outsidefile.h"
#include "paths.h"
#include "text.h"

#include <QDir>
#include <QFile>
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
    const TOutsideFile file = ReadOutsideFile(path, MaxIniFileBytes);
    if (!file.Ok) {
        if (errorText)
            *errorText = file.Missing ? QStringLiteral("The project file %1 does not exist").arg(path)
                                      : QStringLiteral("The project file %1 cannot be read. %2").arg(path, file.Problem);
        return false;
    }
    project = ParseProject(file.Bytes);
    return true;
}
