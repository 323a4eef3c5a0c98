// What a show step does on screen: caption, picture, fitting and
// transition, description, status bar and the end of the show.
#include "application.h"
#include "dialogs.h"
#include "fitting.h"
#include "form1.h"
#include "imagescrollbox.h"
#include "statusbar.h"
#include "stretchimage.h"

#include <QLabel>
#include <QPlainTextEdit>

// Fits the loaded picture into the panel and plays the transition to it when one is set and the
// panel shows. It then leaves Image1 holding the picture at the fitted place with Image2 hidden.
// An empty fit returns before anything changes.
void TForm1::FitAndTransition()
{
    TImageScrollBox* view = PanFrame->IS1;
    view->SetAlignClient(true);
    view->SetZoomMode(zmFullPage);
    const TDibGraphic& picture = view->Graphic();
    const QRect fitted
        = FitPicture(picture.Width(), picture.Height(), PanFrame->width(), PanFrame->height(), MaxEnlarge);
    if (fitted.isEmpty())
        return; // the previous picture stays on screen
    WorkBitmap.AssignPicture(picture);
    FitLeft = fitted.left();
    FitTop = fitted.top();
    TStretchImage* image1 = PanFrame->Image1;
    TStretchImage* image2 = PanFrame->Image2;
    // Image2 takes the fitted place first: the renderer scales the incoming picture to Image2's
    // size, and EndShrink later reads this geometry as the last picture's fitted size.
    image2->setGeometry(fitted);
    // A transition of 0 or below, or a hidden panel, skips the animation and goes straight to the
    // settled layout below.
    if (Transition >= 1 && PanFrame->isVisible()) {
        Stop();
        const TransitionScene scene = PanFrame->Scene(fitted);
        PanFrame->PlayFrames(TransitionSequence(Transition, TransitionSpeed, scene, LayeredAvailable), picture);
        // Image1 and the bevel are put back to the visibility they had before the transition.
        image1->setVisible(scene.image1Visible);
        PanFrame->Bevel1->setVisible(scene.bevelVisible);
        // Inside a step the step restarts the timer once it is complete.
        if (!m_loop.Busy() && !m_loop.Paused())
            Start();
    }
    // Two pixels out on every side, the width of the bevel's two rings.
    PanFrame->Bevel1->setGeometry(fitted.adjusted(-2, -2, 2, 2));
    // Hidden until the first picture has its place; later the transitions
    // and the end shrink decide.
    if (!m_bevelPlaced) {
        m_bevelPlaced = true;
        PanFrame->Bevel1->show();
    }
    image1->SetGraphic(picture);
    image1->setGeometry(fitted);
    image2->hide();
    // A refit requested meanwhile runs once more from the event loop, after this call has
    // returned.
    if (m_refitAfterFrames) {
        m_refitAfterFrames = false;
        QMetaObject::invokeMethod(this, [this] { FitAndTransition(); }, Qt::QueuedConnection);
    }
}

void TForm1::EndShrink()
{
    TStretchImage* image1 = PanFrame->Image1;
    // Saved before anything is hidden, so RestoreAfterEndShrink can put back Image1's size and the
    // view's visibility.
    SavedImage2Visible = !PanFrame->Image2->isHidden();
    SavedViewVisible = !PanFrame->IS1->isHidden();
    SavedImage1Height = image1->height();
    SavedImage1Width = image1->width();
    // The shrink's steps come from the last picture's fitted size.
    TransitionScene scene = PanFrame->Scene(PanFrame->Image2->geometry());
    PanFrame->Image2->hide();
    PanFrame->IS1->hide();
    if (PanFrame->isVisible()) {
        const TransitionFrame last
            = PanFrame->PlayFrames(TransitionSequence::EndShrink(TransitionSpeed, scene), image1->Graphic());
        // A null rectangle means no frame was played; Image1 then keeps its place.
        if (!last.image1.isNull())
            image1->setGeometry(last.image1);
    }
    PanFrame->Bevel1->hide();
    image1->hide();
}

void TForm1::RestoreAfterEndShrink()
{
    PanFrame->Image1->show();
    PanFrame->Image2->show();
    PanFrame->Bevel1->show();
    PanFrame->IS1->setVisible(SavedViewVisible);
    // Only the size is restored; resize keeps Image1's position where the shrink left it.
    PanFrame->Image1->resize(SavedImage1Width, SavedImage1Height);
    PanFrame->Image1->repaint();
}

void TForm1::ReportNoPictures()
{
    ShowMessage(QStringLiteral("No pictures found in folder ") + PicturesFolder());
}

void TForm1::ReportNoPicturesAndClose()
{
    ShowMessage(QStringLiteral("No pictures found"));
    close();
}

void TForm1::RequestClose()
{
    close();
}

void TForm1::ShowEntryName(const QString& entry)
{
    // Panel 0 holds the entry name and panel 1 the state word.
    SB1->SetPanelText(0, entry);
}

void TForm1::ShowStateWord(const QString& word)
{
    SB1->SetPanelText(1, word);
}

void TForm1::ShowCaption(const QString& entry)
{
    PanCaption->setText(m_show.ReadCaption(entry));
    MemDescription->clear();
    // Lets pending events run, so the new caption and the cleared description are painted before
    // returning.
    ProcessMessages();
}

void TForm1::ReadTransitionSettings(const QString& entry)
{
    const TTransitionSettings settings = m_show.ReadTransitionSettings(entry);
    Transition = settings.Transition;
    TransitionSpeed = settings.TransitionSpeed;
}

bool TForm1::LoadPicture(const QString& entry)
{
    const QString path = m_show.PicturePath(entry);
    // Each failure shows its message and returns false; Redraw runs only after a successful load.
    if (path.isEmpty()) {
        TApplication::ShowException(QStringLiteral("Cannot open file \"%1\". No such file.").arg(entry));
        return false;
    }
    if (!PanFrame->IS1->LoadFromFile(path)) {
        TApplication::ShowException(PanFrame->IS1->ErrorText());
        return false;
    }
    PanFrame->IS1->Redraw(true);
    return true;
}

void TForm1::ShowCaptionAndDescription(const QString& entry)
{
    PanCaption->setText(m_show.ReadCaption(entry));
    MemDescription->setPlainText(m_show.ReadDescription(entry).join(u'\n'));
}

void TForm1::ProcessMessages()
{
    TApplication::ProcessMessages();
}
