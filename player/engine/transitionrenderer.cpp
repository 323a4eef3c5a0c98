/*
 * Turns TransitionFrame values into pixels from two prepared copies. The Set calls scale each
 * picture once into m_oldLayer or m_newLayer, and Render only reads those copies, so colours and
 * pictures must be set before it. Render paints back to front: frame colour, bevel, the two layers
 * in the frame's order, curtains, then the fade. A frame with only Image1 and a fade on its place
 * may be mixed in one pass instead. PromoteNewPicture makes the new copy the old one for the next
 * transition.
 */
#include "transitionrenderer.h"

#include "dibgraphic.h"
#include "layerpixels.h"

#include <algorithm>
#include <cmath>

namespace {
// The raised bevel: a light top and left edge and a dark bottom and right
// edge, two rings of one pixel.
constexpr QRgb BevelOuterLight = 0xFFFFFF;
constexpr QRgb BevelInnerLight = 0xE3E3E3;
constexpr QRgb BevelInnerDark = 0xA0A0A0;
constexpr QRgb BevelOuterDark = 0x696969;

// Light goes on first, so at the top-right and bottom-left corners, where a light and a dark edge
// meet, the dark edge wins; an empty rectangle draws nothing.
void DrawRing(QImage& target, const QRect& r, QRgb light, QRgb dark)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    FillPixels(target, QRect(r.left(), r.top(), r.width(), 1), light);
    FillPixels(target, QRect(r.left(), r.top(), 1, r.height()), light);
    FillPixels(target, QRect(r.left(), r.bottom(), r.width(), 1), dark);
    FillPixels(target, QRect(r.right(), r.top(), 1, r.height()), dark);
}
} // namespace

QImage ScaledLayerCopy(const QImage& picture, const QSize& restingSize)
{
    if (picture.isNull() || restingSize.isEmpty())
        return {};
    QSize size = restingSize;
    const qint64 pixels = qint64(size.width()) * size.height();
    // Example: 5000 x 4000 is 20,000,000 pixels; the factor sqrt(0.8) is about 0.894, which gives
    // 4472 x 3577, just under the limit with the same proportions. max(1, ...) keeps a very thin
    // side from reaching 0.
    if (pixels > TransitionRenderer::MaxLayerPixels) {
        const double factor = std::sqrt(double(TransitionRenderer::MaxLayerPixels) / double(pixels));
        size = QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor)));
    }
    // A copy that already has the right size is only converted, so every layer ends up
    // Format_RGB32 whatever the source.
    const QImage scaled
        = picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_RGB32);
}

void TransitionRenderer::SetColours(const QColor& frameColour, const QColor& curtainColour)
{
    // Only the red, green and blue bytes are kept; the alpha byte is cleared to zero.
    m_frameColour = frameColour.rgb() & 0xFFFFFFu;
    m_curtainColour = curtainColour.rgb() & 0xFFFFFFu;
}

void TransitionRenderer::SetOldPicture(const QImage& picture, const QSize& restingSize)
{
    m_oldLayer = ScaledLayerCopy(picture, restingSize);
}

void TransitionRenderer::SetNewPicture(const QImage& picture, const QSize& restingSize)
{
    m_newLayer = ScaledLayerCopy(picture, restingSize);
}

void TransitionRenderer::SetNewPicture(const TDibGraphic& picture, const QSize& restingSize)
{
    m_newLayer = ScaledLayerCopy(picture.ToQImage(), restingSize);
}

void TransitionRenderer::PromoteNewPicture()
{
    m_oldLayer = m_newLayer;
}

void TransitionRenderer::DrawBevel(QImage& target, const QRect& outer)
{
    DrawRing(target, outer, BevelOuterLight, BevelOuterDark);
    DrawRing(target, outer.adjusted(1, 1, -1, -1), BevelInnerLight, BevelInnerDark);
}

void TransitionRenderer::Render(const TransitionFrame& frame, const QSize& frameSize, QImage& target)
{
    // Reallocated only on a size or format mismatch; an empty frameSize gives a null image, and
    // nothing is painted.
    if (target.size() != frameSize || target.format() != QImage::Format_RGB32)
        target = QImage(frameSize, QImage::Format_RGB32);
    if (target.isNull())
        return;
    const QImage& image1Layer = frame.image1ShowsNew ? m_newLayer : m_oldLayer;
    // Image1, drawn in every case, covers its place: the frame colour is
    // filled only around it.
    const bool image1Covers = frame.image1Visible && !image1Layer.isNull();
    if (image1Covers)
        FillAround(target, frame.image1, m_frameColour);
    else
        FillPixels(target, target.rect(), m_frameColour);
    if (frame.bevelVisible)
        DrawBevel(target, frame.bevel);

    // A fade over Image1 alone, on the same place, is mixed in one pass.
    if (image1Covers && !frame.image2Visible && !frame.curtainsVisible && frame.fade == frame.image1
        && BlendLayers(target, image1Layer, m_newLayer, frame.image1, frame.fadeAlpha))
        return;

    // Reached when the one-pass blend does not apply or BlendLayers declines it.
    const auto drawImage1 = [&] {
        if (frame.image1Visible)
            DrawLayer(target, image1Layer, frame.image1, m_columnTable);
    };
    const auto drawImage2 = [&] {
        if (frame.image2Visible)
            DrawLayer(target, m_newLayer, frame.image2, m_columnTable);
    };
    if (frame.image2AboveImage1) {
        drawImage1();
        drawImage2();
    } else {
        drawImage2();
        drawImage1();
    }

    if (frame.curtainsVisible) {
        FillPixels(target, frame.curtain1, m_curtainColour);
        FillPixels(target, frame.curtain2, m_curtainColour);
    }
    // The fade is painted last, over the layers and curtains; a fadeAlpha of -1 leaves it out.
    if (frame.fadeAlpha >= 0)
        BlendLayer(target, m_newLayer, frame.fade, frame.fadeAlpha, m_columnTable);
}
