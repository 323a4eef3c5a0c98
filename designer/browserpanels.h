#pragma once
// The two kinds of panel the picture browser needs beyond a plain label: a
// header that reports clicks and size changes, and a panel that starts a
// drag when the mouse moves with the left button held on it or on a child.
#include <QFrame>
#include <QLabel>
#include <QPoint>

class THeaderPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Clicked();
    void Resized(int width);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

class TDragPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    // Children whose mouse presses start a drag as well (they must leave
    // the mouse events to their parents or report them through this).
    void WatchChild(QWidget* child);

signals:
    // A drag begins: the left button went down here and moved far enough.
    void StartDrag();
    void Resized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Press(const QPoint& globalPoint);
    void Move(const QPoint& globalPoint, Qt::MouseButtons buttons);

    bool m_pressed = false;
    QPoint m_pressPoint;
};
