#include "imaginghelp.h"

#include "imagingkeys.h"
#include "programstart.h"
#include "regstore.h"

void ShowImagingHelp(const QString& helpText)
{
    const TRegIniFile install(ImagingKeys::Install, false);
    const QString folder = install.ReadString(QString(), QStringLiteral("Folder"), ImagingDefaults::InstallFolder);
    StartProgram(QStringLiteral("hh.exe ") + folder + helpText, false);
}
