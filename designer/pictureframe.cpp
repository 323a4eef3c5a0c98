/*
 * An editor frame for one picture of a show: it holds its texts and files, a small view of the
 * picture, and the edits made to it. Every edit passes through Edit, which changes the shown
 * picture in place and only then appends the step to Edits and records it in Record. The picture
 * comes in one of three ways: LoadPicture loads it directly, ShowLoadedPicture takes a batch
 * result, or AwaitPicture and ShowArrivedPicture wait on a ticket. While a ticket is pending,
 * PendingPicture is non-zero and the tool bar is disabled. Deleting, moving and dropping are
 * posted as messages to the main window found by its caption.
 */
#include "pictureframe.h"

#include "application.h"
#include "designermessages.h"
#include "designersettings.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "messagebus.h"
#include "regstore.h"
#include "shelldialogs.h"
#include "spinedit.h"
#include "text.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

TKest::TKest(QWidget* parent)
    : QFrame(parent)
{
    // Connect must follow BuildComponents because it needs the actions and buttons created there.
    setFocusPolicy(Qt::StrongFocus);
    BuildComponents();
    Connect();
    ResetEdits();
}

void TKest::Connect()
{
    // Connecting with this as context drops the connection when the frame is destroyed.
    auto on = [this](QAction* action, auto handler) { connect(action, &QAction::triggered, this, handler); };
    on(ToolRot90, [this] { ToolRot90Click(); });
    on(ToolRot180, [this] { ToolRot180Click(); });
    on(ToolRot270, [this] { ToolRot270Click(); });
    on(ToolFlipHorz, [this] { FlipHorizontal(); });
    on(ToolFlipVert, [this] { FlipVertical(); });
    // Brightness moves in steps of 3 either way, while contrast passes only a direction of +1 or
    // -1.
    on(ToolDarken, [this] { ChangeBrightness(-3); });
    on(ToolBrighten, [this] { ChangeBrightness(3); });
    on(ToolDecCont, [this] { ChangeContrast(false); });
    on(ToolIncCont, [this] { ChangeContrast(true); });
    on(ToolMagic, [this] { ToolMagicClick(); });
    on(ToolDelete, [this] { ToolDeleteClick(); });
    on(ToolUndelete, [this] { ToolUndeleteClick(); });
    on(ToolDown, [this] { ToolDownClick(); });
    on(ToolUp, [this] { ToolUpClick(); });
    on(Blackandwhite2, [this] { MakeGrey(); });
    on(Emboss2, [this] { Emboss(); });
    on(Sharpen2, [this] { Sharpen(); });
    on(Smooth2, [this] { Smooth(); });
    on(Negative2, [this] { MakeNegative(); });
    on(sEPIA11, [this] { Sepia(TEditKind::Sepia1); });
    on(Sepia21, [this] { Sepia(TEditKind::Sepia2); });
    on(Undo2, [this] { Undo2Click(); });
    connect(SpeedVidBrowse, &QToolButton::clicked, this, [this] { SpeedVidBrowseClick(); });
    connect(SpeedWpBrowse, &QToolButton::clicked, this, [this] { SpeedWpBrowseClick(); });
    connect(SpeedSoundBrowse, &QToolButton::clicked, this, [this] { SpeedSoundBrowseClick(); });
}

QString TKest::Name() const
{
    return EdName->text();
}

void TKest::SetName(const QString& name)
{
    EdName->setText(name);
}

TFrameContent TKest::Content() const
{
    TFrameContent content;
    content.Name = EdName->text();
    content.Category = EdCat->text();
    content.Caption = EdCaption->text();
    // The description is stored as lines and joined with newlines in SetContent, so the text
    // survives a round trip.
    content.Description = SplitLines(MemDesc->toPlainText());
    content.Video = EdVideo->text();
    content.Wp = EdWp->text();
    content.Sound = EdSound->text();
    content.SourcePath = SourcePath;
    content.Transition = CBTrans->currentIndex();
    content.Speed = EdSpeed->Value();
    content.Record = Record;
    content.Edits = Edits;
    content.FrameNumber = FrameNumber;
    content.Deleted = Deleted;
    return content;
}

