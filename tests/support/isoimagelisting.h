#pragma once
// Reads an ISO 9660 image back with xorriso, the way a user's disc reader
// sees it (Rock Ridge names and modes). Tests skip when xorriso is missing.
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

inline bool HaveXorriso()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty();
}

inline QString RunXorriso(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xorriso"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "path" -> "mode" ("-rwxr-xr-x") of every entry in the image, "/" included.
inline QMap<QString, QString> ListIsoImage(const QString& image)
{
    QMap<QString, QString> modes;
    const QString out = RunXorriso({ "-indev", image, "-find", "/", "-exec", "lsdl" });
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype quote = line.indexOf(u'\'');
        if (quote < 0 || !line.endsWith(u'\''))
            continue;
        modes.insert(line.mid(quote + 1, line.size() - quote - 2), line.section(u' ', 0, 0));
    }
    return modes;
}

// The volume id as xorriso shows it (trailing blanks trimmed).
inline QString IsoVolumeId(const QString& image)
{
    const QString out = RunXorriso({ "-indev", image, "-pvd_info" });
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(QStringLiteral("Volume Id")))
            return line.section(u':', 1).trimmed();
    return {};
}
