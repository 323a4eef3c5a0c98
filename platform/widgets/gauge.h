#pragma once
// The progress gauge of the forms: a horizontal bar between MinValue and
// MaxValue with the percent done written across it.
#include <QColor>
#include <QWidget>

class TCGauge : public QWidget {
    Q_OBJECT
public:
    explicit TCGauge(QWidget* parent = nullptr);

    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    int Progress() const { return m_progress; }
    // A minimum above the maximum raises the maximum, and the other way
    // round; the progress is kept inside the range.
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetProgress(int value);
    void AddProgress(int value) { SetProgress(m_progress + value); }
    // Whole percent done, 0 when the range is empty.
    int PercentDone() const;

    QColor ForeColor() const { return m_fore; }
    QColor BackColor() const { return m_back; }
    bool ShowText() const { return m_showText; }
    void SetForeColor(const QColor& color);
    void SetBackColor(const QColor& color);
    void SetShowText(bool show);

    QSize sizeHint() const override { return { 100, 20 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    QColor m_fore = Qt::black;
    QColor m_back = Qt::white;
    bool m_showText = true;
};
