#include "statusbar.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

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

QList<QPair<QRect, QString>> TStatusBar::Panels() const
{
    if (m_simple)
        return { { rect(), m_simpleText } };
    QList<QPair<QRect, QString>> panels;
    int left = 0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const bool last = i == m_widths.size() - 1;
        const int width = last ? std::max(m_widths[i], this->width() - left) : m_widths[i];
        panels.append({ QRect(left, 0, width, height()), m_texts[i] });
        left += width + 2;
    }
    return panels;
}

bool TStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [panel, text] : Panels()) {
            if (!panel.contains(help->pos()))
                continue;
            if (fontMetrics().horizontalAdvance(text) > TextRect(panel).width()) {
                QToolTip::showText(help->globalPos(), text, this, panel);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const auto& [panel, text] : Panels()) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = panel;
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        const QRect room = TextRect(panel);
        painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    }
}
