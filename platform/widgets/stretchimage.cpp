#include "stretchimage.h"

#include "picturescaler.h"

#include <QPainter>

TStretchImage::TStretchImage(QWidget* parent)
    : QWidget(parent)
    , m_overlay(this)
    , m_mouse(new TPictureMouseEvents(this, this, [this](const QPointF& p) { return WidgetToPicture(p); }))
{ }

void TStretchImage::SetGraphic(const TDibGraphic& graphic)
{
    m_graphic = graphic;
    Redraw();
}

void TStretchImage::Redraw()
{
    m_scaled = QImage();
    Changed();
}

void TStretchImage::SetStretch(bool on)
{
    m_stretch = on;
    Changed();
}

void TStretchImage::SetProportional(bool on)
{
    m_proportional = on;
    Changed();
}

void TStretchImage::SetCenter(bool on)
{
    m_center = on;
    Changed();
}

void TStretchImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    Changed();
}

void TStretchImage::Changed()
{
    if (m_autoSize && !m_stretch && !m_graphic.IsEmpty())
        resize(m_graphic.Width(), m_graphic.Height());
    update();
}

QRect TStretchImage::PictureRect() const
{
    if (m_graphic.IsEmpty())
        return {};
    QSize size(m_graphic.Width(), m_graphic.Height());
    if (m_stretch) {
        if (!m_proportional)
            return rect();
        size.scale(width(), height(), Qt::KeepAspectRatio);
        size = size.expandedTo(QSize(1, 1));
    }
    if (!m_center)
        return QRect(QPoint(0, 0), size);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPoint TStretchImage::WidgetToPicture(const QPointF& widgetPoint) const
{
    return TargetToPicture(widgetPoint, PictureRect(), QSize(m_graphic.Width(), m_graphic.Height()));
}

void TStretchImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    if (target.size() == QSize(m_graphic.Width(), m_graphic.Height()) && m_graphic.BitCount() != 4) {
        painter.drawImage(target.topLeft(), m_graphic.ToQImage());
    } else {
        if (m_scaled.size() != target.size())
            m_scaled = TPictureScaler(m_graphic, target.width(), target.height()).ScaleAll();
        painter.drawImage(target.topLeft(), m_scaled);
    }
    m_overlay.Paint(painter, PictureToTarget(target, QSize(m_graphic.Width(), m_graphic.Height())));
}
