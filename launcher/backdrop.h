#pragma once
// A gradient panel (white in the middle to navy at the sides) that the task
// buttons and the hint window's picture lie on.
#include <QColor>
#include <QWidget>

class TBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit TBackdrop(QWidget* parent = nullptr);
    QColor StartColor = Qt::white;
    QColor EndColor = QColor(0, 0, 128);

protected:
    void paintEvent(QPaintEvent* event) override;
};
