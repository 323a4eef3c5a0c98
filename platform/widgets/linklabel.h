#pragma once
// A label that works as a link: underlined, a pointing hand, and Clicked
// when the left button is let go over it.
#include <QColor>
#include <QLabel>

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, const QColor& color, QWidget* parent = nullptr);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
