#include "wmfrecords.h"

#include "dibformat.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace wmf {

QString SplitRecords(TByteReader data, QVector<Record>& records)
{
    while (data.Remaining() > 0) {
        if (data.Remaining() < 6)
            return QStringLiteral("The metafile is truncated");
        Record record;
        record.SizeWords = data.U32();
        record.Function = data.U16();
        if (record.SizeWords < 3)
            return QStringLiteral("The metafile has a damaged record (function %1)")
                .arg(record.Function, 4, 16, QLatin1Char('0'));
        const qint64 paramBytes = qint64(record.SizeWords) * 2 - 6;
        if (paramBytes > data.Remaining())
            return QStringLiteral("The metafile is truncated");
        record.Params = data.Sub(paramBytes);
        if (record.Function == Eof)
            break;
        records.append(record);
    }
    return {};
}

bool IsBitmapRecord(quint16 function)
{
    return function == StretchDib || function == DibStretchBlt || function == DibBitBlt || function == SetDibToDev;
}

bool ReadBitmapBlit(const Record& record, BitmapBlit& blit)
{
    TByteReader p = record.Params;
    // The blit records come with or without a bitmap; without one the record
    // is exactly (function >> 8) + 3 words long and has a reserved word.
    const bool noBitmap = record.SizeWords == quint32(record.Function >> 8) + 3;
    qreal sx = 0, sy = 0, sw = 0, sh = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    switch (record.Function) {
    case StretchDib:
        blit.RasterOp = p.U32();
        p.U16(); // colour usage
        sh = p.I16();
        sw = p.I16();
        sy = p.I16();
        sx = p.I16();
        dh = p.I16();
        dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    case DibStretchBlt:
        blit.RasterOp = p.U32();
        sh = p.I16();
        sw = p.I16();
        sy = p.I16();
        sx = p.I16();
        if (noBitmap)
            p.U16();
        dh = p.I16();
        dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    case DibBitBlt:
        blit.RasterOp = p.U32();
        sy = p.I16();
        sx = p.I16();
        if (noBitmap)
            p.U16();
        sh = dh = p.I16();
        sw = dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    case SetDibToDev:
        p.U16(); // colour usage
        p.U16(); // scan count
        p.U16(); // start scan
        sy = p.I16();
        sx = p.I16();
        sh = dh = p.I16();
        sw = dw = p.I16();
        dy = p.I16();
        dx = p.I16();
        break;
    default:
        return false;
    }
    if (p.Short())
        return false;
    blit.Source = QRectF(sx, sy, sw, sh);
    blit.Target = QRectF(dx, dy, dw, dh);
    blit.HasDib = !(noBitmap && record.Function != StretchDib && record.Function != SetDibToDev) && p.Remaining() > 0;
    blit.Dib = p;
    return true;
}

QRectF SourceRectTopDown(const QRectF& source, int dibHeight, bool bottomUp)
{
    if (!bottomUp)
        return source;
    return QRectF(source.x(), dibHeight - source.y() - source.height(), source.width(), source.height());
}

