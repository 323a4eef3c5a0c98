#pragma once
// Where the capture window keeps its settings (current user).
#include <QString>

namespace CaptureKeys {
// The capture settings key, shared with the imaging preferences.
inline const QString Capture = QStringLiteral("Software\\Quorbin\\Morvell\\capture");
inline const QString Install = QStringLiteral("Software\\Quorbin\\morvell");
inline const QString ScanOptions = QStringLiteral("Software\\Quorbin\\Scan options");
// The batch counter "Next temp" lives in the subkey "Dossimo" of this key.
inline const QString Quorbin = QStringLiteral("Software\\Quorbin");
inline const QString Dossimo = QStringLiteral("Dossimo");
inline const QString NextTemp = QStringLiteral("Next temp");
} // namespace CaptureKeys
