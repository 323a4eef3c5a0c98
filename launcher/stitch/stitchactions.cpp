// The stitch window's commands: loading the views, moving them, stitching,
// saving, and the picture operations on the panorama or the selected view.
#include "stitchwindow.h"

#include "application.h"
#include "dialogs.h"
#include "gauge.h"
#include "help.h"
#include "imagescrollbox.h"
#include "named.h"
#include "paths.h"
#include "picturefiles.h"
#include "qbsimg.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "stretchimage.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

namespace {
const QString Caption = QStringLiteral("Morvell!");
} // namespace

bool TStitchWindow::LoadView(TStretchImage* view)
{
    // Read aside: a file that cannot be read leaves the view, the panorama
    // and the file names as they were.
    TDibGraphic picture;
    QString error;
    if (!LoadPictureFile(OpenDialog1->FileName, picture, &error)) {
        TApplication::ShowException(OpenDialog1->FileName + QStringLiteral(": ") + error);
        return false;
    }
    DiscardPanorama();
    IS1->Graphic() = picture;
    IS1->Redraw(true);
    view->SetGraphic(picture);
    return true;
}

void TStitchWindow::ActLoadLeftExecute()
{
    if (!OpenDialog1->Execute() || !LoadView(Image1))
        return;
    LeftFile = OpenDialog1->FileName;
    UpdateActions();
    SetStatus(QString());
}

void TStitchWindow::ActLoadRightExecute()
{
    if (!OpenDialog1->Execute() || !LoadView(Image2))
        return;
    RightFile = OpenDialog1->FileName;
    UpdateActions();
    SetStatus(QString());
}

void TStitchWindow::UpdateActions()
{
    for (QAction* action : findChildren<QAction*>())
        action->setEnabled(true);
    ToolMagic->setEnabled(true);
    const bool both = !LeftFile.isEmpty() && !RightFile.isEmpty();
    ActOk->setEnabled(both);
    ActSave->setEnabled(both);
    ActCancel->setEnabled(both);
}

void TStitchWindow::SelectView(int view)
{
    Selected = view;
    TStretchImage* front = view == 1 ? Image1 : Image2;
    TStretchImage* back = view == 1 ? Image2 : Image1;
    front->raise();
    back->lower();
    ResetBars();
    SetStatus(SelectedViewText());
    CG1->SetMaxValue(100);
}

QString TStitchWindow::SelectedViewText() const
{
    return Selected == 1 ? QStringLiteral("Left picture selected") : QStringLiteral("Right picture selected");
}

void TStitchWindow::PlaceBars()
{
    // Setting a bar's position moves no view.
    const struct {
        QScrollBar* bar;
        int& last;
        int position;
    } bars[] = {
        { SBHorz1, LastHorz1, 400 },
        { SBVert1, LastVert1, 400 },
        { SBHorz2, LastHorz2, 50 },
        { SBVert2, LastVert2, 50 },
    };
    for (const auto& entry : bars) {
        const QSignalBlocker block(entry.bar);
        entry.bar->setValue(entry.position);
        entry.last = entry.position;
    }
}

void TStitchWindow::ResetBars()
{
    PlaceBars();
    for (QScrollBar* bar : { SBHorz1, SBVert1, SBHorz2, SBVert2 })
        bar->setEnabled(true);
}

void TStitchWindow::BarMoved(QScrollBar* bar, int& last, bool horizontal)
{
    TStretchImage* view = Selected == 1 ? Image1 : Image2;
    const int change = bar->value() - last;
    if (horizontal)
        view->move(view->x() + change, view->y());
    else
        view->move(view->x(), view->y() + change);
    last = bar->value();
}

