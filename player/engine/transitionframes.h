#pragma once
// The show player's fifteen transitions and its end shrink as frame
// sequences: what the frame panel shows at each repaint, with no timing. The
// window paces the frames (one per display refresh) and hands each one to a
// TransitionRenderer.
//
// A transition moves two picture layers and two curtains by integer steps
// derived from the transition speed s (a divisor: W / s, H / s; the curtains
// use s / 4). Steps that would come out 0 are 1 pixel, and a speed below 1
// counts as 1, so every sequence ends after at most about the picture's size
// in frames.
#include <QRect>
#include <QSize>

// The state of the frame panel when a transition starts.
struct TransitionScene {
    QRect image1; // Image1: the picture on screen, at its place (X1, Y1, W1, H1)
    QRect image2; // Image2: the incoming picture's fitted place (X, Y, W, H)
    QRect bevel; // Bevel1 as it stands around the picture on screen
    bool image1Visible = true;
    bool bevelVisible = true;
};

// What one repaint shows. Curtains and the fade always lie above the layers;
// the bevel lies below them.
struct TransitionFrame {
    QRect image1;
    QRect image2;
    QRect curtain1;
    QRect curtain2;
    QRect bevel;
    QRect fade; // where the fade shows the incoming picture
    int fadeAlpha = -1; // 0..255 while the fade shows, -1 without it
    bool image1Visible = false;
    bool image2Visible = false;
    bool curtainsVisible = false;
    bool bevelVisible = false;
    bool image2AboveImage1 = true;
    bool image1ShowsNew = false; // Image1 holds the incoming (or last) picture

    friend bool operator==(const TransitionFrame&, const TransitionFrame&) = default;
};

// The frames of one transition or of the end shrink, computed on demand in
// constant time and memory: FrameAt(i) for 0 <= i < FrameCount().
class TransitionSequence {
public:
    // Transition numbers 1 to 15; any other number gives no frames, and so
    // does a scene whose Image2 is empty. Transition 15 is the fade where
    // layered drawing is available, else exactly transition 5.
    TransitionSequence(int transition, int speed, const TransitionScene& scene, bool layeredAvailable);
    // The last picture shrinking to its centre at the end of a show: Image1
    // shrinks from its place by steps of Image2's size / speed.
    static TransitionSequence EndShrink(int speed, const TransitionScene& scene);

    int FrameCount() const { return m_firstPhaseFrames + m_secondPhaseFrames; }
    TransitionFrame FrameAt(int index) const;

    // Plain iteration over the frames: for (TransitionFrame f : sequence).
    class Iterator {
    public:
        Iterator(const TransitionSequence* sequence, int index)
            : m_sequence(sequence)
            , m_index(index)
        { }
        TransitionFrame operator*() const { return m_sequence->FrameAt(m_index); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        const TransitionSequence* m_sequence;
        int m_index;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, FrameCount()); }

    // The numbers are the transition numbers.
    enum class Kind {
        None = 0,
        GrowFromLeft = 1,
        GrowFromRight = 2,
        GrowFromTop = 3,
        SlideUp = 4,
        GrowFromCentre = 5, // also 15 without layered drawing
        ShrinkOldToCentre = 6,
        GrowFromTopLeft = 7,
        GrowFromBottomLeft = 8,
        GrowFromTopRight = 9,
        GrowFromBottomRight = 10,
        OpenSideways = 11,
        OpenUpDown = 12,
        CloseThenOpenSideways = 13,
        CloseThenOpenUpDown = 14,
        Fade = 15,
        EndShrink = 16,
    };
    Kind GetKind() const { return m_kind; }

private:
    TransitionSequence() = default;
    TransitionFrame BaseFrame() const;
    TransitionFrame GrowthFrame(int pass) const;
    TransitionFrame ShrinkFrame(int pass) const;
    TransitionFrame CurtainFrame(int index) const;

    Kind m_kind = Kind::None;
    TransitionScene m_scene;
    int m_stepX = 1; // sx, a or the curtain step
    int m_stepY = 1; // sy or b
    int m_firstPhaseFrames = 0;
    int m_secondPhaseFrames = 0; // the opening after closing curtains
};

// What the frame panel shows once a transition is over: the new picture in
// Image1 at its fitted place, the bevel around it, Image2 hidden.
TransitionFrame SettledFrame(const TransitionScene& scene);
