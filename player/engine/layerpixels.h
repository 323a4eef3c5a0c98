#pragma once
// The pixel work of the transition renderer, on 32-bit RGB images
// (QImage::Format_RGB32) and always clipped to the target: plain fills, a
// layer copied or stretched (nearest pixel) to its rectangle, and a layer
// blended over what is already there.
#include <QImage>
#include <QRect>
#include <vector>

// Fills the part of `area` inside the target.
void FillPixels(QImage& target, const QRect& area, QRgb colour);

// Draws `layer` stretched to `place`: a straight row copy where the widths
// agree, a nearest-pixel stretch through a column table otherwise. Only the
// visible part is touched, so the cost is bounded by the target's size.
// `columnTable` is scratch space kept by the caller between frames.
void DrawLayer(QImage& target, const QImage& layer, const QRect& place, std::vector<int>& columnTable);

// Like DrawLayer, but mixes the layer over the target at alpha 0..255.
void BlendLayer(QImage& target, const QImage& layer, const QRect& place, int alpha, std::vector<int>& columnTable);

// Fills the target except `hole` (what a layer drawn next covers anyway).
void FillAround(QImage& target, const QRect& hole, QRgb colour);

// The fade in one pass: `over` mixed at alpha over `under`, both laid at
// `place` at their own size, written straight to the target. False (and
// nothing drawn) when a layer would need stretching or alpha is 0 or 255;
// the caller then draws and blends the layers one after the other.
bool BlendLayers(QImage& target, const QImage& under, const QImage& over, const QRect& place, int alpha);
