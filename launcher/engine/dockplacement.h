#pragma once
// Where the show designer's main window goes when the launcher docks it: over
// the launcher's client area (everything below its menu bar), right of the
// task-button panel, the client area's full height.
#include <QRect>

// launcherClient: the client area in screen coordinates (the central
// widget's global rectangle, not the outer frame). The result is the outer
// frame the designer's window is given.
QRect DesignerPlacement(const QRect& launcherClient, int panelWidth);
