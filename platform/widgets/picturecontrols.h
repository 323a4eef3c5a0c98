#pragma once
// What the picture controls share: the mouse reported in picture pixels, and
// marks drawn over the picture on screen (a rubber band, a trail of strokes,
// anything a caller paints), never into the picture's own pixels.
#include <QObject>
#include <QPainter>
#include <QPoint>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QTransform>
#include <QWidget>
#include <functional>

struct TPictureMouse {
    QPoint Picture; // the picture pixel under the pointer; may lie outside the picture
    QPoint Widget; // the pointer in the control's own coordinates
    Qt::MouseButton Button = Qt::NoButton; // the button pressed or released; none on a move
    Qt::MouseButtons Buttons; // the buttons held
    Qt::KeyboardModifiers Modifiers;
};

// Reports the presses, moves and releases of the mouse on a control in
// picture pixels. Moves are reported with or without a button held.
class TPictureMouseEvents : public QObject {
    Q_OBJECT
public:
    // `source` receives the mouse, `control` is the widget whose coordinates
    // TPictureMouse::Widget gives, and `toPicture` maps a point of `source`
    // to a picture pixel.
    TPictureMouseEvents(QWidget* source, QWidget* control, std::function<QPoint(const QPointF&)> toPicture);

signals:
    void Down(const TPictureMouse& mouse);
    void Move(const TPictureMouse& mouse);
    void Up(const TPictureMouse& mouse);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_source;
    QWidget* m_control;
    std::function<QPoint(const QPointF&)> m_toPicture;
};

class TPictureOverlay {
public:
    // The widget repainted on every change.
    explicit TPictureOverlay(QWidget* target)
        : m_target(target)
    { }

    // The rectangle between two corner pixels of the picture (in any order,
    // both included), drawn by inverting the screen under a pen `penWidth`
    // screen pixels wide.
    void SetRubberBand(const QPoint& corner, const QPoint& oppositeCorner, int penWidth = 1);
    void ClearRubberBand();
    bool HasRubberBand() const { return m_hasBand; }
    QRect RubberBand() const { return m_band; }

    // A trail of strokes through picture pixels, drawn inverted, one screen
    // pixel wide (the path of a drag).
    void AddTrailPoint(const QPoint& picturePoint);
    void ClearTrail();
    QPolygon Trail() const { return m_trail; }

    // Further marks: `paint` gets a painter whose coordinates are picture pixels.
    void SetPainter(std::function<void(QPainter&)> paint);

    void Clear();
    bool IsEmpty() const { return !m_hasBand && m_trail.isEmpty() && !m_paint; }

    // Draws the marks; `pictureToWidget` maps picture pixels to the widget.
    void Paint(QPainter& painter, const QTransform& pictureToWidget) const;

private:
    void Changed();

    QPointer<QWidget> m_target;
    QRect m_band;
    int m_bandPen = 1;
    bool m_hasBand = false;
    QPolygon m_trail;
    std::function<void(QPainter&)> m_paint;
};

// Maps picture pixels onto `target`, where a picture of `pictureSize` is drawn.
QTransform PictureToTarget(const QRect& target, const QSize& pictureSize);
// The picture pixel under `point` when the picture is drawn onto `target`.
QPoint TargetToPicture(const QPointF& point, const QRect& target, const QSize& pictureSize);
