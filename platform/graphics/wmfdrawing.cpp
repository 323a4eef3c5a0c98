// The drawing records of the metafile player: shapes, text and bitmaps.
#include "dibformat.h"
#include "picturescaler.h"
#include "wmfplayer.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace wmf {
// The fields are stored bottom, right, top, left. normalized() swaps the edges, so a box given
// with right < left or bottom < top still has a positive size.
QRectF Player::ReadBox(TByteReader& p)
{
    const qreal bottom = p.I16();
    const qreal right = p.I16();
    const qreal top = p.I16();
    const qreal left = p.I16();
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

void Player::DrawBox(quint16 function, TByteReader& p)
{
    qreal cornerH = 0, cornerW = 0;
    // RoundRect carries the corner height and width before the box. They are full corner sizes and
    // are halved into the radii that drawRoundedRect takes in absolute units.
    if (function == RoundRect) {
        cornerH = p.I16();
        cornerW = p.I16();
    }
    const QRectF box = ReadBox(p);
    // Every field is read before the length check, so a short record draws nothing at all.
    if (p.Short())
        return;
    Prepare(true);
    if (function == Rectangle)
        m_painter.drawRect(box);
    else if (function == Ellipse)
        m_painter.drawEllipse(box);
    else
        m_painter.drawRoundedRect(box, std::abs(cornerW) / 2, std::abs(cornerH) / 2, Qt::AbsoluteSize);
}

void Player::DrawArc(quint16 function, TByteReader& p)
{
    const qreal yEnd = p.I16();
    const qreal xEnd = p.I16();
    const qreal yStart = p.I16();
    const qreal xStart = p.I16();
    const QRectF box = ReadBox(p);
    if (p.Short() || box.isEmpty())
        return;
    // Angles of the radial points, counter-clockwise as seen, from start to end.
    const QPointF c = box.center();
    // y is negated because Y grows downward while QPainterPath angles run counter-clockwise. Both
    // offsets are divided by the box size, so a point on a flattened ellipse gets the angle that
    // arcTo uses for it. Example: a point straight above the centre gives atan2(positive, 0) = 90.
    auto angleOf = [&](qreal x, qreal y) {
        return std::atan2(-(y - c.y()) / box.height(), (x - c.x()) / box.width()) * 180 / std::numbers::pi;
    };
    const qreal start = angleOf(xStart, yStart);
    qreal sweep = angleOf(xEnd, yEnd) - start;
    // The sweep is wrapped into (0, 360]. Equal start and end points draw the full ellipse, and a
    // start of 90 with an end of 0 gives -90 + 360 = 270.
    if (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    // A pie begins at the centre, so closing the path draws both radii. A chord begins on the arc,
    // so closing draws the chord. An arc stays open and unfilled.
    if (function == Pie)
        path.moveTo(c);
    else
        path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    if (function != Arc)
        path.closeSubpath();
    Prepare(function != Arc);
    m_painter.drawPath(path);
}

QPolygonF Player::ReadPoints(TByteReader& p, int count)
{
    QPolygonF points;
    // Each point takes 4 bytes. A count larger than the remaining bytes yields an empty polygon
    // instead of reading past the record, and qint64 keeps the product from overflowing.
    if (p.Short() || count <= 0 || qint64(count) * 4 > p.Remaining())
        return points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qreal x = p.I16();
        const qreal y = p.I16();
        points.append(QPointF(x, y));
    }
    return points;
}

void Player::DrawPolyPolygon(TByteReader& p)
{
    const int polygons = p.U16();
    // This checks that the 2-byte per-polygon counts fit before allocating them.
    if (p.Short() || qint64(polygons) * 2 > p.Remaining())
        return;
    QVector<int> counts(polygons);
    for (int& n : counts)
        n = p.U16();
    QPainterPath path;
    path.setFillRule(m_dc.fillRule);
    for (int n : counts) {
        // A zero count also gives an empty polygon, so one empty polygon drops the whole record.
        const QPolygonF points = ReadPoints(p, n);
        if (points.isEmpty())
            return; // counts claim more points than the record holds
        path.addPolygon(points);
        path.closeSubpath();
    }
    Prepare(true);
    m_painter.drawPath(path);
}

void Player::Clip(quint16 function, TByteReader& p)
{
    const QRectF box = ReadBox(p);
    if (p.Short())
        return;
    // The box is mapped to device pixels with the current world transform, so later window changes
    // do not move it. Without a prior clip the region starts as the whole device, so an exclude
    // cuts a hole out of the full picture.
    const QRegion area(WorldTransform().mapRect(box).toRect());
    const QRegion whole(QRect(QPoint(0, 0), m_device));
    const QRegion current = m_dc.clip.value_or(whole);
    m_dc.clip = function == IntersectClipRect ? current.intersected(area) : current.subtracted(area);
}

void Player::DrawExtText(TByteReader& p)
{
    const qreal y = p.I16();
    const qreal x = p.I16();
    const int count = p.I16();
    const int options = p.U16();
    std::optional<QRectF> box;
    // Flag 0x0002 (opaque) or 0x0004 (clipped) means a rectangle follows, stored left, top, right,
    // bottom.
    if (options & 0x0006) { // opaque or clipped: a rectangle follows
        const qreal left = p.I16();
        const qreal top = p.I16();
        const qreal right = p.I16();
        const qreal bottom = p.I16();
        box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    }
    // A zero or negative count reads no text. A short record skips both the fill and the text.
    const uchar* text = count > 0 ? p.Take(count) : nullptr;
    if (p.Short())
        return;
    if (box && (options & 0x0002)) { // opaque: fill the rectangle first
        Prepare(false);
        m_painter.fillRect(*box, m_dc.backColour);
    }
    if (text)
        DrawText(QPointF(x, y), DecodeAnsi(text, count), (options & 0x0004) ? box : std::nullopt);
}

void Player::DrawText(QPointF at, const QString& text, std::optional<QRectF> clip)
{
    if (!m_canDrawText) // fonts need a GUI application
        return;
    // When bit 0 is set, drawing starts at the current position instead of at, and that position
    // is then advanced.
    const bool useCurrent = m_dc.textAlign & 1;
    const QTransform world = WorldTransform();
    const QPointF origin = world.map(useCurrent ? m_dc.position : at);
    const FontRecord& fontRecord = m_dc.font;
    QFont font(fontRecord.Face.isEmpty() ? QStringLiteral("Sans Serif") : fontRecord.Face);
    // The logical height is scaled to pixels by the vertical world scale, a zero height falls back
    // to 12 pixels, and the result is kept within 1..2000. Example: a height of -16 with m22 of 2
    // gives 32 pixels.
    const qreal pixels = std::abs(fontRecord.Height * world.m22());
    font.setPixelSize(std::clamp(int(std::lround(fontRecord.Height ? pixels : 12.0)), 1, 2000));
    // A weight of zero or less becomes 400, and every weight is clamped to 100..900.
    font.setWeight(QFont::Weight(std::clamp(fontRecord.Weight > 0 ? fontRecord.Weight : 400, 100, 900)));
    font.setItalic(fontRecord.Italic);
    font.setUnderline(fontRecord.Underline);
    font.setStrikeOut(fontRecord.StrikeOut);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);

    Prepare(false);
    // The clip rectangle is applied while Prepare's world transform is still set, so it is in
    // logical units. The transform is then reset so that glyphs are drawn in device pixels at the
    // mapped origin and are not stretched by an uneven window scale.
    if (clip)
        m_painter.setClipRect(*clip, Qt::IntersectClip);
    m_painter.setTransform(QTransform());
    m_painter.translate(origin);
    // Escapement is in tenths of a degree counter-clockwise and is negated for Qt's clockwise
    // rotate().
    m_painter.rotate(-fontRecord.Escapement / 10.0);
    const int horizontal = m_dc.textAlign & 6;
    const int vertical = m_dc.textAlign & 24;
    // For horizontal bits, 6 centres the text, 2 ends it at the origin and 0 starts it there. For
    // vertical bits, 24 puts the baseline at the origin, 8 puts the bottom there, and 0 puts the
    // top there by moving down by the ascent. Example: centred text 80 pixels wide starts at dx =
    // -40.
    const qreal dx = horizontal == 6 ? -width / 2 : (horizontal == 2 ? -width : 0);
    const qreal dy = vertical == 24 ? 0 : (vertical == 8 ? -metrics.descent() : metrics.ascent());
    if (m_dc.opaque)
        m_painter.fillRect(QRectF(dx, dy - metrics.ascent(), width, metrics.height()), m_dc.backColour);
    m_painter.setFont(font);
    m_painter.setPen(m_dc.textColour);
    m_painter.drawText(QPointF(dx, dy), text);
    if (useCurrent)
        m_dc.position = world.inverted().map(origin + QPointF(width, 0));
}

