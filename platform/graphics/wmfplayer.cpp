/*
 * Replays metafile records onto a QPainter and keeps between records the device context state a
 * metafile expects. Play reads each record's parameters through a copy of its byte reader. Each
 * record either changes the current DcState, the saved-state stack or the object table, or is
 * passed to the shape, text and bitmap methods, which call Prepare to push that state into the
 * painter. Created objects take the lowest free slot of a table, and select and delete records
 * refer to those slot indexes. Coordinates stay logical until WorldTransform maps the window
 * origin and extent onto the device size.
 */
#include "wmfplayer.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace wmf {
namespace {
// These caps keep the saved-state stack and the object table from growing without bound, and they
// limit a stroke's device width.
constexpr int MaxSavedStates = 10000;
constexpr int MaxObjects = 65535;
constexpr qreal MaxPenPixels = 4000;
} // namespace

Player::Player(QPainter& painter, const QRectF& window, const QSize& deviceSize)
    : m_painter(painter)
    , m_device(deviceSize)
    , m_canDrawText(qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
{
    m_dc.windowOrg = window.topLeft();
    m_dc.windowExt = window.size();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void Player::Play(const Record& record)
{
    // Record is const, so reading is done on a local copy of its reader.
    TByteReader p = record.Params;
    switch (record.Function) {
    case SaveDc:
        // Saves past MaxSavedStates are dropped.
        if (m_saved.size() < MaxSavedStates)
            m_saved.append(m_dc);
        break;
    case RestoreDc: {
        const int n = p.I16();
        // Negative: that many levels back; positive: that saved level.
        const qsizetype keep = n < 0 ? m_saved.size() + n : qsizetype(n) - 1;
        if (!p.Short() && keep >= 0 && keep < m_saved.size()) {
            m_dc = m_saved[keep];
            m_saved.resize(keep);
        }
        break;
    }
    case SetBkMode:
        // Mode 2 is opaque and any other value is transparent.
        m_dc.opaque = p.U16() == 2;
        break;
    case SetPolyFillMode:
        // Mode 2 is winding and any other value is odd-even.
        m_dc.fillRule = p.U16() == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case SetTextAlign:
        m_dc.textAlign = p.U16();
        break;
    case SetBkColor:
        m_dc.backColour = ColourRef(p.U32());
        break;
    case SetTextColor:
        m_dc.textColour = ColourRef(p.U32());
        break;
    case SetWindowOrg: {
        const qreal y = p.I16();
        const qreal x = p.I16();
        if (!p.Short())
            m_dc.windowOrg = { x, y };
        break;
    }
    case OffsetWindowOrg: {
        const qreal y = p.I16();
        const qreal x = p.I16();
        if (!p.Short())
            m_dc.windowOrg += QPointF(x, y);
        break;
    }
    case SetWindowExt: {
        const qreal y = p.I16();
        const qreal x = p.I16();
        // Zero extents are refused because WorldTransform divides by them.
        if (!p.Short() && x != 0 && y != 0)
            m_dc.windowExt = { x, y };
        break;
    }
    case CreatePenIndirect: {
        GdiObject o;
        o.kind = GdiObject::Pen;
        o.pen.Style = p.U16();
        o.pen.Width = p.I16();
        p.I16(); // height of the width point: unused
        o.pen.Colour = ColourRef(p.U32());
        // A short record still takes a slot, as Other, so later indexes stay in step with the
        // metafile.
        AddObject(p.Short() ? OtherObject() : o);
        break;
    }
    case CreateBrushIndirect: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.Style = p.U16();
        o.brush.Colour = ColourRef(p.U32());
        o.brush.Hatch = p.U16();
        AddObject(p.Short() ? OtherObject() : o);
        break;
    }
    case CreateFontIndirect:
        AddObject(ReadFont(p));
        break;
    case CreatePalette:
    case CreatePatternBrush:
    case DibCreatePatternBrush:
    case CreateRegion:
        AddObject(OtherObject()); // takes a slot like any object
        break;
    case SelectObject:
        Select(p.U16());
        break;
    case DeleteObject: {
        const int index = p.U16();
        // Only the slot is marked free, so other indexes keep their meaning and AddObject can
        // reuse it.
        if (index < m_objects.size())
            m_objects[index].kind = GdiObject::Free;
        break;
    }
    case MoveTo: {
        const qreal y = p.I16();
        const qreal x = p.I16();
        m_dc.position = { x, y };
        break;
    }
    case LineTo: {
        const qreal y = p.I16();
        const qreal x = p.I16();
        if (p.Short())
            break;
        // Lines use only the pen.
        Prepare(false);
        m_painter.drawLine(m_dc.position, QPointF(x, y));
        m_dc.position = { x, y };
        break;
    }
    case Rectangle:
    case Ellipse:
    case RoundRect:
        DrawBox(record.Function, p);
        break;
    case Arc:
    case Pie:
    case Chord:
        DrawArc(record.Function, p);
        break;
    case Polygon:
    case Polyline: {
        const QPolygonF points = ReadPoints(p, p.U16());
        if (points.isEmpty())
            break;
        Prepare(record.Function == Polygon);
        if (record.Function == Polygon)
            m_painter.drawPolygon(points, m_dc.fillRule);
        else
            m_painter.drawPolyline(points);
        break;
    }
    case PolyPolygon:
        DrawPolyPolygon(p);
        break;
    case IntersectClipRect:
    case ExcludeClipRect:
        Clip(record.Function, p);
        break;
    case TextOut: {
        const int count = p.I16();
        // The string is padded to an even length, so count + (count & 1) bytes are taken before
        // the coordinates. Example: a count of 5 takes 6 bytes.
        const uchar* text = count > 0 ? p.Take(count + (count & 1)) : nullptr;
        const qreal y = p.I16();
        const qreal x = p.I16();
        if (text && !p.Short())
            DrawText(QPointF(x, y), DecodeAnsi(text, count), std::nullopt);
        break;
    }
    case ExtTextOut:
        DrawExtText(p);
        break;
    case StretchDib:
    case DibStretchBlt:
    case DibBitBlt:
    case SetDibToDev:
        DrawBitmap(record);
        break;
    default: // mapping modes, raster ops, escapes and the rest change nothing we draw
        break;
    }
}

void Player::AddObject(const GdiObject& object)
{
    // An object takes the lowest free slot of the table.
    for (GdiObject& slot : m_objects)
        if (slot.kind == GdiObject::Free) {
            slot = object;
            return;
        }
    // Past MaxObjects the object is dropped, so a later select of that index finds nothing.
    if (m_objects.size() < MaxObjects)
        m_objects.append(object);
}

GdiObject Player::ReadFont(TByteReader& p)
{
    GdiObject o;
    o.kind = GdiObject::Font;
    o.font.Height = p.I16();
    p.I16(); // width
    o.font.Escapement = p.I16();
    p.I16(); // orientation
    o.font.Weight = p.I16();
    o.font.Italic = p.U8();
    o.font.Underline = p.U8();
    o.font.StrikeOut = p.U8();
    p.Skip(5); // character set, precision, quality, pitch
    if (p.Short())
        return OtherObject();
    // The face name is at most 32 bytes and ends at the first zero byte. A name with no zero uses
    // all n bytes.
    const qsizetype n = std::min<qsizetype>(p.Remaining(), 32);
    const uchar* face = p.Take(n);
    int length = 0;
    while (length < n && face[length])
        ++length;
    o.font.Face = DecodeAnsi(face, length);
    return o;
}

void Player::Select(int index)
{
    // Indexes out of range are ignored. Free and Other slots leave the state unchanged, so
    // selecting a deleted object keeps the previous pen, brush or font.
    if (index >= m_objects.size())
        return;
    const GdiObject& o = m_objects[index];
    if (o.kind == GdiObject::Pen)
        m_dc.pen = o.pen;
    else if (o.kind == GdiObject::Brush)
        m_dc.brush = o.brush;
    else if (o.kind == GdiObject::Font)
        m_dc.font = o.font;
}

QTransform Player::WorldTransform() const
{
    // Example: a window extent of 1000x500 on a 200x100 device scales by 0.2, so with origin (100,
    // 100) the point (1100, 600) maps to (200, 100). A negative extent flips that axis.
    const qreal sx = m_device.width() / m_dc.windowExt.width();
    const qreal sy = m_device.height() / m_dc.windowExt.height();
    return QTransform().scale(sx, sy).translate(-m_dc.windowOrg.x(), -m_dc.windowOrg.y());
}

void Player::Prepare(bool filled)
{
    // The clip is kept in device pixels, so it is set before the world transform.
    m_painter.setTransform(QTransform());
    if (m_dc.clip)
        m_painter.setClipRegion(*m_dc.clip);
    else
        m_painter.setClipping(false);
    m_painter.setTransform(WorldTransform());
    m_painter.setBackgroundMode(m_dc.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter.setBackground(m_dc.backColour);
    // Composition is reset here, so a raster op set by DrawBitmap applies only to that bitmap.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const PenSpec& pen = m_dc.pen;
    const int style = pen.Style & 0x0F;
    // A low nibble of 5 draws no pen, 0..4 index the style table, and 6 or above is drawn solid.
    if (style == 5) {
        m_painter.setPen(Qt::NoPen);
    } else {
        static const Qt::PenStyle styles[]
            = { Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine };
        // The logical width is capped so its device width, by the horizontal scale, stays within
        // MaxPenPixels. A width of one device pixel or less becomes 0, Qt's cosmetic pen. Example:
        // at scale 0.5, width 1 is at most 2 and becomes cosmetic, and width 10000 is capped to
        // 8000.
        const qreal scale = std::max(std::abs(WorldTransform().m11()), 1e-6);
        const qreal width = std::min<qreal>(std::abs(pen.Width), MaxPenPixels / scale);
        QPen qpen(pen.Colour, width <= 1 / scale ? 0 : width, style < 5 ? styles[style] : Qt::SolidLine);
        const int cap = pen.Style & 0x0F00;
        const int join = pen.Style & 0xF000;
        // Cap bits 0x0100 give square and 0x0200 give flat, anything else round. Join bits 0x1000
        // give bevel and 0x2000 give miter, anything else round.
        qpen.setCapStyle(cap == 0x0100 ? Qt::SquareCap : (cap == 0x0200 ? Qt::FlatCap : Qt::RoundCap));
        qpen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : (join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin));
        m_painter.setPen(qpen);
    }
    if (!filled || m_dc.brush.Style == 1 || m_dc.brush.Style > 2) { // hollow, or a pattern we do not keep
        m_painter.setBrush(Qt::NoBrush);
    } else if (m_dc.brush.Style == 2) {
        static const Qt::BrushStyle hatches[] = { Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern,
            Qt::CrossPattern, Qt::DiagCrossPattern };
        const int h = m_dc.brush.Hatch;
        // Hatch values 0..5 pick a pattern, and any other value fills solid.
        m_painter.setBrush(QBrush(m_dc.brush.Colour, h >= 0 && h < 6 ? hatches[h] : Qt::SolidPattern));
    } else {
        m_painter.setBrush(m_dc.brush.Colour);
    }
}

void PlayRecords(const QVector<Record>& records, QPainter& painter, const QRectF& window, const QSize& deviceSize)
{
    // A new Player per call means no state carries over from one metafile to the next.
    Player player(painter, window, deviceSize);
    for (const Record& record : records)
        player.Play(record);
}
} // namespace wmf
