#pragma once
// The player's own settings and state in the player state key, and which
// of them win over the show's "rozar.opt".
#include "showoptions.h"

#include <QRect>
#include <QString>

class TShowFolder;

// The player state key of the current user.
inline constexpr char PlayerStateKey[] = "Software\\Quorbin\\plaviso";

// One reading of the settings: the state key, when it exists, gives "Delay",
// "Start from last", "Last image" and "ButSize"; the show's "rozar.opt"
// fills what is still unknown and the playback switches (without the file
// the values are fixed). The tool bar size in force is written back, which
// creates the state key, so from the second run on the key wins. The delay
// is held to MinDelay..MaxDelay.
void ReadPlayerSettings(TPlayerSettings& settings, const TShowFolder& folder, bool videoAvailable);

// Written at close: the picture the next start goes back to and the window's
// place. False when the settings store refused the write.
bool SaveState(const QString& lastImage, const QRect& windowGeometry);
