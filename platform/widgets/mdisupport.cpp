#include "mdisupport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QLayout>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

TMinimizingSubWindow::TMinimizingSubWindow(QWidget* content, QWidget* parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (content->testAttribute(Qt::WA_Resized))
        m_contentSize = content->size();
    setWidget(content);
    content->installEventFilter(this);
}

void TMinimizingSubWindow::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    if (!m_contentSize.isValid() || !widget() || isMinimized() || isMaximized())
        return;
    if (layout())
        layout()->activate();
    resize(m_contentSize + (size() - widget()->size()));
    m_contentSize = QSize();
    // Wholly inside the parent's client area where it fits.
    FitInsideMdi(*this);
}

void TMinimizingSubWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed) {
        QMdiSubWindow::closeEvent(event);
        return;
    }
    event->ignore();
    showMinimized();
}

bool TMinimizingSubWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The content's own Exit closes the content, not this frame: it only
    // minimizes, and the content stays whole for the next showing.
    if (watched == widget() && event->type() == QEvent::Close && !m_closeAllowed) {
        event->ignore();
        showMinimized();
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

namespace {
// "&Search" as "Search" (a literal "&&" stays).
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            if (text[i + 1] == u'&')
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// The bar's item text. Where the command's own shortcut is the key the
// item's mnemonic would take (Alt+S for "&Search"), the shortcut owns the key:
// both would make it ambiguous, and it would do nothing.
QString BarItemText(const QAction* command)
{
    const QString text = command->text();
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    if (!mnemonic.isEmpty() && command->shortcuts().contains(mnemonic))
        return WithoutMnemonic(text);
    return text;
}
} // namespace

QAction* AddMenuBarCommand(QMenuBar* bar, QAction* command)
{
    auto* item = new QAction(BarItemText(command), command);
    item->setObjectName(command->objectName() + QStringLiteral("Item"));
    const auto follow = [item, command] {
        item->setText(BarItemText(command));
        item->setToolTip(command->toolTip());
        item->setStatusTip(command->statusTip());
        item->setEnabled(command->isEnabled());
        item->setVisible(command->isVisible());
    };
    follow();
    QObject::connect(command, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
    bar->addAction(item);
    return item;
}

QMenuBar* ContentMenuBar(QMdiSubWindow* window)
{
    auto* main = window ? qobject_cast<QMainWindow*>(window->widget()) : nullptr;
    return main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
}

TMdiMenuMerge::TMdiMenuMerge(QMdiArea* area, QMenuBar* bar, QAction* before)
    : QObject(bar)
    , m_area(area)
    , m_bar(bar)
    , m_before(before)
{
    connect(area, &QMdiArea::subWindowActivated, this, &TMdiMenuMerge::mergeFrom);
}

void TMdiMenuMerge::Refresh()
{
    mergeFrom(m_area ? m_area->activeSubWindow() : nullptr);
}

void TMdiMenuMerge::unmerge()
{
    if (m_bar) {
        for (QAction* action : std::as_const(m_merged))
            m_bar->removeAction(action);
    }
    m_merged.clear();
}

namespace {
QString plainCaption(const QAction* action)
{
    return action->text().remove(u'&');
}
} // namespace

void TMdiMenuMerge::mergeFrom(QMdiSubWindow* window)
{
    unmerge();
    QMenuBar* childBar = ContentMenuBar(window);
    if (!childBar || !m_bar)
        return;
    childBar->setVisible(false);
    // One item of a caption on the bar: the parent's own menus (its Help)
    // stand for the child's items of the same caption.
    QStringList ownCaptions;
    for (const QAction* own : m_bar->actions())
        ownCaptions.append(plainCaption(own));
    for (QAction* action : childBar->actions()) {
        if (!action->isSeparator() && ownCaptions.contains(plainCaption(action)))
            continue;
        m_bar->insertAction(m_before, action);
        m_merged.append(action);
        // A window that goes takes its menus with it.
        connect(action, &QObject::destroyed, this, [this, action] { m_merged.removeAll(action); });
    }
}

namespace {
QList<QMdiSubWindow*> windowsWhere(QMdiArea& area, bool minimized)
{
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (window->isVisible() && window->isMinimized() == minimized)
            found.append(window);
    }
    return found;
}

// Lines the icons up and returns the height they take at the bottom.
int arrangeIcons(QMdiArea& area)
{
    const QList<QMdiSubWindow*> icons = windowsWhere(area, true);
    const QRect room = area.viewport()->rect();
    int x = 0;
    int rowTop = room.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* icon : icons) {
        const QSize size = icon->size();
        if (rowHeight == 0) {
            rowHeight = size.height();
            rowTop -= rowHeight;
        } else if (x > 0 && x + size.width() > room.width()) {
            x = 0;
            rowTop -= size.height();
            rowHeight = size.height();
        }
        icon->move(x, rowTop);
        x += size.width();
    }
    return room.bottom() + 1 - rowTop;
}

void tile(QMdiArea& area, Qt::Orientation stacking)
{
    const int iconHeight = arrangeIcons(area);
    const QList<QMdiSubWindow*> windows = windowsWhere(area, false);
    if (windows.isEmpty())
        return;
    QRect room = area.viewport()->rect();
    room.setHeight(std::max(room.height() - iconHeight, 0));
    const int count = int(windows.size());
    const int length = stacking == Qt::Vertical ? room.height() : room.width();
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const int end = length * (i + 1) / count;
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized())
            window->showNormal();
        if (stacking == Qt::Vertical)
            window->setGeometry(room.left(), room.top() + start, room.width(), end - start);
        else
            window->setGeometry(room.left() + start, room.top(), end - start, room.height());
        start = end;
    }
}
} // namespace

