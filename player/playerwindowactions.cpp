// The player window's dialogs and picture actions: options, splash, end
// dialog, about box, the edits on the picture on screen, print, export and
// wallpaper.
#include "application.h"
#include "dialogs.h"
#include "dibgraphicprinter.h"
#include "enddialog.h"
#include "exportdialog.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "imagetransforms.h"
#include "optionsdialog.h"
#include "picturefiles.h"
#include "playerbrowse.h"
#include "playerwindow.h"
#include "printer.h"
#include "printoptions.h"
#include "spinedit.h"
#include "splash.h"
#include "stretchimage.h"
#include "ttimer.h"
#include "wallpaperfile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <exception>

namespace {
const QString PausedWord = QStringLiteral("Paused");
}

void TPlayerWindow::CreateDialogs()
{
    Form2 = new TPlayerOptionsDialog(this);
    Form3 = new TExportDialog(this);
    FormPrint = new TFormPrint(this);
    AboutBox = CreatePlayerAboutBox(this).release(); // a child of the window from here on
    const struct {
        const char* name;
        TPictureEdit edit;
    } effects[] = { { "Blackandwhite1", TPictureEdit::Grey }, { "Emboss1", TPictureEdit::Emboss },
        { "Sharpen1", TPictureEdit::Sharpen }, { "Smooth1", TPictureEdit::Smooth },
        { "Negative1", TPictureEdit::Negative } };
    for (const auto& effect : effects)
        if (auto* item = PopupMenu1->findChild<QAction*>(QLatin1String(effect.name)))
            connect(item, &QAction::triggered, this, [this, edit = effect.edit] { EditPicture(edit); });
    // Opening the menu pauses the show, however it was opened.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { m_loop.Pause(); });
}

void TPlayerWindow::PictureActionClick(TToolAction action)
{
    static const struct {
        TToolAction action;
        TPictureEdit edit;
    } edits[] = { { TToolAction::Rot90, TPictureEdit::Rotate90 }, { TToolAction::Rot180, TPictureEdit::Rotate180 },
        { TToolAction::Rot270, TPictureEdit::Rotate270 }, { TToolAction::Brighten, TPictureEdit::Brighten },
        { TToolAction::Darken, TPictureEdit::Darken }, { TToolAction::IncCont, TPictureEdit::IncreaseContrast },
        { TToolAction::DecCont, TPictureEdit::DecreaseContrast }, { TToolAction::Horz, TPictureEdit::FlipHorizontal },
        { TToolAction::Vert, TPictureEdit::FlipVertical } };
    for (const auto& edit : edits)
        if (edit.action == action)
            return EditPicture(edit.edit);
    switch (action) {
    case TToolAction::Fav:
        ToolFavClick();
        break;
    case TToolAction::Export:
        ToolExportClick();
        break;
    case TToolAction::Wallpaper:
        ToolWallpaperClick();
        break;
    case TToolAction::Print:
        PrintPicture();
        break;
    case TToolAction::Info:
        ToolInfoClick();
        break;
    default:
        break; // the video button belongs to the media side
    }
}

QString TPlayerWindow::ShowPagesFolder() const
{
    return QFileInfo(PicturesFolder()).absolutePath();
}

void TPlayerWindow::FillOptionsDialog()
{
    Form2->FillOptions(Settings.Delay, Settings.ShowVid, Settings.Sounds, Settings.WaitSounds, Settings.ButSize);
}

void TPlayerWindow::TakeLiveOptions()
{
    Settings.ShowVid = Form2->CBShowVid->isChecked();
    Settings.Sounds = Form2->CBSounds->isChecked();
    Settings.WaitSounds = Form2->CBWaitSounds->isChecked();
}

void TPlayerWindow::ToolFavClick()
{
    Stop();
    ExecModal(*Form2);
    // OK has written the state key; Cancel leaves it, but the check boxes
    // count whichever button closed the dialog.
    ReadPlayerSettings();
    TakeLiveOptions();
    SetToolbarSize();
    if (!m_loop.Paused()) {
        ShowStep();
        // A step still playing its transition starts the timer when it ends.
        if (!m_loop.Busy())
            Start();
    }
}

