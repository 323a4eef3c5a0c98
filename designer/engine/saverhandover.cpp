#include "saverhandover.h"

#include "paths.h"
#include "regstore.h"
#include "text.h"

QString SaverRootFolder()
{
    const QString name = QStringLiteral("QBSSaver");
    const QString existing = ResolveInFolder(WindowsFolder(), name);
    return existing.isEmpty() ? JoinPath(WindowsFolder(), name) : existing;
}

QString SaverProgramFile()
{
    return JoinPath(WindowsFolder(), QStringLiteral("qbssaver.scr"));
}

bool WriteSaverHandOver(const QString& picturesFolder, QString* errorText)
{
    TRegIniFile desktop(QStringLiteral("\\Control panel\\desktop"), true);
    TRegIniFile saver(QStringLiteral("\\software\\Quorbin\\qbssaver"), true);
    const bool written = desktop.WriteString(QString(), QStringLiteral("scrnsave.exe"), SaverProgramFile())
        && saver.WriteString(QString(), QStringLiteral("Image directory"), picturesFolder);
    if (!written && errorText)
        *errorText = desktop.ErrorText().isEmpty() ? saver.ErrorText() : desktop.ErrorText();
    return written;
}
