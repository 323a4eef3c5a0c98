#pragma once
// The player's picture frame `PanFrame`: the picture on screen (`Image1`)
// inside its raised bevel (`Bevel1`), the incoming picture's layer
// (`Image2`), the two curtains, and the hidden picture view (`IS1`) that
// loads and holds the picture every edit works on.
//
// Between transitions the layers are ordinary controls. While a transition
// or the end shrink plays, the panel paints its frames itself (rendered by
// TransitionRenderer) with the layers hidden, then hands back to them.
#include "transitionframes.h"
#include "transitionrenderer.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class TDibGraphic;
class TImageScrollBox;
class TStretchImage;

// A raised frame, two pixels wide, drawn like the transitions draw it.
class TBevel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TFramePanel : public QWidget {
    Q_OBJECT
public:
    explicit TFramePanel(QWidget* parent = nullptr);

    TBevel* Bevel1;
    TStretchImage* Image1;
    TStretchImage* Image2;
    TImageScrollBox* IS1;
    QFrame* Curtain1;
    QFrame* Curtain2;

    void SetColours(const QColor& frameColour, const QColor& curtainColour);
    QColor FrameColour() const { return m_frameColour; }

    // The time between two painted frames, in milliseconds; 0 paints them
    // as fast as painting goes. By default one frame per display refresh.
    static void SetFrameInterval(int milliseconds);

    // The layers as a transition sees them when it starts.
    TransitionScene Scene(const QRect& incoming) const;
    // Starts playing the frames and returns at once: Image1 shows
    // `onScreen`, Image2 and the fade `incoming`. The layers are hidden
    // meanwhile; `done` sets them afterwards. The frames come from a timer
    // of the event loop, so input is handled between them; a panel hidden
    // meanwhile, or AbortFrames, ends the play at once. `done` runs once,
    // from the event loop, with the last frame played (an empty frame when
    // none was), never after the panel is gone. False, and `done` is not
    // called, when frames already play or the sequence has none.
    using FramesDone = std::function<void(const TransitionFrame& last)>;
    bool StartFrames(const TransitionSequence& sequence, const TDibGraphic& incoming, FramesDone done);
    bool PlayingFrames() const { return m_paintingFrames; }
    void AbortFrames();

signals:
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_frameColour;
    QColor m_curtainColour;
    TransitionRenderer m_renderer;
    QImage m_frame;
    // The frames being played.
    std::optional<TransitionSequence> m_sequence;
    QTimer m_tick;
    QElapsedTimer m_clock;
    int m_played = 0;
    TransitionFrame m_lastFrame;
    FramesDone m_done;
    bool m_paintingFrames = false;
    bool m_ending = false;
    void NextFrame();
    void EndFrames();
};