void Player::DrawBitmap(const Record& record)
{
    BitmapBlit blit;
    if (!ReadBitmapBlit(record, blit))
        return;
    Prepare(true);
    // A record without a bitmap only fills the target: 0x00F00021 uses the current brush, 0x42
    // fills black and 0x00FF0062 fills white. Any other op draws nothing.
    if (!blit.HasDib) {
        if (blit.RasterOp == 0x00F00021) // pattern copy: the brush
            m_painter.fillRect(blit.Target.normalized(), m_painter.brush());
        else if (blit.RasterOp == 0x00000042 || blit.RasterOp == 0x00FF0062) // black or white
            m_painter.fillRect(blit.Target.normalized(), blit.RasterOp == 0x42 ? Qt::black : Qt::white);
        return;
    }
    TDibGraphic dib;
    const TDibReadResult read = ReadPackedDib(blit.Dib, -1, dib, QStringLiteral("metafile"));
    if (!read.Error.isEmpty())
        return;
    // These three ops map to painter raster modes. Any other op draws with the source-over mode
    // that Prepare set, and the next Prepare resets the mode, so it lasts for this bitmap only.
    switch (blit.RasterOp) {
    case 0x008800C6:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        break;
    case 0x00EE0086:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        break;
    case 0x00660046:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    QRectF target = blit.Target;
    // A negative target extent means the bitmap is mirrored on that axis. The target is normalized
    // and the image is mirrored instead.
    const bool mirrorX = target.width() < 0;
    const bool mirrorY = target.height() < 0;
    target = target.normalized();
    QRectF source = SourceRectTopDown(blit.Source.normalized(), dib.Height(), read.BottomUp);
    const QRectF whole(0, 0, dib.Width(), dib.Height());
    if (source.isEmpty())
        source = whole;
    // Only a draw of the whole bitmap tries the shrinking path. A partial source always goes
    // through a full QImage.
    if (source == whole && DrawShrunk(dib, target, mirrorX, mirrorY))
        return;
    QImage image = dib.ToQImage();
    if (mirrorX || mirrorY) {
        image = image.mirrored(mirrorX, mirrorY);
        // The source rectangle is reflected along with the image. Example: in a 100-wide image,
        // source columns 10..30 become 70..90.
        if (mirrorX)
            source.moveLeft(image.width() - source.right());
        if (mirrorY)
            source.moveTop(image.height() - source.bottom());
    }
    m_painter.drawImage(target, image, source);
}

bool Player::DrawShrunk(const TDibGraphic& dib, const QRectF& target, bool mirrorX, bool mirrorY)
{
    // A whole bitmap that shrinks on its way to the picture is scaled
    // straight from its rows, and only the part that lands on the picture:
    // a large DIB never gets a full-size 32 bpp copy.
    const QTransform world = WorldTransform();
    // Rotation, shear or perspective falls back to drawImage, because only translation and scaling
    // can be done by placing scaled pixels directly.
    if (world.type() > QTransform::TxScale)
        return false;
    const QRectF device = world.mapRect(target);
    // The shortcut is used only when the device area is smaller than the bitmap's area and the
    // scaled size is allowed.
    if (device.width() * device.height() >= qreal(dib.Width()) * dib.Height()
        || !TDibGraphic::SizeAllowed(qint64(device.width()) + 1, qint64(device.height()) + 1))
        return false;
    const int w = std::max(1, int(std::lround(device.width())));
    const int h = std::max(1, int(std::lround(device.height())));
    const QRect placed(QPoint(int(std::lround(device.left())), int(std::lround(device.top()))), QSize(w, h));
    // Only the part of the placed rectangle that lies on the device is scaled. An off-device
    // target returns true so that nothing else draws it.
    const QRect visible = placed & QRect(QPoint(0, 0), m_device);
    if (visible.isEmpty())
        return true;
    // A negative extent in the record or in the window turns the picture over.
    const bool flipX = mirrorX != (world.m11() < 0);
    const bool flipY = mirrorY != (world.m22() < 0);
    QRect part = visible.translated(-placed.topLeft());
    // With a flip, the visible part is reflected inside the w-by-h scaled picture and the scaled
    // piece is mirrored back. Example: with w = 100, visible columns 0..19 are taken from 80..99.
    if (flipX)
        part.moveLeft(w - 1 - part.right());
    if (flipY)
        part.moveTop(h - 1 - part.bottom());
    const QImage piece = TPictureScaler(dib, w, h).Scale(part).mirrored(flipX, flipY);
    // The piece is already in device pixels, so it is drawn untransformed.
    m_painter.setTransform(QTransform());
    m_painter.drawImage(visible.topLeft(), piece);
    return true;
}
} // namespace wmf
