#pragma once
// The drawing state of a metafile player: the GDI objects a metafile creates
// and selects, the device context state that SaveDC keeps, and the player
// that turns records into QPainter calls. Internal to the metafile reader.
#include "dibgraphic.h"
#include "wmfrecords.h"

#include <QColor>
#include <QRegion>
#include <QStringDecoder>
#include <optional>

namespace wmf {
inline QColor ColourRef(quint32 c)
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
struct FontRecord {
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
    FontRecord font;
};

inline GdiObject OtherObject()
{
    GdiObject o;
    o.kind = GdiObject::Other;
    return o;
}

struct DcState {
    PenSpec pen;
    BrushSpec brush;
    FontRecord font;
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

inline QString DecodeAnsi(const uchar* bytes, int count)
{
    QStringDecoder cp1252("windows-1252");
    const QByteArray raw(reinterpret_cast<const char*>(bytes), count);
    return cp1252.isValid() ? cp1252.decode(raw) : QString::fromLatin1(raw);
}

class Player {
public:
    Player(QPainter& painter, const QRectF& window, const QSize& deviceSize);
    void Play(const Record& record);

private:
    void AddObject(const GdiObject& object);
    GdiObject ReadFont(TByteReader& p);
    void Select(int index);
    QTransform WorldTransform() const;
    // Sets transform, clip, pen and brush for the next shape.
    void Prepare(bool filled);
    static QRectF ReadBox(TByteReader& p);
    void DrawBox(quint16 function, TByteReader& p);
    void DrawArc(quint16 function, TByteReader& p);
    static QPolygonF ReadPoints(TByteReader& p, int count);
    void DrawPolyPolygon(TByteReader& p);
    void Clip(quint16 function, TByteReader& p);
    void DrawExtText(TByteReader& p);
    void DrawText(QPointF at, const QString& text, std::optional<QRectF> clip);
    void DrawBitmap(const Record& record);
    // Draws a whole DIB that shrinks on the way; false when it does not.
    bool DrawShrunk(const TDibGraphic& dib, const QRectF& target, bool mirrorX, bool mirrorY);

    QPainter& m_painter;
    QSize m_device;
    bool m_canDrawText;
    DcState m_dc;
    QVector<DcState> m_saved;
    QVector<GdiObject> m_objects;
};
} // namespace wmf
