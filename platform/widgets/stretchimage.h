#pragma once
// An image control: paints one picture into its rectangle, stretched to fill
// it (optionally keeping the picture's proportions and centred), or at the
// picture's own size, and reports the mouse in its own and in picture
// coordinates. Marks drawn over it (a rubber band, a trail) never touch the
// picture. The stretched copy is made once per size or picture, with a
// good filter, and painting only blits it.
#include "dibgraphic.h"
#include "picturecontrols.h"

#include <QImage>
#include <QWidget>

class TStretchImage : public QWidget {
    Q_OBJECT
public:
    explicit TStretchImage(QWidget* parent = nullptr);

    // The picture shown. Change it in place, then call Redraw.
    TDibGraphic& Graphic() { return m_graphic; }
    const TDibGraphic& Graphic() const { return m_graphic; }
    void SetGraphic(const TDibGraphic& graphic);
    // Shows the picture as it is now (after a change in place).
    void Redraw();

    // Stretch on (the default): the picture fills the rectangle. Off: it is
    // drawn at its own size from the top-left corner (or centred).
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    // With Stretch, keep the picture's proportions (it then fits inside).
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool on);
    // Centre the picture when it does not fill the rectangle.
    bool Center() const { return m_center; }
    void SetCenter(bool on);
    // The control takes the picture's own size at every Redraw (without Stretch).
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);

    // Where the picture is drawn, in the control's coordinates.
    QRect PictureRect() const;
    QPoint WidgetToPicture(const QPointF& widgetPoint) const;

    TPictureOverlay& Overlay() { return m_overlay; }
    // The mouse on the control.
    TPictureMouseEvents& Mouse() { return *m_mouse; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Changed();

    TDibGraphic m_graphic;
    bool m_stretch = true;
    bool m_proportional = false;
    bool m_center = false;
    bool m_autoSize = false;
    TPictureOverlay m_overlay;
    TPictureMouseEvents* m_mouse;
    QImage m_scaled; // the picture at m_scaled's size, made on demand
};
