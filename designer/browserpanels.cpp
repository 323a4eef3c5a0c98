/*
 * Mouse and resize handling for the browser's two panel kinds. THeaderPanel emits Clicked only for
 * a left-button release inside its own rectangle, and Resized with its width after each resize.
 * TDragPanel keeps one press state that both its own mouse handlers and the filter on watched
 * children feed, so a press on a child and a move over the panel count as one gesture. Move emits
 * StartDrag once per press.
 */
#include "browserpanels.h"

#include <QApplication>
#include <QMouseEvent>

void THeaderPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Checking the release point keeps a press that is dragged off the header and let go outside
    // it from counting as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void THeaderPanel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    emit Resized(width());
}

void TDragPanel::WatchChild(QWidget* child)
{
    child->installEventFilter(this);
}

bool TDragPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Global positions let a point reported by a child and one reported by the panel be compared
    // in the same coordinates.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            Press(mouse->globalPosition().toPoint());
        else if (type == QEvent::MouseMove)
            Move(mouse->globalPosition().toPoint(), mouse->buttons());
        else if (type == QEvent::MouseButtonRelease)
            m_pressed = false;
    }
    // The filter only watches: it returns the base result, so the child still gets and handles its
    // own mouse events.
    return QFrame::eventFilter(watched, event);
}

void TDragPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Press(event->globalPosition().toPoint());
    QFrame::mousePressEvent(event);
}

void TDragPanel::mouseMoveEvent(QMouseEvent* event)
{
    Move(event->globalPosition().toPoint(), event->buttons());
    QFrame::mouseMoveEvent(event);
}

void TDragPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void TDragPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    emit Resized();
}

void TDragPanel::Press(const QPoint& globalPoint)
{
    m_pressed = true;
    m_pressPoint = globalPoint;
}

void TDragPanel::Move(const QPoint& globalPoint, Qt::MouseButtons buttons)
{
    if (!m_pressed || !(buttons & Qt::LeftButton))
        return;
    // For example, with a start distance of 10, moving 6 right and 3 down gives 9 and no drag yet.
    if ((globalPoint - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Clearing the press before emitting means further moves in the same gesture start no second
    // drag.
    m_pressed = false;
    emit StartDrag();
}