bool TStitchWindow::CheckLandscape()
{
    const auto portrait = [](const TDibGraphic& picture) { return picture.Width() < picture.Height(); };
    if (!portrait(Image1->Graphic()) && !portrait(Image2->Graphic()))
        return true;
    return MessageBox(QStringLiteral("This version of Morvell! is optimised to create panoramas from\r\n"
                                     "pictures in landscape format.  At least one of these pictures is\r\n"
                                     "in portrait format.  This may produce unpredictable results.\r\n\r\n"
                                     "Do you wish to continue?"),
               Caption, MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

void TStitchWindow::DiscardPanorama()
{
    delete Panorama;
    Panorama = nullptr;
    PanoramaMade = false;
}

void TStitchWindow::ActOkExecute()
{
    if (!CheckLandscape())
        return;
    StitchRefusal refusal = StitchRefusal::None;
    // Each view shows its picture at a scale of its own: the seam and the
    // offset are measured where the pictures are really drawn.
    const auto drawnAt = [](const TStretchImage* view) {
        return StitchView { view->PictureRect().translated(view->pos()),
            QSize(view->Graphic().Width(), view->Graphic().Height()) };
    };
    const StitchPlan plan = PlanStitch({ drawnAt(Image1), drawnAt(Image2) }, refusal);
    switch (refusal) {
    case StitchRefusal::None:
        break;
    case StitchRefusal::Apart:
        MessageBox(QStringLiteral("Please overlap the pictures before trying to stitch them"), Caption,
            MB_OK | MB_ICONERROR);
        return;
    case StitchRefusal::RightBeforeLeft:
        MessageBox(QStringLiteral("Please place the right picture to the right of the left picture before trying "
                                  "to stitch them"),
            Caption, MB_OK | MB_ICONERROR);
        return;
    case StitchRefusal::NoCommonRows:
        MessageBox(QStringLiteral("Please overlap the pictures vertically before trying to stitch them"), Caption,
            MB_OK | MB_ICONERROR);
        return;
    case StitchRefusal::TooLarge:
        MessageBox(QStringLiteral("The panorama would be too large"), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    const TDibGraphic panorama = StitchPictures(Image1->Graphic(), Image2->Graphic(), plan);
    if (panorama.IsEmpty()) {
        MessageBox(QStringLiteral("There is not enough memory for the panorama"), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    Selected = 2;
    Image1->lower();
    Image2->raise();

    DiscardPanorama();
    Panorama = Named<TStretchImage>("Panorama", ClientPanel);
    Panorama->SetGraphic(panorama);
    // Shown whole over the views, from the top-left corner, never enlarged.
    const QSize room = ClientPanel->size().expandedTo(QSize(1, 1));
    const QSize shown = panorama.Width() <= room.width() && panorama.Height() <= room.height()
        ? QSize(panorama.Width(), panorama.Height())
        : QSize(panorama.Width(), panorama.Height()).scaled(room, Qt::KeepAspectRatio);
    Panorama->setGeometry(QRect(QPoint(0, 0), shown));
    Panorama->show();
    Panorama->raise();

    ActSave->setEnabled(true);
    PanoramaMade = true;
    IS1->Graphic() = panorama;
    IS1->Redraw(true);
    SetStatus(QStringLiteral("Panorama selected"));
    CG1->SetMaxValue(100);
}

void TStitchWindow::ActSaveExecute()
{
    if (!Panorama)
        return;
    SaveDialog1->InitialDir = OpenDialog1->InitialDir;
    // Cancelling, or a write that fails, keeps the panorama for another try.
    if (!SaveDialog1->Execute())
        return;
    IS1->Graphic() = Panorama->Graphic();
    IS1->Redraw(true);
    JpegOut.Quality = 100;
    JpegOut.AssignPicture(IS1->Graphic());
    const bool saved = JpegOut.SaveToFile(SaveDialog1->FileName);
    const QString error = JpegOut.ErrorText();
    JpegOut.Clear();
    if (!saved) {
        MessageBox(QStringLiteral("The panorama could not be saved as %1: %2").arg(SaveDialog1->FileName, error),
            Caption, MB_OK | MB_ICONERROR);
        return;
    }
    DiscardPanorama();
    ActSave->setEnabled(false);
    // The panorama is gone: the operations work on the selected view again.
    SetStatus(QStringLiteral("Panorama saved as %1. %2").arg(SaveDialog1->FileName, SelectedViewText()));
}

void TStitchWindow::ActCancelExecute()
{
    if (!Panorama)
        return;
    // The hidden panorama is still the one Save writes.
    Panorama->hide();
    PanoramaMade = false;
    SetStatus(SelectedViewText());
}

void TStitchWindow::ActUndoExecute()
{
    if (PanoramaMade) {
        ActOkExecute();
        return;
    }
    OpenDialog1->FileName = Selected == 1 ? LeftFile : RightFile;
    if (!OpenDialog1->FileName.isEmpty())
        LoadView(Selected == 1 ? Image1 : Image2);
}

TStretchImage* TStitchWindow::Target()
{
    if (PanoramaMade && Panorama)
        return Panorama;
    return Selected == 1 ? Image1 : Image2;
}

void TStitchWindow::Operate(const std::function<void()>& operation)
{
    TStretchImage* target = Target();
    IS1->Graphic() = target->Graphic();
    IS1->Redraw(true);
    try {
        operation();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
        return;
    }
    target->SetGraphic(IS1->Graphic());
}

void TStitchWindow::ActPrintExecute()
{
    IS1->Graphic() = Target()->Graphic();
    IS1->Redraw(true);
    try {
        Img->Print();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

void TStitchWindow::ActHelpExecute()
{
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("stitch.htm") });
}
