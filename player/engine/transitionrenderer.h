#pragma once
// Paints one transition frame of the player's frame panel into an image:
// the frame colour, the bevel, the two picture layers in their order, the
// curtains and the fade. Each picture is scaled once to the size its layer
// rests at; frames then only copy or stretch that copy, so a frame costs
// about one pass over the panel whatever the picture's own size.
#include "transitionframes.h"

#include <QColor>
#include <QImage>
#include <vector>

class TDibGraphic;

// The copy a layer draws from: the picture smoothly scaled to restingSize,
// as 32-bit RGB. Null for a null picture or an empty size. A resting size
// beyond MaxLayerPixels is scaled down with its proportions kept; frames
// stretch it the rest of the way.
QImage ScaledLayerCopy(const QImage& picture, const QSize& restingSize);

class TransitionRenderer {
public:
    static constexpr qint64 MaxLayerPixels = 16'000'000;

    // The frame panel's colour and the curtains' colour.
    void SetColours(const QColor& frameColour, const QColor& curtainColour);
    // The picture on screen (Image1's) and the incoming one (Image2's), each
    // scaled once here to the size its layer rests at.
    void SetOldPicture(const QImage& picture, const QSize& restingSize);
    void SetNewPicture(const QImage& picture, const QSize& restingSize);
    void SetNewPicture(const TDibGraphic& picture, const QSize& restingSize);
    // After a transition the new picture is the one on screen: its scaled
    // copy becomes the old layer's without scaling again.
    void PromoteNewPicture();

    // Paints `frame` into `target`, which becomes a Format_RGB32 image of
    // frameSize (allocated only when its size or format differs).
    void Render(const TransitionFrame& frame, const QSize& frameSize, QImage& target);

    const QImage& OldLayer() const { return m_oldLayer; }
    const QImage& NewLayer() const { return m_newLayer; }

    // The raised bevel around a picture, two pixels wide, inside `outer`;
    // the frame panel's bevel between transitions draws the same.
    static void DrawBevel(QImage& target, const QRect& outer);

private:
    QRgb m_frameColour = 0x9E9E9E;
    QRgb m_curtainColour = 0x9E9E9E;
    QImage m_oldLayer;
    QImage m_newLayer;
    std::vector<int> m_columnTable; // scratch, kept so frames allocate nothing
};
