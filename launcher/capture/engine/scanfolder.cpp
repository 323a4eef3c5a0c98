/*
 * Decides whether a folder setting may receive scanned pages and makes the folder if it is
 * missing. PrepareScanFolder first checks the setting through ScanFolderProblem, which relies on
 * IsLocalAbsoluteFolder. It then calls ForceFolder and confirms that a directory now stands at the
 * path, adding the Preferences hint to every message.
 */
#include "scanfolder.h"

#include "paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString Preference = QStringLiteral("Choose a Scan folder in Preferences, on the Folders tab.");
}

bool IsLocalAbsoluteFolder(const QString& folder)
{
    // "c:/scans" holds no backslash but is still refused by the drive pattern; "/home/u/scans"
    // passes.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return !folder.isEmpty() && !folder.contains(u'\\') && !drive.match(folder).hasMatch()
        && QDir::isAbsolutePath(folder);
}

QString ScanFolderProblem(const QString& folder)
{
    // A setting of blanks alone counts as unset, but a non-empty value is checked and used
    // untrimmed.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("No scan folder is set. ") + Preference;
    if (!IsLocalAbsoluteFolder(folder))
        return QStringLiteral("The scan folder \"%1\" is not a folder of this computer. ").arg(folder) + Preference;
    return {};
}

bool PrepareScanFolder(const QString& folder, QString* errorText)
{
    const QString problem = ScanFolderProblem(folder);
    if (!problem.isEmpty()) {
        *errorText = problem;
        return false;
    }
    if (!ForceFolder(folder) || !QFileInfo(folder).isDir()) {
        *errorText = QStringLiteral("The scan folder \"%1\" could not be made. ").arg(folder) + Preference;
        return false;
    }
    return true;
}
