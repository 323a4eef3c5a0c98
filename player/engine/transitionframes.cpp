#include "transitionframes.h"

#include <algorithm>

namespace {
// Passes of a loop that moves `extent` pixels by `step` (step >= 1).
int PassesFor(qint64 extent, qint64 step)
{
    return extent > 0 ? int((extent + step - 1) / step) : 0;
}

// A layer's step: extent / speed, but at least one pixel, so a speed larger
// than the picture still ends.
int StepFor(int extent, int speed)
{
    return std::max(1, extent / speed);
}

// Curtains move by a quarter of the speed; speeds 1 to 3 would give 0.
int CurtainStepFor(int speed)
{
    return std::max(1, speed / 2 / 2);
}

// Small fades get 256 alpha steps of 1, large ones 26 steps of 10.
constexpr qint64 SmallFadeArea = 27800;
constexpr int LastAlpha = 255;
} // namespace

TransitionSequence::TransitionSequence(int transition, int speed, const TransitionScene& scene, bool layeredAvailable)
    : m_scene(scene)
{
    const int w = scene.image2.width();
    const int h = scene.image2.height();
    if (transition < 1 || transition > 15 || w < 1 || h < 1)
        return;
    const int s = std::max(1, speed);
    if (transition == 15)
        transition = layeredAvailable ? 15 : 5;
    m_kind = Kind(transition);
    m_stepX = StepFor(w, s);
    m_stepY = StepFor(h, s);
    switch (m_kind) {
    case Kind::GrowFromLeft:
    case Kind::GrowFromRight:
    case Kind::GrowFromCentre:
    case Kind::GrowFromTopLeft:
    case Kind::GrowFromBottomLeft:
    case Kind::GrowFromTopRight:
    case Kind::GrowFromBottomRight:
        m_firstPhaseFrames = PassesFor(w, m_stepX);
        break;
    case Kind::GrowFromTop:
    case Kind::SlideUp:
        m_firstPhaseFrames = PassesFor(h, m_stepY);
        break;
    case Kind::ShrinkOldToCentre:
        m_stepX = StepFor(scene.image1.width(), s);
        m_stepY = StepFor(scene.image1.height(), s);
        m_firstPhaseFrames = PassesFor(scene.image1.width(), m_stepX);
        break;
    case Kind::OpenSideways:
    case Kind::OpenUpDown:
    case Kind::CloseThenOpenSideways:
    case Kind::CloseThenOpenUpDown: {
        m_stepX = m_stepY = CurtainStepFor(s);
        const bool sideways = m_kind == Kind::OpenSideways || m_kind == Kind::CloseThenOpenSideways;
        if (m_kind == Kind::CloseThenOpenSideways)
            m_firstPhaseFrames = PassesFor(scene.image1.width() / 2, m_stepX);
        if (m_kind == Kind::CloseThenOpenUpDown)
            m_firstPhaseFrames = PassesFor(scene.image1.height() / 2, m_stepX);
        m_secondPhaseFrames = PassesFor((sideways ? w : h) / 2, m_stepX);
        break;
    }
    case Kind::Fade:
        m_stepX = qint64(w) * h <= SmallFadeArea ? 1 : 10;
        m_firstPhaseFrames = LastAlpha / m_stepX + 1;
        break;
    case Kind::None:
    case Kind::EndShrink:
        break;
    }
}

TransitionSequence TransitionSequence::EndShrink(int speed, const TransitionScene& scene)
{
    TransitionSequence sequence;
    sequence.m_scene = scene;
    const int w = scene.image2.width();
    const int h = scene.image2.height();
    if (w < 1 || h < 1)
        return sequence;
    const int s = std::max(1, speed);
    sequence.m_kind = Kind::EndShrink;
    sequence.m_stepX = StepFor(w, s);
    sequence.m_stepY = StepFor(h, s);
    sequence.m_firstPhaseFrames = PassesFor(w, sequence.m_stepX);
    return sequence;
}

TransitionFrame TransitionSequence::BaseFrame() const
{
    TransitionFrame frame;
    frame.image1 = m_scene.image1;
    frame.image1Visible = m_scene.image1Visible;
    frame.image2 = m_scene.image2;
    frame.bevel = m_scene.bevel;
    frame.bevelVisible = m_scene.bevelVisible;
    return frame;
}

TransitionFrame TransitionSequence::FrameAt(int index) const
{
    if (index < 0 || index >= FrameCount())
        return BaseFrame();
    switch (m_kind) {
    case Kind::ShrinkOldToCentre:
    case Kind::EndShrink:
        return ShrinkFrame(index + 1);
    case Kind::OpenSideways:
    case Kind::OpenUpDown:
    case Kind::CloseThenOpenSideways:
    case Kind::CloseThenOpenUpDown:
        return CurtainFrame(index);
    case Kind::Fade: {
        TransitionFrame frame = BaseFrame();
        frame.fade = m_scene.image2;
        frame.fadeAlpha = index * m_stepX;
        return frame;
    }
    case Kind::None:
        return BaseFrame();
    default:
        return GrowthFrame(index + 1);
    }
}

