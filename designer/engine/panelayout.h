#pragma once
// Where the designer's two panes stand in the main window's client area. The
// browser and the editor sit side by side at the top; "Left hand" puts the
// browser on the left. The pane on the right stops 20 pixels short of the
// right edge, leaving room for the client area's scroll bar.
inline constexpr int BrowserPaneWidth = 316;
inline constexpr int RightPaneMargin = 20;
// The editor is one frame wide plus room for its own scroll bar.
inline constexpr int EditorExtraWidth = 30;
// The narrowest the panes get before both shrink alike: the browser keeps
// its Name and Date columns and a scroll bar, the editor a frame's texts and
// its scroll bar (the picture part is then reached by scrolling).
inline constexpr int BrowserPaneMinWidth = 280;
inline constexpr int EditorPaneMinWidth = 391;

// The height both panes get: the client area less the tool bar, the status
// bar and a 10-pixel gap. Never below 0.
int AvailablePaneHeight(int clientHeight, int toolBarHeight, int statusBarHeight);
// The editor's first client height: as many whole frames as fit; the whole
// available height when not even one fits; never below 0.
int WholeFramesHeight(int availableHeight, int frameHeight);
int BrowserPaneLeft(bool leftHand, int clientWidth, int browserWidth);
int EditorPaneLeft(bool leftHand, int clientWidth, int editorWidth);

struct TPaneSpan {
    int Left = 0;
    int Width = 0;
    int Right() const { return Left + Width; }
};
struct TPanePlan {
    TPaneSpan Browser;
    TPaneSpan Editor;
};
// The two panes across a client area: each its own width where both fit,
// never overlapping and never past the margin. A narrower window takes from
// the editor first (down to EditorPaneMinWidth), then from the browser (down
// to BrowserPaneMinWidth), then from both in proportion.
TPanePlan PlanPanes(int clientWidth, bool leftHand, int editorWidth);

// The browser's list above its thumbnail: the list gets three fifths of the
// pane's height, the thumbnail (with its name strip) the rest, so the picture
// grows with the window. height is the room of both parts.
struct TBrowserSplit {
    int List = 0;
    int Thumbnail = 0;
};
TBrowserSplit SplitBrowserPane(int height);

// The thumbnail panel: the picture's name in a strip along its bottom, the
// picture fitted and centred above it with a 10-pixel margin all round, so the
// name never covers the picture.
inline constexpr int ThumbnailNameHeight = 20;
inline constexpr int ThumbnailMargin = 10;
struct TBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
// The box a thumbnail is reduced to fit; never below 0 wide or high.
TBox ThumbnailBox(int panelWidth, int panelHeight);
// A picture shown at pictureWidth x pictureHeight, centred in that box.
TBox CentredThumbnail(int panelWidth, int panelHeight, int pictureWidth, int pictureHeight);

// Where a window of width x height stands centred on its owner's frame, moved
// inside the screen's available area where it would stick out (the top-left
// corner wins when it is larger than the screen).
TBox CentredWindow(const TBox& owner, int width, int height, const TBox& screen);
