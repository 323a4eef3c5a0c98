/*
 * Holds the frame panel's layer widgets and plays transition frames over them. StartFrames hands
 * both pictures to the renderer, hides the layers and starts a single-shot timer. Each NextFrame
 * renders one frame into m_frame, repaints, and schedules the next against a clock started with
 * the play. EndFrames hands the last frame to `done` through a queued call. m_paintingFrames stays
 * true until that call runs, so paintEvent keeps drawing m_frame and StartFrames refuses a new
 * play.
 */
#include "framepanel.h"

#include "imagescrollbox.h"
#include "stretchimage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
// Shared by every panel and read at each frame, so SetFrameInterval also changes a play that is
// already running.
int g_frameInterval = -1; // -1: one display refresh

int FrameInterval()
{
    if (g_frameInterval >= 0)
        return g_frameInterval;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 60.0;
    // Example: 60 Hz gives 16 ms and 144 Hz gives 6 ms; no screen, or a rate of 1 or below, gives
    // 16.
    return rate > 1 ? int(1000 / rate) : 16;
}

QFrame* MakeCurtain(QWidget* parent, const char* name)
{
    auto* curtain = new QFrame(parent);
    curtain->setObjectName(QLatin1String(name));
    curtain->setAutoFillBackground(true);
    curtain->hide();
    return curtain;
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

void TBevel::paintEvent(QPaintEvent*)
{
    const auto* panel = qobject_cast<const TFramePanel*>(parentWidget());
    QImage image(size(), QImage::Format_RGB32);
    // Filled with the panel's frame colour to match the rendered frames; Bevel1 is created before
    // the image widgets, so they lie above it.
    image.fill(panel ? panel->FrameColour() : palette().color(QPalette::Window));
    TransitionRenderer::DrawBevel(image, image.rect());
    QPainter(this).drawImage(0, 0, image);
}

TFramePanel::TFramePanel(QWidget* parent)
    : QWidget(parent)
    , Bevel1(new TBevel(this))
    , Image1(new TStretchImage(this))
    , Image2(new TStretchImage(this))
    , IS1(new TImageScrollBox(this))
    , Curtain1(MakeCurtain(this, "Curtain1"))
    , Curtain2(MakeCurtain(this, "Curtain2"))
{
    setObjectName(QStringLiteral("PanFrame"));
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    // The frame shows only round a fitted picture, never at its default place.
    Bevel1->hide();
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    IS1->setObjectName(QStringLiteral("IS1"));
    IS1->SetZoomMode(zmFullPage);
    IS1->SetScrollBarsVisible(false);
    IS1->hide();
    const QColor grey(0x9E, 0x9E, 0x9E);
    SetColours(grey, grey);
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &TFramePanel::NextFrame);
}

void TFramePanel::SetColours(const QColor& frameColour, const QColor& curtainColour)
{
    m_frameColour = frameColour;
    m_curtainColour = curtainColour;
    SetBackground(this, frameColour);
    SetBackground(Curtain1, curtainColour);
    SetBackground(Curtain2, curtainColour);
    // The bevel reads FrameColour while painting, so it must repaint.
    Bevel1->update();
}

void TFramePanel::SetFrameInterval(int milliseconds)
{
    g_frameInterval = milliseconds;
}

TransitionScene TFramePanel::Scene(const QRect& incoming) const
{
    TransitionScene scene;
    scene.image1 = Image1->geometry();
    scene.image2 = incoming;
    scene.bevel = Bevel1->geometry();
    scene.image1Visible = !Image1->isHidden();
    scene.bevelVisible = !Bevel1->isHidden();
    return scene;
}

bool TFramePanel::StartFrames(const TransitionSequence& sequence, const TDibGraphic& incoming, FramesDone done)
{
    if (sequence.FrameCount() == 0 || m_paintingFrames)
        return false;
    m_renderer.SetColours(m_frameColour, m_curtainColour);
    // Image1's picture is taken at its current size and the incoming one at Image2's size, so
    // Image2 must already sit at the fitted place.
    m_renderer.SetOldPicture(Image1->Graphic().ToQImage(), Image1->size());
    m_renderer.SetNewPicture(incoming, Image2->size());
    Bevel1->hide();
    Image1->hide();
    Image2->hide();
    m_sequence = sequence;
    m_done = std::move(done);
    // Cleared so that `done` receives an empty frame when no frame is painted.
    m_lastFrame = TransitionFrame();
    m_played = 0;
    m_paintingFrames = true;
    m_ending = false;
    m_clock.start();
    // A zero delay paints the first frame from the event loop, after StartFrames has returned.
    m_tick.start(0);
    return true;
}

void TFramePanel::NextFrame()
{
    if (!m_paintingFrames || m_ending)
        return;
    if (!isVisible()) {
        EndFrames();
        return;
    }
    m_lastFrame = m_sequence->FrameAt(m_played);
    m_renderer.Render(m_lastFrame, size(), m_frame);
    repaint();
    if (++m_played >= m_sequence->FrameCount()) {
        EndFrames();
        return;
    }
    // Paced from the start, so a slow frame does not slow the whole play.
    const qint64 due = qint64(m_played) * FrameInterval();
    m_tick.start(int(std::max<qint64>(0, due - m_clock.elapsed())));
}

void TFramePanel::AbortFrames()
{
    if (m_paintingFrames)
        EndFrames();
}

void TFramePanel::EndFrames()
{
    m_tick.stop();
    // A second call while the handover is pending only stops the timer.
    if (m_ending)
        return;
    m_ending = true;
    // Handed over from the event loop, not from inside the timer's signal
    // or a close: whoever waits may then open dialogs or end the window.
    // The last frame stays painted until then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flags are cleared and m_done is taken out before `done` runs, so `done` may
            // start a new play at once.
            m_paintingFrames = false;
            m_ending = false;
            m_sequence.reset();
            const FramesDone done = std::exchange(m_done, nullptr);
            const TransitionFrame last = m_lastFrame;
            if (done)
                done(last);
        },
        Qt::QueuedConnection);
}

void TFramePanel::paintEvent(QPaintEvent*)
{
    // Outside a play, the panel shows only its frame-colour background and its child widgets.
    if (m_paintingFrames && !m_frame.isNull())
        QPainter(this).drawImage(0, 0, m_frame);
}

void TFramePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}
