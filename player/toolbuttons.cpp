#include "toolbuttons.h"

#include "icontheme.h"

#include <QToolButton>
#include <vector>

namespace {
struct ActionLook {
    TToolAction action;
    const char* name; // after "Tool", "MTool" or "BTool"
    const char* hint;
    const char* icon; // freedesktop icon name
};

const ActionLook Actions[] = {
    { TToolAction::Fav, "Fav", "Preferences", "preferences-system" },
    { TToolAction::Pause, "Pause", "Stop", "media-playback-pause" },
    { TToolAction::Go, "Go", "Go", "media-playback-start" },
    { TToolAction::Export, "Export", "Export", "document-save-as" },
    { TToolAction::Video, "Video", "Show video", "video-x-generic" },
    { TToolAction::Previous, "Previous", "Previous image", "go-previous" },
    { TToolAction::Next, "Next", "Next image", "go-next" },
    { TToolAction::First, "First", "First image", "go-first" },
    { TToolAction::Last, "Last", "Last image", "go-last" },
    { TToolAction::Rot90, "Rot90", "Rotate 90", "object-rotate-right" },
    { TToolAction::Rot180, "Rot180", "Rotate 180", "morvell-rotate-180" },
    { TToolAction::Rot270, "Rot270", "Rotate 270", "object-rotate-left" },
    { TToolAction::OriginalSize, "OriginalSize", "Original size", "zoom-original" },
    { TToolAction::FitScreen, "FitScreen", "Fit image to window", "zoom-fit-best" },
    { TToolAction::FitWidth, "FitWidth", "Fit width", "morvell-zoom-fit-width" },
    { TToolAction::FitHeight, "FitHeight", "Fit height", "morvell-zoom-fit-height" },
    { TToolAction::Darken, "Darken", "Darken", "morvell-brightness-decrease" },
    { TToolAction::Brighten, "Brighten", "Brighten", "morvell-brightness-increase" },
    { TToolAction::DecCont, "DecCont", "Decrease contrast", "morvell-contrast-decrease" },
    { TToolAction::IncCont, "IncCont", "Increase contrast", "morvell-contrast-increase" },
    { TToolAction::Horz, "Horz", "Flip horizontally", "object-flip-horizontal" },
    { TToolAction::Vert, "Vert", "Flip vertically", "object-flip-vertical" },
    { TToolAction::Magic, "Magic", "Magic", "applications-graphics" },
    { TToolAction::Wallpaper, "Wallpaper", "Set as wallpaper", "preferences-desktop-wallpaper" },
    { TToolAction::Print, "Print", "Print", "document-print" },
    { TToolAction::Info, "Info", "About", "help-about" },
    { TToolAction::Help, "Help", "Help", "help-browser" },
    { TToolAction::Close, "Close", "Close", "application-exit" },
};

const ActionLook& LookOf(TToolAction action)
{
    return Actions[int(action)];
}

using A = TToolAction;
constexpr A Separator = A(-1);

// The buttons of each bar in their order; Separator between groups.
const std::vector<A> SmallBar = { A::Fav, Separator, A::Pause, A::Go, Separator, A::Export, A::Video, Separator,
    A::Previous, A::Next, A::First, A::Last, Separator, A::Rot90, A::Rot180, A::Rot270, Separator, A::OriginalSize,
    A::FitScreen, A::FitWidth, A::FitHeight, Separator, A::Darken, A::Brighten, A::DecCont, A::IncCont, Separator,
    A::Horz, A::Vert, Separator, A::Magic, A::Wallpaper, A::Print, Separator, A::Info, A::Help, A::Close };
const std::vector<A> MediumBar = { A::Fav, A::Pause, A::Go, A::Export, A::Video, A::Previous, A::First, A::Last,
    A::Next, A::Magic, A::Wallpaper, A::Print, A::Info, A::Help, A::Close };
const std::vector<A> LargeBar
    = { A::Fav, A::Pause, A::Go, A::Video, A::Previous, A::Next, A::First, A::Last, A::Help, A::Close };

struct BarLook {
    const char* name;
    const char* prefix;
    int icon;
    QSize button;
    const std::vector<A>* actions;
};
const BarLook Bars[] = {
    { "ToolSmall", "Tool", 16, QSize(23, 22), &SmallBar },
    { "ToolMedium", "MTool", 32, QSize(39, 38), &MediumBar },
    { "ToolLarge", "BTool", 64, QSize(71, 70), &LargeBar },
};

// A button of its bar's size: the tool bar's layout sizes buttons by their hint.
class TBarButton : public QToolButton {
public:
    TBarButton(const QSize& size, QWidget* parent)
        : QToolButton(parent)
        , m_size(size)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

QString ToolButtonName(TToolBarSize size, TToolAction action)
{
    return QLatin1String(Bars[int(size)].prefix) + QLatin1String(LookOf(action).name);
}

QString ToolButtonIconName(TToolAction action)
{
    return QLatin1String(LookOf(action).icon);
}

QString ToolButtonHint(TToolAction action)
{
    return QString::fromLatin1(LookOf(action).hint);
}

QToolBar* BuildToolBar(TToolBarSize size, QWidget* parent, const std::function<void(TToolAction)>& onClick)
{
    const BarLook& bar = Bars[int(size)];
    auto* toolBar = new QToolBar(parent);
    toolBar->setObjectName(QLatin1String(bar.name));
    toolBar->setIconSize(QSize(bar.icon, bar.icon));
    // Only the small bar can be dragged off and docked again.
    toolBar->setMovable(size == TToolBarSize::Small);
    toolBar->setFloatable(size == TToolBarSize::Small);
    for (const A action : *bar.actions) {
        if (action == Separator) {
            toolBar->addSeparator();
            continue;
        }
        const ActionLook& look = LookOf(action);
        auto* button = new TBarButton(bar.button, toolBar);
        button->setObjectName(ToolButtonName(size, action));
        button->setToolTip(QString::fromLatin1(look.hint));
        button->setIcon(ThemeIcon(QLatin1String(look.icon)));
        button->setIconSize(QSize(bar.icon, bar.icon));
        button->setAutoRaise(true);
        QObject::connect(button, &QToolButton::clicked, toolBar, [onClick, action] { onClick(action); });
        toolBar->addWidget(button);
    }
    return toolBar;
}