void TPlayerWindow::ShowSplash()
{
    // A splash that cannot be made or shown never stops the show.
    try {
        TFormSplash splash(this);
        splash.EdUrl->setText(TFormSplash::SplashAddress(ShowPagesFolder()));
        ExecModal(splash);
    } catch (const std::exception&) { }
    // The show goes on in this window, whatever took the focus meanwhile.
    activateWindow();
}

bool TPlayerWindow::RunEndDialog()
{
    TEndDialog dialog;
    ExecModal(dialog);
    return dialog.CloseFlag;
}

void TPlayerWindow::ToolInfoClick()
{
    ExecModal(*AboutBox);
}

void TPlayerWindow::EditPicture(TPictureEdit edit)
{
    TEditPlan plan = PlanEdit(edit);
    m_loop.Pause();
    ShowStateWord(plan.StatusWord);
    ProcessMessages();
    CG1->SetMinValue(0);
    CG1->SetMaxValue(100);
    CG1->SetProgress(0);
    plan.Transform->OnProgress = [this](int percent) { CG1->SetProgress(percent); };
    TImageScrollBox* view = PanFrame->IS1;
    const bool applied = plan.Transform->ApplyTransform(view->Graphic());
    ShowStateWord(PausedWord);
    CG1->SetProgress(0);
    if (!applied) {
        TApplication::ShowException(plan.Transform->ErrorText());
        return;
    }
    view->SetZoomMode(zmFullPage);
    view->Redraw(true);
    if (plan.Showing == TEditShowing::FitAndTransition)
        FitAndTransition();
    else
        RefreshLayers();
}

void TPlayerWindow::RefreshLayers()
{
    // Same size and place: only the pixels change.
    const TDibGraphic& picture = PanFrame->IS1->Graphic();
    for (TStretchImage* layer : { PanFrame->Image1, PanFrame->Image2 })
        if (!layer->isHidden())
            layer->SetGraphic(picture);
    WorkBitmap.AssignPicture(picture);
}

void TPlayerWindow::PrintPicture()
{
    m_loop.Pause();
    ShowStateWord(QStringLiteral("Printing"));
    ProcessMessages();
    QString error;
    if (ExecutePrintDialog(this) && ExecModal(*FormPrint) == QDialog::Accepted) {
        TDibGraphicPrinter printer;
        printer.SetPrintMode(FormPrint->Mode);
        printer.SetWidth(FormPrint->SpinWidth->Value());
        printer.SetHeight(FormPrint->SpinHeight->Value());
        if (!printer.Print(PanFrame->IS1->Graphic()))
            error = printer.ErrorText();
    }
    ShowStateWord(PausedWord);
    CG1->SetProgress(0);
    if (!error.isEmpty())
        TApplication::ShowException(error);
}

void TPlayerWindow::ToolExportClick()
{
    Stop();
    Form3->PicturesFolder = PicturesFolder();
    Form3->ConfirmedFile.clear();
    if (ExecModal(*Form3) == QDialog::Accepted && !Form3->ExportName().isEmpty())
        ExportPicture(Form3->ExportName());
    if (!m_loop.Paused())
        Start();
}

void TPlayerWindow::ExportPicture(const QString& name)
{
    const TExportTarget target = ExportTargetFor(name);
    // Asked about the file that is really written, unless the viewer has
    // just confirmed that very file in the export dialog.
    if (QFileInfo::exists(target.Path) && target.Path != Form3->ConfirmedFile
        && MessageBox(QStringLiteral("File already exists.  Are you sure ?"), QStringLiteral("Confirm"),
               MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    QString error;
    if (!SavePictureFile(PanFrame->IS1->Graphic(), target.Path, target.TypeCode, &error))
        TApplication::ShowException(error);
}

void TPlayerWindow::ToolWallpaperClick()
{
    Stop();
    // Named after the picture on screen, whose pixels IS1 holds; after a
    // picture that could not be opened that is the one before it. With
    // none on screen (the first could not be opened) nothing is written,
    // and the viewer is told as by the other actions.
    const QString entry = m_loop.EntryShown();
    if (entry.isEmpty()) {
        TApplication::ShowException(QStringLiteral("There is no picture to save"));
    } else {
        try {
            SetDesktopWallpaper(PanFrame->IS1->Graphic(), WallpaperBitmapPath(entry), StoredWallpaperStyle(), false);
        } catch (const std::exception& failure) {
            TApplication::ShowException(QString::fromStdString(failure.what()));
        }
    }
    if (!m_loop.Paused())
        Start();
}
