#include "panelayout.h"

#include <algorithm>

int AvailablePaneHeight(int clientHeight, int toolBarHeight, int statusBarHeight)
{
    return std::max(0, clientHeight - (toolBarHeight + statusBarHeight + 10));
}

int WholeFramesHeight(int availableHeight, int frameHeight)
{
    if (availableHeight <= 0)
        return 0;
    if (frameHeight <= 0 || availableHeight < frameHeight)
        return availableHeight;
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

TPanePlan PlanPanes(int clientWidth, bool leftHand, int editorWidth)
{
    const int room = std::max(0, clientWidth - RightPaneMargin);
    const int wantedEditor = std::max(0, editorWidth);
    const int editorFloor = std::min(EditorPaneMinWidth, wantedEditor);
    int browser = BrowserPaneWidth;
    int editor = wantedEditor;
    if (browser + editor > room)
        editor = std::max(editorFloor, room - browser);
    if (browser + editor > room)
        browser = std::max(BrowserPaneMinWidth, room - editor);
    if (browser + editor > room) {
        // Not even the narrowest panes fit: both shrink alike.
        const int floors = BrowserPaneMinWidth + editorFloor;
        browser = floors > 0 ? int(static_cast<long long>(room) * BrowserPaneMinWidth / floors) : 0;
        editor = room - browser;
    }
    TPanePlan plan;
    plan.Browser = { BrowserPaneLeft(leftHand, clientWidth, browser), browser };
    plan.Editor = { EditorPaneLeft(leftHand, clientWidth, editor), editor };
    return plan;
}

TBrowserSplit SplitBrowserPane(int height)
{
    TBrowserSplit split;
    const int room = std::max(0, height);
    split.List = room * 3 / 5;
    split.Thumbnail = room - split.List;
    return split;
}

TBox ThumbnailBox(int panelWidth, int panelHeight)
{
    TBox box;
    box.Left = ThumbnailMargin;
    box.Top = ThumbnailMargin;
    box.Width = std::max(0, panelWidth - 2 * ThumbnailMargin);
    box.Height = std::max(0, panelHeight - ThumbnailNameHeight - 2 * ThumbnailMargin);
    return box;
}

TBox CentredThumbnail(int panelWidth, int panelHeight, int pictureWidth, int pictureHeight)
{
    const TBox room = ThumbnailBox(panelWidth, panelHeight);
    TBox box;
    box.Width = std::clamp(pictureWidth, 0, room.Width);
    box.Height = std::clamp(pictureHeight, 0, room.Height);
    box.Left = room.Left + (room.Width - box.Width) / 2;
    box.Top = room.Top + (room.Height - box.Height) / 2;
    return box;
}

TBox CentredWindow(const TBox& owner, int width, int height, const TBox& screen)
{
    TBox box { owner.Left + (owner.Width - width) / 2, owner.Top + (owner.Height - height) / 2, width, height };
    if (screen.Width > 0 && screen.Height > 0) {
        box.Left = std::max(screen.Left, std::min(box.Left, screen.Left + screen.Width - width));
        box.Top = std::max(screen.Top, std::min(box.Top, screen.Top + screen.Height - height));
    }
    return box;
}
