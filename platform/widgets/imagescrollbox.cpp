#include "imagescrollbox.h"

#include "picturefiles.h"
#include "picturescaler.h"

#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr double MinPercent = 0.01;
constexpr double MaxPercent = 10000;
// Zoomed pictures up to this many pixels (or four views) are cached whole.
constexpr qint64 WholeCacheBudget = qint64(1) << 22;

// The zoom that fits one side of the picture into `room`. When the other
// side then overflows and scroll bars are on (bar >= 0), it scrolls, and
// its bar takes `bar` pixels of the room.
double fitOneSide(double side, double otherSide, int room, int otherRoom, int bar, bool& barNeeded)
{
    const double zoom = room / side;
    if (bar < 0 || std::lround(otherSide * zoom) <= otherRoom)
        return zoom;
    barNeeded = true;
    return (room - bar) / side;
}
} // namespace

TImageScrollBox::TImageScrollBox(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_overlay(viewport())
    , m_mouse(new TPictureMouseEvents(viewport(), this, [this](const QPointF& p) { return ViewportToPicture(p); }))
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_color = palette().color(QPalette::Window);
    ApplyLayout();
}

void TImageScrollBox::Redraw(bool recalculate)
{
    DropCache();
    ApplyLayout();
    if (recalculate) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
}

bool TImageScrollBox::LoadFromFile(const QString& path)
{
    QString error;
    if (!LoadPictureFile(path, m_graphic, &error)) {
        m_error = error.isEmpty() ? QStringLiteral("Cannot read the picture %1").arg(path) : error;
        return false;
    }
    m_error.clear();
    Redraw(true);
    return true;
}

void TImageScrollBox::Clear()
{
    m_graphic.Clear();
    Redraw(true);
}

void TImageScrollBox::SetZoomMode(TZoomMode mode)
{
    m_zoomMode = mode;
    ApplyLayout();
}

void TImageScrollBox::SetZoomPercent(double percent)
{
    if (!(percent > 0))
        return;
    m_customPercent = std::clamp(percent, MinPercent, MaxPercent);
    m_zoomMode = zmCustom;
    ApplyLayout();
}

double TImageScrollBox::ZoomPercent() const
{
    return ComputeLayout().percent;
}

QSize TImageScrollBox::ZoomedSize() const
{
    return ComputeLayout().zoomed;
}

void TImageScrollBox::SetScrollBarsVisible(bool visible)
{
    m_scrollBarsVisible = visible;
    ApplyLayout();
}

void TImageScrollBox::SetColor(const QColor& color)
{
    m_color = color;
    viewport()->update();
}

TImageScrollBox::Layout TImageScrollBox::ComputeLayout() const
{
    Layout layout;
    const QSize area = contentsRect().size();
    layout.viewport = area;
    if (m_graphic.IsEmpty()) {
        layout.percent = m_zoomMode == zmCustom ? m_customPercent : 100;
        return layout;
    }
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    const double pw = m_graphic.Width();
    const double ph = m_graphic.Height();
    const bool bars = m_scrollBarsVisible;
    double zoom = 1;
    switch (m_zoomMode) {
    case zmFullPage:
        zoom = std::min(area.width() / pw, area.height() / ph);
        break;
    case zmFitWidth:
        zoom = fitOneSide(pw, ph, area.width(), area.height(), bars ? barWidth : -1, layout.verticalBar);
        break;
    case zmFitHeight:
        zoom = fitOneSide(ph, pw, area.height(), area.width(), bars ? barHeight : -1, layout.horizontalBar);
        break;
    case zmOriginalSize:
        zoom = 1;
        break;
    case zmCustom:
        zoom = m_customPercent / 100;
        break;
    }
    zoom = std::max(zoom, MinPercent / 100);
    layout.percent = zoom * 100;
    layout.zoomed = QSize(std::max(1, int(std::lround(pw * zoom))), std::max(1, int(std::lround(ph * zoom))));
    if (bars && m_zoomMode != zmFullPage) {
        bool& h = layout.horizontalBar;
        bool& v = layout.verticalBar;
        h = h || layout.zoomed.width() > area.width();
        v = v || layout.zoomed.height() > area.height();
        if (h && !v)
            v = layout.zoomed.height() > area.height() - barHeight;
        if (v && !h)
            h = layout.zoomed.width() > area.width() - barWidth;
    }
    layout.viewport = QSize(
        area.width() - (layout.verticalBar ? barWidth : 0), area.height() - (layout.horizontalBar ? barHeight : 0));
    return layout;
}

