// The warp window's commands: loading, the drag, the questions before the
// picture operations, undo and the effects menu.
#include "warpwindow.h"

#include "application.h"
#include "dialogs.h"
#include "help.h"
#include "imagescrollbox.h"
#include "paths.h"
#include "qbsimg.h"
#include "stretchimage.h"
#include "text.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {
const QString Caption = QStringLiteral("Morvell!");
} // namespace

bool TWarpWindow::LoadPicture(const QString& file)
{
    // Read aside first: a file that cannot be read, or a picture too large
    // for the warp buffers, leaves everything as it was.
    TDibGraphic picture;
    if (!ReadPictureOrTell(file, picture))
        return false;
    const auto tooLarge = [&] {
        MessageBox(QStringLiteral("This picture is too large to warp: %1 x %2 pixels.")
                       .arg(picture.Width())
                       .arg(picture.Height()),
            Caption, MB_OK | MB_ICONSTOP);
        return false;
    };
    if (!TWarpEngine::Fits(picture.Width(), picture.Height()))
        return tooLarge();
    const TDibGraphic shown = picture.ConvertedTo32();
    if (shown.IsEmpty() || Warp.Load(shown) != TWarpEngine::LoadResult::Loaded)
        return tooLarge();
    ShowPicture(file, picture, IS1, SB1);
    EnableActions();
    Image1->SetGraphic(shown);
    Image2->SetGraphic(shown);
    return true;
}

bool TWarpWindow::ConfirmManipulation()
{
    return MessageBox(QStringLiteral("Do not manipulate the picture until you have\r\nfinished warping.\r\n\r\n"
                                     "Do you wish to manipulate the picture now?"),
               Caption, MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

void TWarpWindow::Manipulate(bool ask, const std::function<void()>& operation)
{
    if (ask && !ConfirmManipulation())
        return;
    try {
        operation();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
    ShowViewPicture();
}

void TWarpWindow::ShowViewPicture()
{
    Image1->SetGraphic(IS1->Graphic().ConvertedTo32());
}

void TWarpWindow::Image1MouseDown(const TPictureMouse& mouse)
{
    Dragging = true;
    StartPoint = LastPoint = mouse.Picture;
    Image1->Overlay().ClearTrail();
    Image1->Overlay().AddTrailPoint(StartPoint);
}

void TWarpWindow::Image1MouseMove(const TPictureMouse& mouse)
{
    if (!Dragging)
        return;
    // The trail inverts the screen under it and never enters the picture.
    Image1->Overlay().AddTrailPoint(mouse.Picture);
    LastPoint = mouse.Picture;
}

void TWarpWindow::Image1MouseUp(const TPictureMouse& mouse)
{
    if (!Dragging)
        return;
    Dragging = false;
    EndPoint = mouse.Picture;
    Image1->Overlay().ClearTrail();
    if (Warp.Width() == 0 || Warp.Height() == 0)
        return;
    Warp.ApplyWarp(StartPoint, EndPoint);
    Image2->SetGraphic(Warp.Picture());
    Image1->SetGraphic(Image2->Graphic());
    // Saving and printing take the warped picture from the view.
    IS1->Graphic() = Image1->Graphic();
    IS1->Redraw(true);
}

void TWarpWindow::ActUndoExecute()
{
    // The buffers keep the warps: the next drag shows them again.
    if (RevertPicture(IS1))
        ShowViewPicture();
}

void TWarpWindow::ActMagicExecute()
{
    if (MessageBox(QStringLiteral("Do not apply special effects until you have\r\nfinished warping.\r\n\r\n"
                                  "Do you wish to apply effects now?"),
            Caption, MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    PopUpUnder(PopImage, ToolBar1->widgetForAction(ActMagic));
}

void TWarpWindow::ActHelpExecute()
{
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("warp.htm") });
}
