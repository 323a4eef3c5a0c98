#pragma once
// What an MDI parent window of the program code does that QMdiArea does not:
// child windows whose close only minimizes them, the active child's menus
// merged into the parent's menu bar, tiling in rows or columns, and the icons
// of minimized children lined up along the bottom.
#include <QList>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenuBar;

// A sub-window around a window of its own (a QMainWindow with menus). Its
// close box and the content's own close (an Exit command) minimize it; it
// closes for good only after AllowClose(), when the parent window goes.
class TMinimizingSubWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TMinimizingSubWindow(QWidget* content, QWidget* parent = nullptr);
    void AllowClose() { m_closeAllowed = true; }
    bool CloseAllowed() const { return m_closeAllowed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_closeAllowed = false;
    // The size the content's maker gave it, taken on the first showing (the
    // frame would otherwise shrink the content to its size hint).
    QSize m_contentSize;
};

// Keeps the menus of the active sub-window's main window in the parent's
// menu bar, in front of `before` (the parent's own first menu), as the
// Windows MDI merges menus; the child's own menu bar is hidden. A child
// item captioned like one of the parent's own (its Help) is left out, so
// the bar holds one of each.
class TMdiMenuMerge : public QObject {
    Q_OBJECT
public:
    TMdiMenuMerge(QMdiArea* area, QMenuBar* bar, QAction* before);
    // The menus merged now (the child's top-level menu actions).
    QList<QAction*> Merged() const { return m_merged; }
    // Takes the active window's menus again (after it changed its menus).
    void Refresh();

private:
    void mergeFrom(QMdiSubWindow* window);
    void unmerge();

    QPointer<QMdiArea> m_area;
    QPointer<QMenuBar> m_bar;
    QPointer<QAction> m_before;
    QList<QAction*> m_merged; // removed from here when destroyed
};

// Keeps the keyboard in the area's active sub-window when the widget that
// had it goes (disabled, hidden, deleted: Qt then leaves the window without
// a focus widget) and when the window comes back to the front (after a
// dialog) without one; Qt would otherwise hand it to the first widget that
// takes it in the whole window, and that widget's sub-window would come in
// front of the active one.
void KeepKeyboardInActiveSubWindow(QMdiArea& area);

// Puts a command straight on a menu bar as its caption. A menu bar draws an
// action's icon in place of its caption, so the bar carries a text-only item
// that runs the command and follows its caption, hint, enabled and visible
// states; the item is named after the command with "Item" added.
QAction* AddMenuBarCommand(QMenuBar* bar, QAction* command);

// The menu bar of a sub-window's content, when it is a main window with one.
QMenuBar* ContentMenuBar(QMdiSubWindow* window);

// Tiles the visible, not minimized sub-windows one above the other, each the
// area's full width (horizontally), or side by side, each its full height
// (vertically), leaving the row of minimized icons free.
void TileMdiHorizontally(QMdiArea& area);
void TileMdiVertically(QMdiArea& area);
// Cascades the visible, not minimized sub-windows from the top left, one
// title bar apart, in their stacking order with the active one last and in
// front. Each keeps its own size where it fits in the area and is shrunk
// only as far as it must.
void CascadeMdi(QMdiArea& area);
// Moves the sub-window wholly inside its area, shrinking it only where it
// is larger than the area.
void FitInsideMdi(QMdiSubWindow& window);
// Lines the minimized sub-windows up along the area's bottom edge, left to
// right, starting a new row above when one is full.
void ArrangeMinimizedMdi(QMdiArea& area);
