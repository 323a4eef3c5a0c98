#pragma once
// The spin edit of the forms: a whole-number field with up and down arrows.
// Equal MinValue and MaxValue mean no limits.
#include <QSpinBox>
#include <functional>

class TCSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TCSpinEdit(QWidget* parent = nullptr);

    int Value() const { return value(); }
    void SetValue(int value) { setValue(value); }
    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    int Increment() const { return singleStep(); }
    void SetIncrement(int step) { setSingleStep(step); }

    // Called after every change of the value, typed or set.
    std::function<void(TCSpinEdit*)> OnChange;

private:
    void applyRange();

    int m_min = 0;
    int m_max = 0;
};
