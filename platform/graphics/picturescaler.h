#pragma once
// Scales a picture to any size with a good filter: area averaging along an
// axis that shrinks (no aliasing, every source pixel counts), bilinear
// interpolation along an axis that grows. Any rectangle of the result can be
// made on its own and holds exactly the pixels of the whole result there, so
// a view scales only what it shows and never a picture-sized copy.
#include "dibgraphic.h"

#include <QImage>
#include <QRect>

class TPictureScaler {
public:
    // The source is shared, not copied; it must not change while scaling.
    TPictureScaler(const TDibGraphic& source, int targetWidth, int targetHeight);

    int TargetWidth() const { return m_targetWidth; }
    int TargetHeight() const { return m_targetHeight; }

    // The part `rect` of the scaled picture (clipped to it) as RGB32; a null
    // image when nothing of it lies inside or the source is empty.
    QImage Scale(const QRect& rect) const;
    QImage ScaleAll() const { return Scale(QRect(0, 0, m_targetWidth, m_targetHeight)); }

private:
    TDibGraphic m_source;
    int m_targetWidth;
    int m_targetHeight;
};