void CascadeMdi(QMdiArea& area)
{
    const int iconHeight = arrangeIcons(area);
    // In their stacking order, the active window last: it stays in front,
    // where its menus on the bar say it is.
    QList<QMdiSubWindow*> windows;
    QMdiSubWindow* active = area.activeSubWindow();
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized() && window != active)
            windows.append(window);
    if (active && active->isVisible() && !active->isMinimized())
        windows.append(active);
    QRect room = area.viewport()->rect();
    room.setHeight(std::max(room.height() - iconHeight, 0));
    const int step = std::max(area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area), 8);
    int offset = 0;
    for (QMdiSubWindow* window : windows) {
        if (window->isMaximized())
            window->showNormal();
        // Each keeps its own size where it fits from its step on; a window
        // that does not is shrunk to the room left.
        if (offset > 0 && (offset + window->minimumWidth() > room.width() || offset + window->minimumHeight() > room.height()))
            offset = 0;
        const QSize size = window->size().boundedTo(room.size() - QSize(offset, offset)).expandedTo(window->minimumSize());
        window->setGeometry(QRect(room.topLeft() + QPoint(offset, offset), size));
        window->raise();
        offset += step;
    }
}

void FitInsideMdi(QMdiSubWindow& window)
{
    const QMdiArea* area = window.mdiArea();
    if (!area || window.isMinimized() || window.isMaximized())
        return;
    const QRect room = area->viewport()->rect();
    QRect frame = window.geometry();
    frame.setSize(frame.size().boundedTo(room.size()).expandedTo(window.minimumSize()));
    frame.moveLeft(std::clamp(frame.left(), 0, std::max(room.width() - frame.width(), 0)));
    frame.moveTop(std::clamp(frame.top(), 0, std::max(room.height() - frame.height(), 0)));
    window.setGeometry(frame);
}

void TileMdiHorizontally(QMdiArea& area)
{
    tile(area, Qt::Vertical);
}

void TileMdiVertically(QMdiArea& area)
{
    tile(area, Qt::Horizontal);
}

void ArrangeMinimizedMdi(QMdiArea& area)
{
    arrangeIcons(area);
}

namespace {
class TActiveSubWindowKeyboard : public QObject {
public:
    explicit TActiveSubWindowKeyboard(QMdiArea& area)
        : QObject(&area)
        , m_area(&area)
    {
        area.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // Queued: Qt is still moving the focus.
            if (!now && old && m_area->isAncestorOf(old))
                QTimer::singleShot(0, this, [this] {
                    if (m_area->window()->isActiveWindow() && !QApplication::focusWidget())
                        giveKeyboard();
                });
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's activation reaches its children before Qt gives
        // the focus back to the window's focus widget.
        if (watched == m_area && event->type() == QEvent::WindowActivate) {
            const QWidget* focus = m_area->window()->focusWidget();
            if (!focus || !focus->isVisible() || !focus->isEnabled())
                giveKeyboard();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void giveKeyboard()
    {
        QMdiSubWindow* active = m_area->activeSubWindow();
        if (active && active->isVisible())
            active->setFocus(Qt::ActiveWindowFocusReason);
    }

    QMdiArea* m_area;
};
} // namespace

void KeepKeyboardInActiveSubWindow(QMdiArea& area)
{
    new TActiveSubWindowKeyboard(area);
}