namespace {
constexpr int MaxSavedStates = 10000;
constexpr int MaxObjects = 65535;
constexpr qreal MaxPenPixels = 4000;

QColor ColourRef(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

struct PenSpec {
    int Style = 0; // solid
    qreal Width = 0;
    QColor Colour = Qt::black;
};
struct BrushSpec {
    int Style = 0; // solid
    QColor Colour = Qt::white;
    int Hatch = 0;
};
struct FontSpec {
    int Height = 0;
    int Escapement = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QString Face;
};

struct GdiObject {
    enum Kind { Free, Pen, Brush, Font, Other } kind = Free;
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
};

GdiObject OtherObject()
{
    GdiObject o;
    o.kind = GdiObject::Other;
    return o;
}

struct DcState {
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    QColor textColour = Qt::black;
    QColor backColour = Qt::white;
    bool opaque = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    int textAlign = 0;
    QPointF windowOrg;
    QSizeF windowExt { 1, 1 };
    QPointF position;
    std::optional<QRegion> clip; // device pixels; none means the whole picture
};

QString DecodeAnsi(const uchar* bytes, int count)
{
    QStringDecoder cp1252("windows-1252");
    const QByteArray raw(reinterpret_cast<const char*>(bytes), count);
    return cp1252.isValid() ? cp1252.decode(raw) : QString::fromLatin1(raw);
}

class Player {
public:
    Player(QPainter& painter, const QRectF& window, const QSize& deviceSize)
        : m_painter(painter)
        , m_device(deviceSize)
        , m_canDrawText(qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        m_dc.windowOrg = window.topLeft();
        m_dc.windowExt = window.size();
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void Play(const Record& record)
    {
        TByteReader p = record.Params;
        switch (record.Function) {
        case SaveDc:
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
            m_dc.opaque = p.U16() == 2;
            break;
        case SetPolyFillMode:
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

private:
    void AddObject(const GdiObject& object)
    {
        // An object takes the lowest free slot of the table.
        for (GdiObject& slot : m_objects)
            if (slot.kind == GdiObject::Free) {
                slot = object;
                return;
            }
        if (m_objects.size() < MaxObjects)
            m_objects.append(object);
    }

    GdiObject ReadFont(TByteReader& p)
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
        const qsizetype n = std::min<qsizetype>(p.Remaining(), 32);
        const uchar* face = p.Take(n);
        int length = 0;
        while (length < n && face[length])
            ++length;
        o.font.Face = DecodeAnsi(face, length);
        return o;
    }

    void Select(int index)
    {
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

    QTransform WorldTransform() const
    {
        const qreal sx = m_device.width() / m_dc.windowExt.width();
        const qreal sy = m_device.height() / m_dc.windowExt.height();
        return QTransform().scale(sx, sy).translate(-m_dc.windowOrg.x(), -m_dc.windowOrg.y());
    }

    // Sets transform, clip, pen and brush for the next shape.
    void Prepare(bool filled)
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
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

        const PenSpec& pen = m_dc.pen;
        const int style = pen.Style & 0x0F;
        if (style == 5) {
            m_painter.setPen(Qt::NoPen);
        } else {
            static const Qt::PenStyle styles[]
                = { Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine };
            const qreal scale = std::max(std::abs(WorldTransform().m11()), 1e-6);
            const qreal width = std::min<qreal>(std::abs(pen.Width), MaxPenPixels / scale);
            QPen qpen(pen.Colour, width <= 1 / scale ? 0 : width, style < 5 ? styles[style] : Qt::SolidLine);
            const int cap = pen.Style & 0x0F00;
            const int join = pen.Style & 0xF000;
            qpen.setCapStyle(cap == 0x0100 ? Qt::SquareCap : (cap == 0x0200 ? Qt::FlatCap : Qt::RoundCap));
            qpen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : (join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin));
            m_painter.setPen(qpen);
        }
        if (!filled || m_dc.brush.Style == 1 || m_dc.brush.Style > 2) { // hollow, or a pattern we do not keep
            m_painter.setBrush(Qt::NoBrush);
        } else if (m_dc.brush.Style == 2) {
            static const Qt::BrushStyle hatches[] = { Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern };
            const int h = m_dc.brush.Hatch;
            m_painter.setBrush(QBrush(m_dc.brush.Colour, h >= 0 && h < 6 ? hatches[h] : Qt::SolidPattern));
        } else {
            m_painter.setBrush(m_dc.brush.Colour);
        }
    }

    static QRectF ReadBox(TByteReader& p)
    {
        const qreal bottom = p.I16();
        const qreal right = p.I16();
        const qreal top = p.I16();
        const qreal left = p.I16();
        return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    }

    void DrawBox(quint16 function, TByteReader& p)
    {
        qreal cornerH = 0, cornerW = 0;
        if (function == RoundRect) {
            cornerH = p.I16();
            cornerW = p.I16();
        }
        const QRectF box = ReadBox(p);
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

    void DrawArc(quint16 function, TByteReader& p)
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
        auto angleOf = [&](qreal x, qreal y) {
            return std::atan2(-(y - c.y()) / box.height(), (x - c.x()) / box.width()) * 180 / std::numbers::pi;
        };
        const qreal start = angleOf(xStart, yStart);
        qreal sweep = angleOf(xEnd, yEnd) - start;
        if (sweep <= 0)
            sweep += 360;
        QPainterPath path;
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

    static QPolygonF ReadPoints(TByteReader& p, int count)
    {
        QPolygonF points;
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

    void DrawPolyPolygon(TByteReader& p)
    {
        const int polygons = p.U16();
        if (p.Short() || qint64(polygons) * 2 > p.Remaining())
            return;
        QVector<int> counts(polygons);
        for (int& n : counts)
            n = p.U16();
        QPainterPath path;
        path.setFillRule(m_dc.fillRule);
        for (int n : counts) {
            const QPolygonF points = ReadPoints(p, n);
            if (points.isEmpty())
                return; // counts claim more points than the record holds
            path.addPolygon(points);
            path.closeSubpath();
        }
        Prepare(true);
        m_painter.drawPath(path);
    }

    void Clip(quint16 function, TByteReader& p)
    {
        const QRectF box = ReadBox(p);
        if (p.Short())
            return;
        const QRegion area(WorldTransform().mapRect(box).toRect());
        const QRegion whole(QRect(QPoint(0, 0), m_device));
        const QRegion current = m_dc.clip.value_or(whole);
        m_dc.clip = function == IntersectClipRect ? current.intersected(area) : current.subtracted(area);
    }

    void DrawExtText(TByteReader& p)
    {
        const qreal y = p.I16();
        const qreal x = p.I16();
        const int count = p.I16();
        const int options = p.U16();
        std::optional<QRectF> box;
        if (options & 0x0006) { // opaque or clipped: a rectangle follows
            const qreal left = p.I16();
            const qreal top = p.I16();
            const qreal right = p.I16();
            const qreal bottom = p.I16();
            box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        }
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

    void DrawText(QPointF at, const QString& text, std::optional<QRectF> clip)
    {
        if (!m_canDrawText) // fonts need a GUI application
            return;
        const bool useCurrent = m_dc.textAlign & 1;
        const QTransform world = WorldTransform();
        const QPointF origin = world.map(useCurrent ? m_dc.position : at);
        const FontSpec& spec = m_dc.font;
        QFont font(spec.Face.isEmpty() ? QStringLiteral("Sans Serif") : spec.Face);
        const qreal pixels = std::abs(spec.Height * world.m22());
        font.setPixelSize(std::clamp(int(std::lround(spec.Height ? pixels : 12.0)), 1, 2000));
        font.setWeight(QFont::Weight(std::clamp(spec.Weight > 0 ? spec.Weight : 400, 100, 900)));
        font.setItalic(spec.Italic);
        font.setUnderline(spec.Underline);
        font.setStrikeOut(spec.StrikeOut);
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);

        Prepare(false);
        if (clip)
            m_painter.setClipRect(*clip, Qt::IntersectClip);
        m_painter.setTransform(QTransform());
        m_painter.translate(origin);
        m_painter.rotate(-spec.Escapement / 10.0);
        const int horizontal = m_dc.textAlign & 6;
        const int vertical = m_dc.textAlign & 24;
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

    void DrawBitmap(const Record& record)
    {
        BitmapBlit blit;
        if (!ReadBitmapBlit(record, blit))
            return;
        Prepare(true);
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
        QImage image = dib.ToQImage();
        QRectF target = blit.Target;
        const bool mirrorX = target.width() < 0;
        const bool mirrorY = target.height() < 0;
        if (mirrorX || mirrorY) {
            image = image.mirrored(mirrorX, mirrorY);
            target = target.normalized();
        }
        QRectF source = SourceRectTopDown(blit.Source.normalized(), dib.Height(), read.BottomUp);
        if (source.isEmpty())
            source = QRectF(image.rect());
        if (mirrorX)
            source.moveLeft(image.width() - source.right());
        if (mirrorY)
            source.moveTop(image.height() - source.bottom());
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
        m_painter.drawImage(target, image, source);
    }

    QPainter& m_painter;
    QSize m_device;
    bool m_canDrawText;
    DcState m_dc;
    QVector<DcState> m_saved;
    QVector<GdiObject> m_objects;
};
} // namespace

void PlayRecords(const QVector<Record>& records, QPainter& painter, const QRectF& window, const QSize& deviceSize)
{
    Player player(painter, window, deviceSize);
    for (const Record& record : records)
        player.Play(record);
}
} // namespace wmf