void TKest::SetContent(const TFrameContent& content)
{
    EdName->setText(content.Name);
    EdCat->setText(content.Category);
    EdCaption->setText(content.Caption);
    MemDesc->setPlainText(content.Description.join(QLatin1Char('\n')));
    EdVideo->setText(content.Video);
    EdWp->setText(content.Wp);
    EdSound->setText(content.Sound);
    SourcePath = content.SourcePath;
    // An out-of-range transition clears the selection. For example, 7 with five items gives -1,
    // which Content then returns.
    CBTrans->setCurrentIndex(
        content.Transition >= 0 && content.Transition < CBTrans->count() ? content.Transition : -1);
    EdSpeed->SetValue(content.Speed);
    Record = content.Record;
    Edits = content.Edits;
    FrameNumber = content.FrameNumber;
    Deleted = content.Deleted;
}

// SetContent runs first, so ShowDeleted below uses the Deleted flag just taken from the content.
// The ticket is replaced, not cleared, unless 0 is passed.
void TKest::Assign(const TFrameContent& content, const TDibGraphic& shown, bool toolBarEnabled, quint64 pendingPicture)
{
    SetContent(content);
    PendingPicture = pendingPicture;
    IS1->Graphic() = shown;
    IS1->Redraw(true);
    ToolBar1->setEnabled(toolBarEnabled);
    ShowDeleted(Deleted);
}

bool TKest::LoadPicture()
{
    QString error;
    TDibGraphic picture;
    const bool loaded = LoadShownPicture(SourcePath, picture, &error);
    return ShowLoadedPicture(loaded, picture, error);
}

// For example, path a.jpg with error "bad header" gives "a.jpg: bad header". An error that already
// names the path is returned as it is, and an empty error gives "Cannot open a.jpg".
QString PictureLoadError(const QString& path, const QString& error)
{
    if (error.isEmpty())
        return QStringLiteral("Cannot open ") + path;
    return error.contains(path) ? error : path + QStringLiteral(": ") + error;
}

bool TKest::ShowLoadedPicture(bool loaded, const TDibGraphic& picture, const QString& error)
{
    // On failure, the shown picture, Edits and PendingPicture are all left as they were.
    if (!loaded) {
        TApplication::ShowException(PictureLoadError(SourcePath, error));
        return false;
    }
    // Any pending ticket is cancelled, so HasPicture now depends only on the shown picture.
    PendingPicture = 0;
    IS1->Graphic() = picture;
    IS1->Redraw(true);
    // The picture comes fresh from the source, so earlier steps no longer apply to it. Record is
    // not touched here; Undo2Click resets it after a successful load.
    Edits.clear();
    ToolBar1->setEnabled(true);
    return true;
}

void TKest::AwaitPicture(quint64 ticket)
{
    PendingPicture = ticket;
    // With the view emptied, HasPicture is true only through the ticket, so a ticket of 0 would
    // read as no picture.
    IS1->Graphic() = TDibGraphic();
    IS1->Redraw(true);
    ToolBar1->setEnabled(false);
}

void TKest::ShowArrivedPicture(const TDibGraphic& picture)
{
    PendingPicture = 0;
    IS1->Graphic() = picture;
    IS1->Redraw(true);
    ToolBar1->setEnabled(true);
}

const TDibGraphic& TKest::ShownPicture() const
{
    return IS1->Graphic();
}

bool TKest::FullSizePicture(TDibGraphic& picture, QString* errorText) const
{
    // Replays Edits on the source picture, so only steps that succeeded on the shown picture are
    // repeated.
    return MakeFullSizePicture(SourcePath, Edits, picture, errorText);
}

void TKest::ResetEdits()
{
    Record = TEditRecord();
    Edits.clear();
    Deleted = false;
}

bool TKest::Edit(const TEditStep& step)
{
    QString error;
    // The step is applied first, so a failed step is never added to Edits or Record.
    if (!ApplyEdit(IS1->Graphic(), step, &error)) {
        TApplication::ShowException(error);
        return false;
    }
    IS1->Redraw(true);
    Edits.append(step);
    RecordEdit(Record, step);
    return true;
}

bool TKest::Rotate(int degrees)
{
    return Edit({ TEditKind::Rotate, degrees });
}

void TKest::RotateAndCount(int degrees)
{
    // Counted only when the rotation succeeded. For example, 90 followed by 270 leaves RotationSum
    // increased by 360.
    if (Rotate(degrees))
        Record.RotationSum += degrees;
}

bool TKest::FlipHorizontal()
{
    return Edit({ TEditKind::FlipHorizontal, 0 });
}

