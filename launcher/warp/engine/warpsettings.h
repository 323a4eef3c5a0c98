#pragma once
#include <QString>

// The designer's "Picture Directory" (designer settings key of the current
// user, read without creating the key): where the warp window's open dialog
// starts. Empty when unset.
QString ReadWarpPictureFolder();
