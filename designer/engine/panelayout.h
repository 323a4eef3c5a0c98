#pragma once
// Where the designer's two panes stand in the main window's client area. The
// browser and the editor sit side by side at the top; "Left hand" puts the
// browser on the left. The pane on the right stops 20 pixels short of the
// right edge, leaving room for the client area's scroll bar.
inline constexpr int BrowserPaneWidth = 316;
inline constexpr int RightPaneMargin = 20;
// The editor is one frame wide plus room for its own scroll bar.
inline constexpr int EditorExtraWidth = 30;

// The height both panes get: the client area less the tool bar, the status
// bar and a 10-pixel gap. Never below 0.
int AvailablePaneHeight(int clientHeight, int toolBarHeight, int statusBarHeight);
// The editor's first client height: as many whole frames as fit, never below 0.
int WholeFramesHeight(int availableHeight, int frameHeight);
int BrowserPaneLeft(bool leftHand, int clientWidth, int browserWidth);
int EditorPaneLeft(bool leftHand, int clientWidth, int editorWidth);