void TImageScrollBox::ApplyLayout()
{
    // Changing a scroll bar's policy resizes the viewport, which lands here again.
    if (m_applying)
        return;
    m_applying = true;
    const Layout layout = ComputeLayout();
    setHorizontalScrollBarPolicy(layout.horizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(layout.verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const auto setUp = [](QScrollBar* bar, int zoomed, int view) {
        bar->setRange(0, std::max(0, zoomed - view));
        bar->setPageStep(std::max(1, view));
        bar->setSingleStep(std::max(1, view / 20));
    };
    setUp(horizontalScrollBar(), layout.zoomed.width(), layout.viewport.width());
    setUp(verticalScrollBar(), layout.zoomed.height(), layout.viewport.height());
    if (layout.zoomed != m_cacheZoomed)
        DropCache();
    viewport()->update();
    m_applying = false;
}

void TImageScrollBox::DropCache()
{
    m_cache = QImage();
    m_cacheRect = QRect();
    m_cacheZoomed = QSize();
}

QRect TImageScrollBox::PictureRect() const
{
    const Layout layout = ComputeLayout();
    if (m_graphic.IsEmpty())
        return {};
    const QSize& zoomed = layout.zoomed;
    const QSize& view = layout.viewport;
    const int x = zoomed.width() < view.width() ? (view.width() - zoomed.width()) / 2 : -horizontalScrollBar()->value();
    const int y
        = zoomed.height() < view.height() ? (view.height() - zoomed.height()) / 2 : -verticalScrollBar()->value();
    return QRect(QPoint(x, y), zoomed);
}

QPoint TImageScrollBox::ViewportToPicture(const QPointF& viewportPoint) const
{
    return TargetToPicture(viewportPoint, PictureRect(), QSize(m_graphic.Width(), m_graphic.Height()));
}

void TImageScrollBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_color);
    const QRect picture = PictureRect();
    const QRect target = picture.intersected(event->rect());
    if (!target.isEmpty())
        DrawZoomed(painter, target, target.translated(-picture.topLeft()));
    m_overlay.Paint(painter, PictureToTarget(picture, QSize(m_graphic.Width(), m_graphic.Height())));
}

void TImageScrollBox::DrawZoomed(QPainter& painter, const QRect& target, const QRect& zoomedPart)
{
    const Layout layout = ComputeLayout();
    const QSize zoomed = layout.zoomed;
    if (zoomed == QSize(m_graphic.Width(), m_graphic.Height()) && m_graphic.BitCount() != 4) {
        // The picture's own pixels, without a copy; the image is let go at
        // once so a later change in place does not copy the picture. (Qt
        // has no 4 bpp format: those go through the cache, converted once.)
        painter.drawImage(target.topLeft(), m_graphic.ToQImage(), zoomedPart);
        return;
    }
    if (zoomed != m_cacheZoomed)
        DropCache();
    if (!m_cacheRect.contains(zoomedPart)) {
        const QRect whole(QPoint(0, 0), zoomed);
        const QSize view = layout.viewport;
        QRect wanted = whole;
        if (qint64(zoomed.width()) * zoomed.height()
            > std::max(WholeCacheBudget, 4 * qint64(view.width()) * view.height())) {
            // Only the view and half a view around it, so small pans blit.
            const QRect visible(-PictureRect().topLeft(), view);
            wanted = visible.adjusted(-view.width() / 2, -view.height() / 2, view.width() / 2, view.height() / 2)
                         .united(zoomedPart)
                         .intersected(whole);
        }
        m_cache = TPictureScaler(m_graphic, zoomed.width(), zoomed.height()).Scale(wanted);
        m_cacheRect = wanted;
        m_cacheZoomed = zoomed;
    }
    painter.drawImage(target.topLeft(), m_cache, zoomedPart.translated(-m_cacheRect.topLeft()));
}

void TImageScrollBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ApplyLayout();
}

void TImageScrollBox::scrollContentsBy(int dx, int dy)
{
    // Moves what is on screen and paints only the strip that comes in.
    viewport()->scroll(dx, dy);
}

void TImageScrollBox::SetAlignClient(bool on)
{
    if (m_alignClient == on)
        return;
    m_alignClient = on;
    if (parentWidget() && !on)
        parentWidget()->removeEventFilter(this);
    FollowParent();
}

void TImageScrollBox::FollowParent()
{
    QWidget* parent = parentWidget();
    if (!m_alignClient || !parent)
        return;
    if (parent->layout() && parent->layout()->indexOf(this) >= 0)
        return;
    parent->installEventFilter(this);
    setGeometry(parent->contentsRect());
}

bool TImageScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FollowParent();
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool TImageScrollBox::event(QEvent* event)
{
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::ParentChange)
        FollowParent();
    return handled;
}
