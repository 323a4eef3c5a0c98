#include "statusbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusBar::SetPanelWidths(const QVector<int>& widths)
{
    m_widths = widths;
    m_texts.resize(widths.size());
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text)
{
    if (index < 0 || index >= m_texts.size() || m_texts[index] == text)
        return;
    m_texts[index] = text;
    update();
}

QString TStatusBar::PanelText(int index) const
{
    return index >= 0 && index < m_texts.size() ? m_texts[index] : QString();
}

void TStatusBar::SetSimplePanel(bool on)
{
    m_simple = on;
    update();
}

void TStatusBar::SetSimpleText(const QString& text)
{
    m_simpleText = text;
    update();
}

QSize TStatusBar::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 6);
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto drawPanel = [&](const QRect& r, const QString& text) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = r;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        painter.drawText(r.adjusted(3, 1, -3, -1), Qt::AlignVCenter | Qt::AlignLeft, text);
    };
    if (m_simple) {
        drawPanel(rect(), m_simpleText);
        return;
    }
    int left = 0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const bool last = i == m_widths.size() - 1;
        const int width = last ? std::max(m_widths[i], this->width() - left) : m_widths[i];
        drawPanel(QRect(left, 0, width, height()), m_texts[i]);
        left += width + 2;
    }
}
