#pragma once
// The picture view: a scrolling control that holds one picture, which the
// program's operations change in place through Graphic() and then show with
// Redraw(). It zooms by a mode (fit the whole picture, its width or its
// height, or show it at its own size) or by a percent, reports the mouse in
// picture pixels and draws marks over the picture without touching it.
//
// Only what is on screen is ever scaled: a screen-sized part of the zoomed
// picture is cached and panning blits what is already shown, so a
// 24-megapixel picture pans and zooms without lag.
#include "dibgraphic.h"
#include "picturecontrols.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

enum TZoomMode {
    zmOriginalSize, // the picture at its own size (100 percent)
    zmFullPage, // the whole picture fits the view, larger or smaller; never scroll bars
    zmFitWidth, // the picture's width fits the view
    zmFitHeight, // the picture's height fits the view
    zmCustom, // the percent last set with SetZoomPercent
};

class TImageScrollBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TImageScrollBox(QWidget* parent = nullptr);

    // The picture shown. Change it in place, then call Redraw.
    TDibGraphic& Graphic() { return m_graphic; }
    const TDibGraphic& Graphic() const { return m_graphic; }
    // Shows the picture as it is now. With `recalculate` the zoom mode is
    // applied again and the view goes back to the picture's top-left corner
    // (after a load or a change of size); without, the view stays where it is.
    void Redraw(bool recalculate);
    // Loads the first picture of a file of any of the seven types. On failure
    // the view keeps its picture and ErrorText says why.
    bool LoadFromFile(const QString& path);
    QString ErrorText() const { return m_error; }
    void Clear();

    TZoomMode ZoomMode() const { return m_zoomMode; }
    void SetZoomMode(TZoomMode mode);
    // The zoom in percent that the mode gives for the view's present size
    // (computed at once, also while the view is hidden).
    double ZoomPercent() const;
    // Zooms by a fixed percent (above 0); the mode becomes zmCustom.
    void SetZoomPercent(double percent);
    // The picture's size at the present zoom, in screen pixels.
    QSize ZoomedSize() const;

    // Scroll bars appear where the zoomed picture is larger than the view,
    // unless switched off.
    void SetScrollBarsVisible(bool visible);
    bool ScrollBarsVisible() const { return m_scrollBarsVisible; }

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    // While on, the view covers its parent's whole client area and follows
    // it. A view placed by its parent's layout keeps the layout's place: the
    // layout already gives it all the room the other widgets leave.
    void SetAlignClient(bool on);
    bool AlignClient() const { return m_alignClient; }

    // Where the picture stands in the viewport (centred when smaller).
    QRect PictureRect() const;
    QPoint ViewportToPicture(const QPointF& viewportPoint) const;

    TPictureOverlay& Overlay() { return m_overlay; }
    // The mouse on the picture; Widget points are in this control.
    TPictureMouseEvents& Mouse() { return *m_mouse; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Layout {
        double percent = 100;
        QSize zoomed;
        bool horizontalBar = false;
        bool verticalBar = false;
        QSize viewport;
    };
    Layout ComputeLayout() const;
    void ApplyLayout();
    void DropCache();
    void DrawZoomed(QPainter& painter, const QRect& target, const QRect& zoomedPart);
    void FollowParent();

    TDibGraphic m_graphic;
    QString m_error;
    TZoomMode m_zoomMode = zmOriginalSize;
    double m_customPercent = 100;
    bool m_scrollBarsVisible = true;
    bool m_alignClient = false;
    bool m_applying = false;
    QColor m_color;
    TPictureOverlay m_overlay;
    TPictureMouseEvents* m_mouse;
    // The part m_cacheRect of the picture zoomed to m_cacheZoomed.
    QImage m_cache;
    QRect m_cacheRect;
    QSize m_cacheZoomed;
};
