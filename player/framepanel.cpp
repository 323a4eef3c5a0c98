#include "framepanel.h"

#include "imagescrollbox.h"
#include "stretchimage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
int g_frameInterval = -1; // -1: one display refresh

int FrameInterval()
{
    if (g_frameInterval >= 0)
        return g_frameInterval;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 60.0;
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
}

void TFramePanel::SetColours(const QColor& frameColour, const QColor& curtainColour)
{
    m_frameColour = frameColour;
    m_curtainColour = curtainColour;
    SetBackground(this, frameColour);
    SetBackground(Curtain1, curtainColour);
    SetBackground(Curtain2, curtainColour);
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

TransitionFrame TFramePanel::PlayFrames(const TransitionSequence& sequence, const TDibGraphic& incoming)
{
    const int count = sequence.FrameCount();
    if (count == 0 || m_paintingFrames)
        return {};
    m_renderer.SetColours(m_frameColour, m_curtainColour);
    m_renderer.SetOldPicture(Image1->Graphic().ToQImage(), Image1->size());
    m_renderer.SetNewPicture(incoming, Image2->size());
    Bevel1->hide();
    Image1->hide();
    Image2->hide();
    m_paintingFrames = true;
    m_abortFrames = false;
    const int interval = FrameInterval();
    QElapsedTimer clock;
    clock.start();
    TransitionFrame frame;
    int played = 0;
    QEventLoop frames;
    QTimer tick;
    tick.setSingleShot(true);
    tick.setTimerType(Qt::PreciseTimer);
    connect(&tick, &QTimer::timeout, &frames, [&] {
        if (m_abortFrames || !isVisible()) {
            frames.quit();
            return;
        }
        frame = sequence.FrameAt(played);
        m_renderer.Render(frame, size(), m_frame);
        repaint();
        if (++played >= count) {
            frames.quit();
            return;
        }
        const qint64 due = qint64(played) * interval;
        tick.start(int(std::max<qint64>(0, due - clock.elapsed())));
    });
    tick.start(0);
    frames.exec();
    m_paintingFrames = false;
    m_abortFrames = false;
    return frame;
}

void TFramePanel::paintEvent(QPaintEvent*)
{
    if (m_paintingFrames && !m_frame.isNull())
        QPainter(this).drawImage(0, 0, m_frame);
}

void TFramePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}
