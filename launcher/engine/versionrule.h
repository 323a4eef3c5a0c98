#pragma once
// The launcher's start-up checks compare version texts as numbers: "10.0" is
// newer than "5", "6.4.2" is at least "6.4".
#include <QString>

// Negative, 0 or positive as a is older than, the same as or newer than b.
// Parts are compared as numbers; a missing part counts 0, and so does a part
// that is not a number (with its leading digits taken: "2rc1" counts 2).
int CompareVersions(const QString& a, const QString& b);
bool VersionAtLeast(const QString& version, const QString& minimum);

// The toolkit version the launcher's buttons and windows are built for.
inline constexpr char MinimumToolkitVersion[] = "6.4";
// The notice shown when the running toolkit is older; empty when it is not.
QString ToolkitVersionNotice(const QString& runningVersion);
// The notice shown when the help folder is missing beside the program.
QString MissingHelpNotice();
