#pragma once
// Where the suite may keep a folder of its own, one it fills and may later
// empty or send away (a web album, a show folder): never the home folder
// itself or a folder above it, a hidden folder, the settings, data, cache and
// runtime folders, the system's folders and the root.
#include <QString>

// The real path of a folder, links resolved, or of its nearest existing
// parent with the rest added, so a folder not made yet is judged by where it
// would be; empty when nothing of it can be resolved.
QString RealFolderPath(const QString& folder);

// Why a folder can never be one of the suite's own, as the end of a sentence
// ("it is your home folder itself or holds it."); empty when it can. Each
// caller puts its own start before it.
QString FolderPlaceProblem(const QString& folder);
