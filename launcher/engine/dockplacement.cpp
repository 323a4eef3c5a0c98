/*
 * Gives the designer's window the launcher's client rectangle less the panel strip on its left,
 * and never a negative size: panelWidth 200 on a client 150 wide yields zero width at left + 150.
 */
#include "dockplacement.h"

#include <algorithm>

QRect DesignerPlacement(const QRect& launcherClient, int panelWidth)
{
    const int panel = std::clamp(panelWidth, 0, std::max(launcherClient.width(), 0));
    return { launcherClient.left() + panel, launcherClient.top(), std::max(launcherClient.width() - panel, 0),
        std::max(launcherClient.height(), 0) };
}
