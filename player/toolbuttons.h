#pragma once
// The player's three tool bars: the same actions at 16, 32 and 64 pixels,
// each bar carrying its own selection of them. Buttons are named by bar
// ("Tool", "MTool", "BTool") and action ("ToolGo", "MToolGo", "BToolGo").
#include <QString>
#include <QToolBar>
#include <functional>

enum class TToolAction {
    Fav,
    Pause,
    Go,
    Export,
    Video,
    Previous,
    Next,
    First,
    Last,
    Rot90,
    Rot180,
    Rot270,
    OriginalSize,
    FitScreen,
    FitWidth,
    FitHeight,
    Darken,
    Brighten,
    DecCont,
    IncCont,
    Horz,
    Vert,
    Magic,
    Wallpaper,
    Print,
    Info,
    Help,
    Close,
};

enum class TToolBarSize { Small = 0, Medium = 1, Large = 2 };

// A tool bar of the size with its buttons; a click calls onClick with the action.
QToolBar* BuildToolBar(TToolBarSize size, QWidget* parent, const std::function<void(TToolAction)>& onClick);

// The name and hint of an action's button on a bar ("MToolGo", "Go").
QString ToolButtonName(TToolBarSize size, TToolAction action);
QString ToolButtonHint(TToolAction action);
// The freedesktop icon name of an action's picture.
QString ToolButtonIconName(TToolAction action);
