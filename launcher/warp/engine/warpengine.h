#pragma once
// The picture warp: a drag from a start point S to an end point E pulls the
// content at S over to E, and the four squares of side r that meet at E
// stretch to follow (r = twice the drag's length). Every warp samples the
// picture as it was loaded and writes into the warped copy, which keeps the
// earlier warps outside the four squares.
//
// Pixels are 32-bit values (B, G, R, X) copied whole, never looked into.
#include "dibgraphic.h"

#include <QPoint>
#include <QtGlobal>

// A rectangle as left, top, right, bottom with right and bottom exclusive,
// in 64 bits: a drag that ends far outside the window makes large squares.
struct WarpRect {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;
    qint64 Width() const { return right - left; }
    qint64 Height() const { return bottom - top; }
    bool operator==(const WarpRect&) const = default;
};

struct WarpPoint {
    double x = 0;
    double y = 0;
};

class TWarpEngine {
public:
    // Pictures above this many pixels are refused: the two working buffers
    // take 8 bytes a pixel beside the picture itself.
    static constexpr qint64 MaxPixels = 100'000'000;

    enum class LoadResult { Loaded, Empty, TooLarge };

    // Whether a picture of this size can be warped (buffers within MaxPixels).
    static bool Fits(qint64 width, qint64 height) { return width > 0 && height > 0 && width * height <= MaxPixels; }

    // Takes a picture of any depth as both the source and the warped copy.
    // On failure the buffers stay as they were.
    LoadResult Load(const TDibGraphic& picture);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // 2 x the truncated length of the drag from start to end.
    static qint64 Radius(const QPoint& start, const QPoint& end);
    // Left and top held at 0 or more; a right edge at the width or beyond
    // becomes width - 1, a bottom edge at the height or beyond height - 1,
    // so the last column and row are never rewritten.
    WarpRect ClipToPicture(WarpRect rect) const;
    // Fills the rectangle of the warped copy from the quadrilateral TL, TR,
    // BL, BR of the source (bilinear, nearest pixel, points held inside
    // the picture).
    void MapSquare(const WarpRect& rect, WarpPoint topLeft, WarpPoint topRight, WarpPoint bottomLeft,
        WarpPoint bottomRight);
    // The warp of a drag from start to end.
    void ApplyWarp(const QPoint& start, const QPoint& end);

    // The widest vector instructions the walk and the copy may use where
    // the processor has them: the widest by default; tests step down to
    // check each path against the others.
    enum class Vectors { Sse2, Avx2, Avx512 };
    static void LimitVectors(Vectors widest);

    // The warped copy as a new 32 bpp picture (empty before any load).
    TDibGraphic Picture() const;
    // Direct access for tests and benchmarks.
    const quint32* SourcePixels() const { return reinterpret_cast<const quint32*>(m_source.ConstBits()); }
    const quint32* WarpPixels() const { return reinterpret_cast<const quint32*>(m_warp.ConstBits()); }

private:
    int m_width = 0;
    int m_height = 0;
    // 32 bpp pictures whose rows are exactly width values long; held as
    // pictures so large ones get the container's large pages (a warp
    // samples the source across many rows at once).
    TDibGraphic m_source;
    TDibGraphic m_warp;
};
