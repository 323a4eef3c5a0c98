#pragma once
// The status bar of the forms: a row of panels of fixed widths, each with
// its own text (the last panel takes what is left), or one simple text
// across the whole bar. A text longer than its panel ends in "…", and
// resting the mouse on it shows it whole (unless the bar has a tool tip of
// its own).
#include <QStringList>
#include <QVector>
#include <QWidget>

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // One panel per width; texts of panels that stay keep their text.
    void SetPanelWidths(const QVector<int>& widths);
    int PanelCount() const { return int(m_widths.size()); }
    // Setting a panel that does not exist changes nothing.
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;

    // While on, the bar shows SimpleText instead of its panels.
    void SetSimplePanel(bool on);
    void SetSimpleText(const QString& text);
    QString SimpleText() const { return m_simpleText; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The panels as drawn, each with its text.
    QList<QPair<QRect, QString>> Panels() const;
    static QRect TextRect(const QRect& panel) { return panel.adjusted(3, 1, -3, -1); }

    QVector<int> m_widths;
    QStringList m_texts;
    bool m_simple = false;
    QString m_simpleText;
};
