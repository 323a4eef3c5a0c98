#include "gauge.h"

#include <QPainter>
#include <algorithm>

TCGauge::TCGauge(QWidget* parent)
    : QWidget(parent)
{ }

void TCGauge::SetMinValue(int value)
{
    m_min = value;
    m_max = std::max(m_max, value);
    SetProgress(m_progress);
    update();
}

void TCGauge::SetMaxValue(int value)
{
    m_max = value;
    m_min = std::min(m_min, value);
    SetProgress(m_progress);
    update();
}

void TCGauge::SetProgress(int value)
{
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    update();
}

int TCGauge::PercentDone() const
{
    // 64 bits: a byte count of a CD as maximum times 100 overflows an int.
    const qint64 range = qint64(m_max) - m_min;
    if (range <= 0)
        return 0;
    return int((qint64(m_progress) - m_min) * 100 / range);
}

void TCGauge::SetForeColor(const QColor& color)
{
    m_fore = color;
    update();
}

void TCGauge::SetBackColor(const QColor& color)
{
    m_back = color;
    update();
}

void TCGauge::SetShowText(bool show)
{
    m_showText = show;
    update();
}

void TCGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    const qint64 range = qint64(m_max) - m_min;
    const int filled = range <= 0 ? 0 : int((qint64(m_progress) - m_min) * all.width() / range);
    const QRect done(all.left(), all.top(), filled, all.height());
    const QRect rest(all.left() + filled, all.top(), all.width() - filled, all.height());
    painter.fillRect(done, m_fore);
    painter.fillRect(rest, m_back);
    if (!m_showText)
        return;
    // The text takes the other part's colour, so it reads on both parts.
    const QString text = QString::number(PercentDone()) + u'%';
    painter.setClipRect(done);
    painter.setPen(m_back);
    painter.drawText(all, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(m_fore);
    painter.drawText(all, Qt::AlignCenter, text);
}
