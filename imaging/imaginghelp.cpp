/*
 * Joins the stored install folder, or the default one, with the topic's file and opens the topic's
 * page there.
 */
#include "imaginghelp.h"

#include "imagingkeys.h"
#include "regstore.h"

void ShowImagingHelp(const THelpTopic& topic)
{
    const TRegIniFile install(ImagingKeys::Install, false);
    const QString folder = install.ReadString(QString(), QStringLiteral("Folder"), ImagingDefaults::InstallFolder);
    ShowHelp({ folder + QStringLiteral("\\") + topic.file, topic.page });
}
