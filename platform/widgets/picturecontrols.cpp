#include "picturecontrols.h"

#include <QMouseEvent>
#include <cmath>

void TPictureOverlay::SetRubberBand(const QPoint& corner, const QPoint& oppositeCorner, int penWidth)
{
    m_band = QRect::span(corner, oppositeCorner);
    m_bandPen = qMax(1, penWidth);
    m_hasBand = true;
    Changed();
}

void TPictureOverlay::ClearRubberBand()
{
    m_hasBand = false;
    Changed();
}

void TPictureOverlay::AddTrailPoint(const QPoint& picturePoint)
{
    m_trail << picturePoint;
    Changed();
}

void TPictureOverlay::ClearTrail()
{
    m_trail.clear();
    Changed();
}

void TPictureOverlay::SetPainter(std::function<void(QPainter&)> paint)
{
    m_paint = std::move(paint);
    Changed();
}

void TPictureOverlay::Clear()
{
    m_hasBand = false;
    m_trail.clear();
    m_paint = nullptr;
    Changed();
}

void TPictureOverlay::Changed()
{
    if (m_target)
        m_target->update();
}

void TPictureOverlay::Paint(QPainter& painter, const QTransform& pictureToWidget) const
{
    if (IsEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inverting keeps the marks visible on any picture, and drawing them
    // twice never leaves a trace in the picture because they live here.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setBrush(Qt::NoBrush);
    if (m_hasBand) {
        // Picture pixel (x, y) spans [x, x+1): the band runs through the
        // centres of its corner pixels.
        const QRect& band = m_band;
        const QRectF centres(
            QPointF(band.left() + 0.5, band.top() + 0.5), QPointF(band.right() + 0.5, band.bottom() + 0.5));
        painter.setPen(QPen(Qt::white, m_bandPen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawPolygon(pictureToWidget.map(QPolygonF(centres)).toPolygon());
    }
    if (m_trail.size() > 1) {
        QPolygonF centres;
        for (const QPoint& p : m_trail)
            centres << QPointF(p.x() + 0.5, p.y() + 0.5);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawPolyline(pictureToWidget.map(centres).toPolygon());
    }
    painter.restore();
    if (m_paint) {
        painter.save();
        painter.setTransform(pictureToWidget, true);
        m_paint(painter);
        painter.restore();
    }
}

TPictureMouseEvents::TPictureMouseEvents(
    QWidget* source, QWidget* control, std::function<QPoint(const QPointF&)> toPicture)
    : QObject(source)
    , m_source(source)
    , m_control(control)
    , m_toPicture(std::move(toPicture))
{
    source->setMouseTracking(true);
    source->installEventFilter(this);
}

bool TPictureMouseEvents::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_source
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    const auto& mouseEvent = static_cast<const QMouseEvent&>(*event);
    TPictureMouse mouse;
    mouse.Picture = m_toPicture(mouseEvent.position());
    mouse.Widget = m_source->mapTo(m_control, mouseEvent.position().toPoint());
    mouse.Button = mouseEvent.button();
    mouse.Buttons = mouseEvent.buttons();
    mouse.Modifiers = mouseEvent.modifiers();
    if (type == QEvent::MouseButtonPress)
        emit Down(mouse);
    else if (type == QEvent::MouseMove)
        emit Move(mouse);
    else
        emit Up(mouse);
    return false;
}

QTransform PictureToTarget(const QRect& target, const QSize& pictureSize)
{
    if (target.isEmpty() || pictureSize.isEmpty())
        return {};
    return QTransform::fromTranslate(target.x(), target.y())
        .scale(double(target.width()) / pictureSize.width(), double(target.height()) / pictureSize.height());
}

QPoint TargetToPicture(const QPointF& point, const QRect& target, const QSize& pictureSize)
{
    if (target.isEmpty() || pictureSize.isEmpty())
        return {};
    return QPoint(int(std::floor((point.x() - target.x()) * pictureSize.width() / target.width())),
        int(std::floor((point.y() - target.y()) * pictureSize.height() / target.height())));
}