// Image2 after `pass` moves. The growths from the centre and the corners keep
// the picture's proportions and stay anchored, so their last pass lands
// exactly on the fitted place instead of overshooting by part of a step.
TransitionFrame TransitionSequence::GrowthFrame(int pass) const
{
    const QRect& to = m_scene.image2;
    const int x = to.left(), y = to.top(), w = to.width(), h = to.height();
    const int grownX = int(std::min<qint64>(w, qint64(pass) * m_stepX));
    const int grownY = int(std::min<qint64>(h, qint64(pass) * m_stepY));
    const int scaledH = int(qint64(grownX) * h / w);
    TransitionFrame frame = BaseFrame();
    frame.image2Visible = true;
    switch (m_kind) {
    case Kind::GrowFromLeft:
        frame.image2 = QRect(x, y, grownX, h);
        break;
    case Kind::GrowFromRight:
        frame.image2 = QRect(x + w - grownX, y, grownX, h);
        break;
    case Kind::GrowFromTop:
        frame.image2 = QRect(x, y, w, grownY);
        break;
    case Kind::SlideUp:
        frame.image2 = QRect(x, y + h - grownY, w, h);
        break;
    case Kind::GrowFromCentre:
        frame.image2 = QRect(x + (w - grownX) / 2, y + (h - scaledH) / 2, grownX, scaledH);
        break;
    case Kind::GrowFromTopLeft:
        frame.image2 = QRect(x, y, grownX, scaledH);
        break;
    case Kind::GrowFromBottomLeft:
        frame.image2 = QRect(x, y + h - scaledH, grownX, scaledH);
        break;
    case Kind::GrowFromTopRight:
        frame.image2 = QRect(x + w - grownX, y, grownX, scaledH);
        break;
    case Kind::GrowFromBottomRight:
        frame.image2 = QRect(x + w - grownX, y + h - scaledH, grownX, scaledH);
        break;
    default:
        break;
    }
    return frame;
}

// Image1 after `pass` shrinking moves of (a, b): narrower and lower by a full
// step, moved right and down by half a step. A size that would go below zero
// stays at zero.
TransitionFrame TransitionSequence::ShrinkFrame(int pass) const
{
    const QRect& from = m_scene.image1;
    const int width = int(std::max<qint64>(0, from.width() - qint64(pass) * m_stepX));
    const int height = int(std::max<qint64>(0, from.height() - qint64(pass) * m_stepY));
    const int left = int(from.left() + qint64(pass) * (m_stepX / 2));
    const int top = int(from.top() + qint64(pass) * (m_stepY / 2));
    TransitionFrame frame = BaseFrame();
    frame.image1 = QRect(left, top, width, height);
    if (m_kind == Kind::EndShrink) {
        frame.image1ShowsNew = true;
        frame.bevelVisible = false;
    } else {
        frame.image2Visible = true;
        frame.image2AboveImage1 = false; // the old picture shrinks over the new one
    }
    return frame;
}

// Closing curtains (13, 14) meet over the old picture from its two edges;
// opening curtains (11, 12) start as the two halves over the new picture and
// shrink towards its edges.
TransitionFrame TransitionSequence::CurtainFrame(int index) const
{
    const int c = m_stepX;
    const bool sideways = m_kind == Kind::OpenSideways || m_kind == Kind::CloseThenOpenSideways;
    TransitionFrame frame = BaseFrame();
    frame.curtainsVisible = true;
    if (index < m_firstPhaseFrames) {
        const QRect& old = m_scene.image1;
        const qint64 moved = qint64(index + 1) * c;
        if (sideways) {
            const int w = int(std::min<qint64>(old.width() / 2, moved));
            frame.curtain1 = QRect(old.left(), old.top(), w, old.height());
            frame.curtain2 = QRect(old.left() + old.width() - w, old.top(), w, old.height());
        } else {
            const int h = int(std::min<qint64>(old.height() / 2, moved));
            frame.curtain1 = QRect(old.left(), old.top(), old.width(), h);
            frame.curtain2 = QRect(old.left(), old.top() + old.height() - h, old.width(), h);
        }
        return frame;
    }
    const QRect& to = m_scene.image2;
    const qint64 moved = qint64(index - m_firstPhaseFrames + 1) * c;
    frame.image1Visible = false;
    frame.image2Visible = true;
    if (sideways) {
        const int half = to.width() / 2;
        const int w = int(std::max<qint64>(0, half - moved));
        frame.curtain1 = QRect(to.left(), to.top(), w, to.height());
        frame.curtain2 = QRect(int(to.left() + half + std::min<qint64>(moved, half)), to.top(), w, to.height());
    } else {
        const int half = to.height() / 2;
        const int h = int(std::max<qint64>(0, half - moved));
        frame.curtain1 = QRect(to.left(), to.top(), to.width(), h);
        frame.curtain2 = QRect(to.left(), int(to.top() + half + std::min<qint64>(moved, half)), to.width(), h);
    }
    return frame;
}

TransitionFrame SettledFrame(const TransitionScene& scene)
{
    TransitionFrame frame;
    frame.image1 = scene.image2;
    frame.image1Visible = scene.image1Visible;
    frame.image1ShowsNew = true;
    frame.image2 = scene.image2;
    frame.bevel = scene.image2.adjusted(-2, -2, 2, 2);
    frame.bevelVisible = scene.bevelVisible;
    return frame;
}
