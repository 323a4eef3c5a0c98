#include "spinedit.h"

#include <limits>

TCSpinEdit::TCSpinEdit(QWidget* parent)
    : QSpinBox(parent)
{
    applyRange();
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

void TCSpinEdit::SetMinValue(int value)
{
    m_min = value;
    applyRange();
}

void TCSpinEdit::SetMaxValue(int value)
{
    m_max = value;
    applyRange();
}

void TCSpinEdit::applyRange()
{
    if (m_min == m_max)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(m_min, m_max);
}