bool TKest::FlipVertical()
{
    return Edit({ TEditKind::FlipVertical, 0 });
}

bool TKest::ChangeBrightness(int percent)
{
    return Edit({ TEditKind::Brightness, percent });
}

bool TKest::ChangeContrast(bool increase)
{
    return Edit({ TEditKind::Contrast, increase ? 1 : -1 });
}

bool TKest::MakeGrey()
{
    return Edit({ TEditKind::Grey, 0 });
}

bool TKest::Emboss()
{
    return Edit({ TEditKind::Emboss, 0 });
}

bool TKest::Sharpen()
{
    return Edit({ TEditKind::Sharpen, 0 });
}

bool TKest::Smooth()
{
    return Edit({ TEditKind::Smooth, 0 });
}

bool TKest::MakeNegative()
{
    return Edit({ TEditKind::Negative, 0 });
}

bool TKest::Sepia(const TEditKind kind)
{
    return Edit({ kind, 0 });
}

void TKest::ShowDeleted(bool deleted)
{
    IS1->setVisible(!deleted);
    EdName->setVisible(!deleted);
    ImgDel->setVisible(deleted);
}

void TKest::Undo2Click()
{
    // Reloading from the source discards the edits. If the load fails, the edited picture and its
    // record stay.
    if (LoadPicture())
        ResetEdits();
}

void TKest::ToolMagicClick()
{
    QWidget* button = ToolBar1->widgetForAction(ToolMagic);
    // Pops the menu just below the magic button's left edge. If the action has no widget on the
    // bar, it falls back to the frame's top-left corner.
    const QPoint corner = button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint());
    PopImage->popup(corner);
}

void TKest::IS1DragDrop()
{
    // CanTakePicture is asked only when it is set; an empty function lets every drop through.
    if (CanTakePicture && !CanTakePicture())
        return;
    // Loads from SourcePath as it stands, then asks the main window to add a frame.
    if (!LoadPicture())
        return;
    PostToMainWindow(DM_ADD_FRAME, 0);
}

void TKest::Browse(TPTOpenDlg* dialog, const char* folderValue, QLineEdit* target)
{
    // The starting folder is read from the value folderValue under the designer's settings key,
    // defaulting to empty.
    const TRegIniFile key(QLatin1Char('\\') + QLatin1String(DesignerSettingsKey), false);
    dialog->InitialDir = key.ReadString(QString(), QLatin1String(folderValue), QString());
    // The field changes only when the dialog is accepted.
    if (dialog->Execute())
        target->setText(dialog->FileName);
}

void TKest::SpeedVidBrowseClick()
{
    Browse(OpenVid, "Video directory", EdVideo);
}

void TKest::SpeedWpBrowseClick()
{
    Browse(OpenWp, "Wp directory", EdWp);
}

void TKest::SpeedSoundBrowseClick()
{
    Browse(OpenSound, "Sound directory", EdSound);
}

void TKest::PostToMainWindow(quint32 message, qint64 wParam)
{
    // The main window is found by its caption. The message is posted, so it is handled later, not
    // during this call.
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    if (!mainWindow.IsValid()) {
        // A drop without a main window has nobody to tell.
        if (message != DM_ADD_FRAME)
            ShowMessage(QStringLiteral("Main window not found"));
        return;
    }
    if (!PostMessage(mainWindow, message, wParam, 0))
        ShowMessage(QStringLiteral("Message failed"));
}

void TKest::ToolDeleteClick()
{
    // The frame number tells the main window which frame to act on.
    PostToMainWindow(DM_DELETE_FRAME, FrameNumber);
}

void TKest::ToolDownClick()
{
    PostToMainWindow(DM_MOVE_FRAME_DOWN, FrameNumber);
}

void TKest::ToolUpClick()
{
    PostToMainWindow(DM_MOVE_FRAME_UP, FrameNumber);
}

void TKest::ToolUndeleteClick()
{
    // Undeleting is handled here alone; nothing is posted to the main window.
    Deleted = false;
    ShowDeleted(false);
}

bool TKest::eventFilter(QObject* watched, QEvent* event)
{
    // Only IS1's viewport is handled. Accepting DragEnter and DragMove is what lets a Drop arrive,
    // and drops are accepted whatever data they carry.
    if (watched == IS1->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop:
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            IS1DragDrop();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
