#include "backdrop.h"

#include <QLinearGradient>
#include <QPainter>

TBackdrop::TBackdrop(QWidget* parent)
    : QWidget(parent)
{
}

void TBackdrop::paintEvent(QPaintEvent*)
{
    // Vertical bands going outwards: the start colour down the middle, the
    // end colour at the left and right edges.
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0.0, EndColor);
    gradient.setColorAt(0.5, StartColor);
    gradient.setColorAt(1.0, EndColor);
    painter.fillRect(rect(), gradient);
}
