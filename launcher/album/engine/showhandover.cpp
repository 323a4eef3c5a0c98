#include "showhandover.h"

#include "annotations.h"
#include "atomicfile.h"
#include "inifile.h"
#include "outsidefile.h"
#include "paths.h"
#include "regstore.h"
#include "text.h"

#include <QFile>

TShowDefaults ReadShowDefaults()
{
    TShowDefaults defaults;
    const TRegIniFile key(QStringLiteral("\\software\\quorbin\\slide show\\create show"), false);
    defaults.Transition = key.ReadInteger(QString(), QStringLiteral("Default transition"), defaults.Transition);
    defaults.Speed = key.ReadInteger(QString(), QStringLiteral("Default transition speed"), defaults.Speed);
    return defaults;
}

QStringList ShowSectionNames(const QStringList& lines)
{
    QStringList names;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            names.append(trimmed.mid(1, trimmed.size() - 2));
    }
    return names;
}

QString UniqueSectionName(const QString& name, const QStringList& taken)
{
    auto isTaken = [&taken](const QString& candidate) { return taken.contains(candidate, Qt::CaseInsensitive); };
    if (!isTaken(name))
        return name;
    // "pic_03 (2).jpg": a digit put into the name would read as another
    // picture ("pic_031.jpg").
    const QString ext = ExtractFileExt(name);
    const QString stem = name.left(name.size() - ext.size());
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!isTaken(candidate))
            return candidate;
    }
}

QStringList ShowLinesFor(const QStringList& pictures, const TShowDefaults& defaults,
    const QStringList& existingLines, QStringList* skipped)
{
    QStringList taken = ShowSectionNames(existingLines);
    QStringList lines;
    for (const QString& path : pictures) {
        if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) {
            if (skipped)
                skipped->append(path);
            continue;
        }
        const QString name = UniqueSectionName(ExtractFileName(path), taken);
        taken.append(name);
        lines.append(QLatin1Char('[') + name + QLatin1Char(']'));
        lines.append(QStringLiteral("SourcePic=") + path);
        lines.append(QStringLiteral("Transition=") + QString::number(defaults.Transition));
        lines.append(QStringLiteral("Transition speed=") + QString::number(defaults.Speed));
        QStringList description;
        ReadAnnotationLines(path, description); // an unreadable annotation gives no description
        for (int j = 0; j < description.size(); ++j)
            lines.append(QStringLiteral("Description%1=").arg(j) + description[j]);
    }
    return lines;
}

bool ReadShowLines(const QString& path, QStringList& lines, QString* errorText)
{
    const TOutsideFile file = ReadOutsideFile(path, MaxIniFileBytes);
    if (!file.Ok) {
        if (errorText)
            *errorText = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.Problem);
        return false;
    }
    lines = SplitLines(DecodeText(file.Bytes));
    return true;
}

bool WriteShowLines(const QString& path, const QStringList& lines, QString* errorText)
{
    return WriteFileAtomically(path, JoinLinesCrlf(lines), errorText);
}

namespace {
QString QuoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            quoted += c;
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
            quoted += c;
        }
        backslashes = 0;
    }
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}
} // namespace

QString DesignerCommandLine(const QString& program, const QString& showFile)
{
    const QString programWord = program.contains(QLatin1Char(' ')) ? QLatin1Char('"') + program + QLatin1Char('"') : program;
    return programWord + QLatin1Char(' ') + QuoteArgument(showFile);
}

QString SaverProgramFile()
{
    return WindowsFolder() + QStringLiteral("qbssaver.scr");
}

bool WriteSaverSettings(const QString& pictureFolder, QString* errorText)
{
    TRegIniFile desktop(QStringLiteral("\\Control panel\\desktop"), true);
    if (!desktop.WriteString(QString(), QStringLiteral("scrnsave.exe"), SaverProgramFile())) {
        if (errorText)
            *errorText = desktop.ErrorText();
        return false;
    }
    TRegIniFile saver(QStringLiteral("\\software\\quorbin\\qbssaver"), true);
    if (!saver.WriteString(QString(), QStringLiteral("Image directory"), pictureFolder)) {
        if (errorText)
            *errorText = saver.ErrorText();
        return false;
    }
    return true;
}
