#include "panelayout.h"

#include <algorithm>

int AvailablePaneHeight(int clientHeight, int toolBarHeight, int statusBarHeight)
{
    return std::max(0, clientHeight - (toolBarHeight + statusBarHeight + 10));
}

int WholeFramesHeight(int availableHeight, int frameHeight)
{
    if (frameHeight <= 0 || availableHeight <= 0)
        return 0;
    return frameHeight * (availableHeight / frameHeight);
}

int BrowserPaneLeft(bool leftHand, int clientWidth, int browserWidth)
{
    return leftHand ? 0 : clientWidth - browserWidth - RightPaneMargin;
}

int EditorPaneLeft(bool leftHand, int clientWidth, int editorWidth)
{
    return leftHand ? clientWidth - editorWidth - RightPaneMargin : 0;
}
