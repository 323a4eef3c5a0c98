/*
 * Builds the video dialog as three stacked panels with a centred Close button, and on each showing
 * that is not spontaneous (deferred to the event loop) makes a new movie control in the middle
 * panel in place of the last one and opens VideoFile in it. Ending the dialog through done stops
 * the shrink timer and closes the movie. At end of stream, with AutoClose set, a one-shot timer
 * starts a repeating timer that applies the next VideoCloseSteps rectangle every
 * CloseStepIntervalMs and closes the window once the steps run out.
 */
#include "videowindow.h"

#include "activemovie.h"
#include "dialogs.h"

#include <QFrame>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// WindowStaysOnTopHint keeps the dialog above its owner while the movie plays.
TVideoWindow::TVideoWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Video"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(41);
    BitBtn1 = new QPushButton(QStringLiteral("&Close"), Panel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    auto* movieArea = new QVBoxLayout(Panel3);
    movieArea->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // Stretch factor 1 gives the movie panel all the height that the fixed 33-pixel top panel and
    // 41-pixel bottom panel leave.
    layout->addWidget(Panel3, 1);
    layout->addWidget(Panel2);
    // The closing animation shrinks the window below what the panels need.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    connect(BitBtn1, &QPushButton::clicked, this, &TVideoWindow::BitBtn1Click);
    m_closeTimer.setInterval(CloseStepIntervalMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &TVideoWindow::NextCloseStep);
}

void TVideoWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per showing, after the window is up: a restore from the task bar
    // must not start the clip again.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            // Checked when the zero-delay shot fires, after the show event has returned, so a
            // window hidden in the meantime makes no movie control.
            if (isVisible())
                FormActivate();
        });
}

void TVideoWindow::FormActivate()
{
    // The control of an earlier showing goes before the new one is made.
    delete m_movie;
    // The control is a child of Panel3, so it is destroyed with the dialog, and it goes into the
    // layout the constructor gave Panel3.
    auto* movie = new TActiveMovie(Panel3);
    m_movie = movie;
    movie->AnimationAtStart = true;
    movie->DisplaySize = TActiveMovie::mpFitToSize;
    movie->DisplayMode = TActiveMovie::mpTime;
    movie->ShowControls = true;
    movie->EnableTracker = true;
    movie->ShowTracker = true;
    movie->ShowGotoBar = true;
    movie->VideoBorder3D = true;
    movie->VideoBorderWidth = 2;
    movie->VideoBorderColor = 8421504;
    Panel3->layout()->addWidget(movie);
    connect(movie, &TActiveMovie::EndOfStream, this, &TVideoWindow::MovieEndOfStream);
    movie->FileName = VideoFile;
    movie->show();
    // The guard turns null if the control is destroyed while Open runs, for example by a later
    // FormActivate, so the failure message is shown only while this control still exists.
    const QPointer<TActiveMovie> opening(movie);
    // A window closed while the clip opened has nothing to say.
    if (!movie->Open() && opening && isVisible())
        ShowMessage(QStringLiteral("Video not enabled"));
}

void TVideoWindow::FormClose()
{
    // Stopping the timer first means no closing step resizes a window that is already being
    // dismissed.
    m_closeTimer.stop();
    if (m_movie)
        m_movie->Close();
}

void TVideoWindow::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TVideoWindow::BitBtn1Click()
{
    done(mrOk);
}

void TVideoWindow::MovieEndOfStream()
{
    if (!AutoClose)
        return;
    // The 1 ms delay starts the animation only after the movie's signal handler has returned.
    QTimer::singleShot(1, this, &TVideoWindow::StartClosingAnimation);
}

void TVideoWindow::StartClosingAnimation()
{
    // A second end of stream during the animation does not restart the steps from the start.
    if (!isVisible() || m_closeTimer.isActive())
        return;
    // The steps are computed from the window's geometry at the moment the animation starts.
    m_closeSteps = VideoCloseSteps(geometry());
    m_closeStep = 0;
    m_closeTimer.start();
}

void TVideoWindow::NextCloseStep()
{
    // The check comes before any step is shown. With a StepCount of 3, ticks show steps 0, 1 and 2
    // and the fourth tick closes; with 0 steps the first tick closes.
    if (m_closeStep >= m_closeSteps.StepCount()) {
        m_closeTimer.stop();
        close();
        return;
    }
    const QRect rect = m_closeSteps.StepAt(m_closeStep);
    setGeometry(rect);
    update();
    // Emitted after setGeometry, so the rectangle is the one the window was just given.
    emit CloseStepShown(m_closeStep, rect);
    ++m_closeStep;
}
