// What a show step does on screen: caption, picture, fitting and
// transition, description, status bar and the end of the show.
#include "application.h"
#include "dialogs.h"
#include "fitting.h"
#include "imagescrollbox.h"
#include "playerwindow.h"
#include "statusbar.h"
#include "stretchimage.h"
#include "text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <utility>

void TPlayerWindow::FitAndTransition(Continuation placed)
{
    if (PanFrame->PlayingFrames()) {
        m_afterFrames.push_back([this, placed = std::move(placed)]() mutable { FitAndTransition(std::move(placed)); });
        return;
    }
    TImageScrollBox* view = PanFrame->IS1;
    view->SetAlignClient(true);
    view->SetZoomMode(zmFullPage);
    const TDibGraphic& picture = view->Graphic();
    const QRect fitted
        = FitPicture(picture.Width(), picture.Height(), PanFrame->width(), PanFrame->height(), MaxEnlarge);
    if (fitted.isEmpty()) {
        // The previous picture stays on screen.
        if (placed)
            placed();
        return;
    }
    WorkBitmap.AssignPicture(picture);
    FitLeft = fitted.left();
    FitTop = fitted.top();
    PanFrame->Image2->setGeometry(fitted);
    if (Transition >= 1 && PanFrame->isVisible()) {
        const TransitionScene scene = PanFrame->Scene(fitted);
        // The frames play with the show timer stopped; a running show runs
        // again once they end.
        const bool running = Running();
        Stop();
        const bool started
            = PanFrame->StartFrames(TransitionSequence(Transition, TransitionSpeed, scene, LayeredAvailable), picture,
                [this, scene, fitted, placed](const TransitionFrame&) {
                    PanFrame->Image1->setVisible(scene.image1Visible);
                    PanFrame->Bevel1->setVisible(scene.bevelVisible);
                    PlaceFittedPicture(fitted);
                    if (std::exchange(m_timerHeld, false))
                        Start();
                    if (placed)
                        placed();
                    RunAfterFrames();
                });
        if (running)
            Start(); // held while the frames play
        if (started)
            return;
    }
    PlaceFittedPicture(fitted);
    if (placed)
        placed();
}

void TPlayerWindow::PlaceFittedPicture(const QRect& fitted)
{
    PanFrame->Bevel1->setGeometry(fitted.adjusted(-2, -2, 2, 2));
    // Hidden until the first picture has its place; later the transitions
    // and the end shrink decide.
    if (!m_bevelPlaced) {
        m_bevelPlaced = true;
        PanFrame->Bevel1->show();
    }
    TStretchImage* image1 = PanFrame->Image1;
    image1->SetGraphic(PanFrame->IS1->Graphic());
    image1->setGeometry(fitted);
    PanFrame->Image2->hide();
}

void TPlayerWindow::RunAfterFrames()
{
    while (!PanFrame->PlayingFrames() && !m_afterFrames.empty()) {
        const std::function<void()> next = std::move(m_afterFrames.front());
        m_afterFrames.pop_front();
        next();
    }
}

void TPlayerWindow::EndShrink(Continuation done)
{
    if (PanFrame->PlayingFrames()) {
        m_afterFrames.push_back([this, done = std::move(done)]() mutable { EndShrink(std::move(done)); });
        return;
    }
    TStretchImage* image1 = PanFrame->Image1;
    SavedImage2Visible = !PanFrame->Image2->isHidden();
    SavedViewVisible = !PanFrame->IS1->isHidden();
    SavedImage1Height = image1->height();
    SavedImage1Width = image1->width();
    // The shrink's steps come from the last picture's fitted size.
    TransitionScene scene = PanFrame->Scene(PanFrame->Image2->geometry());
    PanFrame->Image2->hide();
    PanFrame->IS1->hide();
    if (PanFrame->isVisible()
        && PanFrame->StartFrames(TransitionSequence::EndShrink(TransitionSpeed, scene), image1->Graphic(),
            [this, done](const TransitionFrame& last) {
                if (!last.image1.isNull())
                    PanFrame->Image1->setGeometry(last.image1);
                FinishEndShrink();
                if (std::exchange(m_timerHeld, false))
                    Start();
                if (done)
                    done();
                RunAfterFrames();
            }))
        return;
    FinishEndShrink();
    if (done)
        done();
}

void TPlayerWindow::FinishEndShrink()
{
    PanFrame->Bevel1->hide();
    PanFrame->Image1->hide();
    // The picture is gone, and its texts with it.
    PanCaption->clear();
    MemDescription->clear();
}

void TPlayerWindow::RestoreAfterEndShrink()
{
    PanFrame->Image1->show();
    PanFrame->Image2->show();
    PanFrame->Bevel1->show();
    PanFrame->IS1->setVisible(SavedViewVisible);
    PanFrame->Image1->resize(SavedImage1Width, SavedImage1Height);
    PanFrame->Image1->repaint();
}

void TPlayerWindow::ReportNoPictures()
{
    ShowMessage(QStringLiteral("No pictures found in folder ") + PicturesFolder());
}

void TPlayerWindow::ReportNoPicturesAndClose()
{
    ShowMessage(QStringLiteral("No pictures found"));
    close();
}

void TPlayerWindow::RequestClose()
{
    close();
}

void TPlayerWindow::ShowEntryName(const QString& entry)
{
    SB1->SetPanelText(0, entry);
}

void TPlayerWindow::ShowStateWord(const QString& word)
{
    SB1->SetPanelText(1, word);
}

void TPlayerWindow::ShowCaption(const QString& entry)
{
    PanCaption->setText(m_show.ReadCaption(entry));
    MemDescription->clear();
    ProcessMessages();
}

void TPlayerWindow::ReadTransitionSettings(const QString& entry)
{
    const TTransitionSettings settings = m_show.ReadTransitionSettings(entry);
    Transition = settings.Transition;
    TransitionSpeed = settings.TransitionSpeed;
}

bool TPlayerWindow::LoadPicture(const QString& entry)
{
    const QString path = m_show.PicturePath(entry);
    if (path.isEmpty()) {
        m_loadFailure = QStringLiteral("Cannot open file \"%1\". %2")
                            .arg(JoinPath(m_show.Folder(), entry), m_show.FileProblem(entry));
        return false;
    }
    if (!PanFrame->IS1->LoadFromFile(path)) {
        const QString error = PanFrame->IS1->ErrorText();
        m_loadFailure
            = error.contains(path) ? error : QStringLiteral("Cannot show the picture \"%1\". %2").arg(path, error);
        return false;
    }
    PanFrame->IS1->Redraw(true);
    return true;
}

void TPlayerWindow::ReportLoadFailure(const QString&)
{
    TApplication::ShowException(std::exchange(m_loadFailure, QString()));
}

void TPlayerWindow::ShowCaptionAndDescription(const QString& entry)
{
    // No picture on screen: no texts.
    if (entry.isEmpty()) {
        PanCaption->clear();
        MemDescription->clear();
        return;
    }
    PanCaption->setText(m_show.ReadCaption(entry));
    MemDescription->setPlainText(m_show.ReadDescription(entry).join(u'\n'));
}

void TPlayerWindow::ProcessMessages()
{
    TApplication::ProcessMessages();
}
