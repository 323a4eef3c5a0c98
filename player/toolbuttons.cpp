#include "toolbuttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <vector>

namespace {
struct ActionLook {
    TToolAction action;
    const char* name; // after "Tool", "MTool" or "BTool"
    const char* hint;
    const char* glyph; // drawn as text where no shape is drawn
};

const ActionLook Actions[] = {
    { TToolAction::Fav, "Fav", "Preferences", "P" },
    { TToolAction::Pause, "Pause", "Stop", nullptr },
    { TToolAction::Go, "Go", "Go", nullptr },
    { TToolAction::Export, "Export", "Export", "Ex" },
    { TToolAction::Video, "Video", "Show video", "V" },
    { TToolAction::Previous, "Previous", "Previous image", nullptr },
    { TToolAction::Next, "Next", "Next image", nullptr },
    { TToolAction::First, "First", "First image", nullptr },
    { TToolAction::Last, "Last", "Last image", nullptr },
    { TToolAction::Rot90, "Rot90", "Rotate 90", "90" },
    { TToolAction::Rot180, "Rot180", "Rotate 180", "180" },
    { TToolAction::Rot270, "Rot270", "Rotate 270", "270" },
    { TToolAction::OriginalSize, "OriginalSize", "Original size", "1:1" },
    { TToolAction::FitScreen, "FitScreen", "Fit image to window", "[]" },
    { TToolAction::FitWidth, "FitWidth", "Fit width", "<>" },
    { TToolAction::FitHeight, "FitHeight", "Fit height", "^v" },
    { TToolAction::Darken, "Darken", "Darken", "-" },
    { TToolAction::Brighten, "Brighten", "Brighten", "+" },
    { TToolAction::DecCont, "DecCont", "Decrease contrast", "c-" },
    { TToolAction::IncCont, "IncCont", "Increase contrast", "c+" },
    { TToolAction::Horz, "Horz", "Flip horizontally", "|" },
    { TToolAction::Vert, "Vert", "Flip vertically", "=" },
    { TToolAction::Magic, "Magic", "Magic", "*" },
    { TToolAction::Wallpaper, "Wallpaper", "Set as wallpaper", "W" },
    { TToolAction::Print, "Print", "Print", "Pr" },
    { TToolAction::Info, "Info", "About", "i" },
    { TToolAction::Help, "Help", "Help", "?" },
    { TToolAction::Close, "Close", "Close", "X" },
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

// Playback glyphs: triangles pointing right (or left) and bars, in a unit square.
QPainterPath Triangle(double left, double right)
{
    QPainterPath path;
    path.moveTo(left, 0.2);
    path.lineTo(right, 0.5);
    path.lineTo(left, 0.8);
    path.closeSubpath();
    return path;
}

QIcon ActionIcon(const ActionLook& look, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 90));
    painter.scale(size, size);
    switch (look.action) {
    case A::Go:
        painter.setBrush(QColor(20, 130, 40));
        painter.drawPath(Triangle(0.3, 0.8));
        break;
    case A::Pause:
        painter.setBrush(QColor(170, 30, 30));
        painter.drawRect(QRectF(0.25, 0.2, 0.17, 0.6));
        painter.drawRect(QRectF(0.58, 0.2, 0.17, 0.6));
        break;
    case A::Next:
        painter.drawPath(Triangle(0.15, 0.5));
        painter.drawPath(Triangle(0.5, 0.85));
        break;
    case A::Previous:
        painter.drawPath(Triangle(0.5, 0.15));
        painter.drawPath(Triangle(0.85, 0.5));
        break;
    case A::First:
        painter.drawRect(QRectF(0.18, 0.2, 0.12, 0.6));
        painter.drawPath(Triangle(0.8, 0.3));
        break;
    case A::Last:
        painter.drawRect(QRectF(0.7, 0.2, 0.12, 0.6));
        painter.drawPath(Triangle(0.2, 0.7));
        break;
    default: {
        painter.resetTransform();
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(std::max(7, size * (qstrlen(look.glyph) > 2 ? 4 : 6) / 10));
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 90));
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(look.glyph));
    }
    }
    painter.end();
    return QIcon(pixmap);
}
} // namespace

QString ToolButtonName(TToolBarSize size, TToolAction action)
{
    return QLatin1String(Bars[int(size)].prefix) + QLatin1String(LookOf(action).name);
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
        button->setIcon(ActionIcon(look, bar.icon));
        button->setIconSize(QSize(bar.icon, bar.icon));
        button->setAutoRaise(true);
        QObject::connect(button, &QToolButton::clicked, toolBar, [onClick, action] { onClick(action); });
        toolBar->addWidget(button);
    }
    return toolBar;
}
