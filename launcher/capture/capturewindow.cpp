// The capture window: construction, first use, closing, help and the
// commands that go straight to the picture object.
#include "capturewindow.h"

#include "capturekeys.h"
#include "dialogs.h"
#include "filetypes.h"
#include "gauge.h"
#include "help.h"
#include "imagescrollbox.h"
#include "imagingkeys.h"
#include "paths.h"
#include "qbsimg.h"
#include "regstore.h"
#include "scanfolder.h"
#include "scanner.h"
#include "statusbar.h"
#include "text.h"
#include "tiffgraphic.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace {
// Title of every message box this window shows.
const QString Caption = QStringLiteral("Morvell!");
// Shown by FormShow while the capture key lacks "Configured"; answering No closes the window.
const QString FirstRunQuestion = QStringLiteral(
    "This is the first time you have used Morvell! capture.\r\n"
    "The program will now collect some information\n\r"
    "about your system and your preferences\n\n"
    "Do you wish to continue ?. If you chose not to continue\r\n"
    "the program will terminate.  You may configure at another time");
} // namespace

// The components are created before the connections below and before Img, because both use the
// actions and IS1, SB1 and CG1.
TCaptureWindow::TCaptureWindow(ToolHost* host, QWidget* parent)
    : TToolForm(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("CaptureForm1"));
    CreateComponents();
    CreateActions();
    CreateMenus();
    CreateToolBars();

    // MaxPages caps a batch at BatchPageLimit pages, which is 500.
    Scanner = new TScanner(CaptureKeys::Capture, this);
    Scanner->MaxPages = BatchPageLimit;
    Batch.BatchGraphic = new TTiffGraphic;
    Img = new TQBSImg(IS1, SB1, CG1);
    // The real folder of the running program, whatever the command line
    // said (argv[0] is a bare name when started from the search path).
    ProgramFolder = ::ProgramFolder();

    connect(Scanner, &TScanner::Progress, CG1, &TCGauge::SetProgress);
    connect(Scanner, &TScanner::AcquireFinished, this, &TCaptureWindow::AcquisitionFinished);

    // Each handler runs inside Guarded, so a std::exception it throws becomes an error box and
    // does not escape into the event loop.
    const auto on = [this](QAction* action, void (TCaptureWindow::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    const auto img = [this](QAction* action, std::function<void(TQBSImg&)> call) {
        connect(action, &QAction::triggered, this, [this, call] { Guarded([this, call] { call(*Img); }); });
    };
    on(ActSelect, &TCaptureWindow::ActSelectExecute);
    on(ActConfigure, &TCaptureWindow::ActConfigureExecute);
    on(ActAcquireSingle, &TCaptureWindow::ActAcquireSingleExecute);
    on(ActAcquireMultiple, &TCaptureWindow::ActAcquireMultipleExecute);
    // Cancel goes straight to the scanner, without Guarded.
    connect(ActCancelScan, &QAction::triggered, Scanner, &TScanner::Cancel);
    on(ActOpenImageFile, &TCaptureWindow::ActOpenImageFileExecute);
    img(ActSaveFile, [](TQBSImg& i) { i.SaveFile(); });
    img(ActPrintImage, [](TQBSImg& i) { i.Print(); });
    img(ActPreferences, [](TQBSImg& i) { i.Preferences(true, true, true, true, true, false, false); });
    connect(ActHelp, &QAction::triggered, this, &TCaptureWindow::HelpCommand);
    connect(ActExit, &QAction::triggered, this, &QWidget::close);

    // The picture commands run their operations on the picture object.
    ConnectPictureOperations(ActionList1->findChildren<QAction*>(Qt::FindDirectChildrenOnly), this,
        [this](QAction*, TPictureOperation operation) { Guarded([this, operation] { operation(*Img); }); });
    on(ActUndo, &TCaptureWindow::ActUndoExecute);
    on(ActMagic, &TCaptureWindow::ActMagicExecute);
    on(ActFirst, &TCaptureWindow::ActFirstExecute);
    on(ActPrevious, &TCaptureWindow::ActPreviousExecute);
    on(ActNext, &TCaptureWindow::ActNextExecute);
    on(ActLast, &TCaptureWindow::ActLastExecute);
    on(ActDelete, &TCaptureWindow::ActDeleteExecute);
    on(ActCard, &TCaptureWindow::ActCardExecute);
    on(ActThumb, &TCaptureWindow::ActThumbExecute);
    on(ActWarp, &TCaptureWindow::ActWarpExecute);
    // Without a host, the card, thumbnail and warp hand-overs are recorded in m_missingTools.
    if (!m_host)
        m_missingTools = { ActCard, ActThumb, ActWarp };

    RegisterFileTypes();
}

TCaptureWindow::~TCaptureWindow()
{
    // Any scan is stopped before Img, the scanner and the batch graphic are deleted.
    StopWork();
    delete Img;
    delete Scanner;
    delete Batch.BatchGraphic;
}

void TCaptureWindow::StopWork()
{
    if (Scanner && Scanner->Busy()) {
        Scanner->Cancel();
        // An idle scanner is left alone; a busy one is cancelled and waited for, for up to 30
        // seconds.
        Scanner->WaitForIdle(30000);
    }
}

QWidget* TCaptureWindow::Frame()
{
    // Inside the launcher the window lives in an MDI frame of its own.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame;
    return this;
}

void TCaptureWindow::ShowError(const QString& text)
{
    MessageBox(text, Caption, MB_OK | MB_ICONERROR);
}

// Only std::exception is caught; anything else thrown passes through.
void TCaptureWindow::Guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
}

void TCaptureWindow::RegisterFileTypes()
{
    TRegIniFile install(CaptureKeys::Install);
    const bool registered = install.ReadBool(QString(), QStringLiteral("Extensions registered"), false);
    // The flag is set before the question, so the offer comes only once, even when it is declined
    // or the registration fails.
    install.WriteBool(QString(), QStringLiteral("Extensions registered"), true);
    // This returns early when registration was done before or when Preferences returns false.
    if (registered || !Img->Preferences(false, false, false, false, true, false, false))
        return;
    QStringList extensions;
    if (Img->RegisterJpg)
        extensions.append(QStringLiteral("jpg"));
    if (Img->RegisterTif)
        extensions.append(QStringLiteral("tif"));
    if (Img->RegisterBmp)
        extensions.append(QStringLiteral("bmp"));
    if (extensions.isEmpty())
        return;
    const QString program = QCoreApplication::applicationFilePath();
    QString error;
    // The three steps run in order and stop at the first failure, whose error text is shown.
    if (!WriteFileTypeKeys(program, extensions, &error) || !ProvideDesktopEntry(program, extensions, &error)
        || !MakeDefaultOpener(extensions, &error))
        ShowError(QStringLiteral("Morvell! could not be made the viewer of pictures: %1").arg(error));
}

void TCaptureWindow::showEvent(QShowEvent* event)
{
    TToolForm::showEvent(event);
    // FormShow runs only at the first show, not when the minimized window is shown again.
    if (!m_shown) {
        m_shown = true;
        // Once the showing is over: inside the launcher the window's frame
        // takes its size only after this, and the first-run questions stand
        // in front of the window at its own size.
        QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
    }
}

void TCaptureWindow::FormShow()
{
    const TRegIniFile capture(CaptureKeys::Capture, false);
    if (!capture.ReadBool(QString(), QStringLiteral("Configured"), false)) {
        bool keepOpen = false;
        if (MessageBox(FirstRunQuestion, Caption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            TRegIniFile(CaptureKeys::Capture)
                .WriteString(QString(), QStringLiteral("Program path"), ProgramFolder.chopped(1));
            keepOpen = Img->Preferences(true, true, true, true, true, false, false);
            // Folders of this computer only: a relative or Windows path
            // would make folders in the wrong place.
            for (const QString& folder :
                { Img->ScanDirectory, Img->DatabaseDirectory, Img->HomePath, Img->DestinationPath,
                    Img->PictureDirectory })
                if (IsLocalAbsoluteFolder(folder))
                    ForceFolder(folder);
        }
        // Both a No and a false Preferences close the window, but after FormShow returns, and
        // closeEvent then only minimizes it.
        if (!keepOpen)
            QTimer::singleShot(0, this, &QWidget::close);
    }

    // With no picture directory set, the scan directory is used.
    PictureFolder = Img->PictureDirectory.isEmpty() ? Img->ScanDirectory : Img->PictureDirectory;

    const TRegIniFile scan(CaptureKeys::ScanOptions, false);
    // A missing "Use options" counts as on; with it on, Single is enabled and Multiple follows
    // "Feeder loaded".
    if (scan.ReadBool(QString(), QStringLiteral("Use options"), true)) {
        namespace D = ImagingDefaults;
        Scanner->RequestedXDpi = D::ScanDpiOrDefault(scan.ReadInteger(QString(), QStringLiteral("X"), D::ResolutionDpi));
        Scanner->RequestedYDpi = D::ScanDpiOrDefault(scan.ReadInteger(QString(), QStringLiteral("Y"), D::ResolutionDpi));
        Scanner->RequestedImageFormat = scan.ReadInteger(QString(), QStringLiteral("Pixel type"), 0);
        m_singleEnabled = true;
        m_multipleEnabled = scan.ReadInteger(QString(), QStringLiteral("Feeder loaded"), 0) != 0;
        ToolAcquireSingle->setEnabled(true);
        ToolAcquireMultiple->setEnabled(m_multipleEnabled);
    }

    // Only the first program argument is used, and an empty one is ignored.
    const QStringList arguments = m_host ? m_host->ProgramArguments() : QStringList();
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        Guarded([&] {
            Img->LoadFile(arguments.first(), 1, 1, 0);
            // The name is recorded and the toolbar shown only when loading produced a picture.
            if (!IS1->Graphic().IsEmpty()) {
                CurrentFileName = arguments.first();
                TBIO->show();
                EnablePictureActions();
            }
        });
    }
}

void TCaptureWindow::FormActivate()
{
    if (m_host)
        m_host->SetSubstitute(3, QStringLiteral("Capture"));
}

void TCaptureWindow::closeEvent(QCloseEvent* event)
{
    // PictureFolder is saved at every close; ignoring the event keeps the window alive.
    FormClose();
    // Closed, the window is only minimized; the launcher frees it.
    event->ignore();
    Frame()->showMinimized();
}

void TCaptureWindow::FormClose()
{
    TRegIniFile(CaptureKeys::Capture).WriteString(QString(), QStringLiteral("Picture directory"), PictureFolder);
}

void TCaptureWindow::HelpCommand()
{
    ShowHelp({ ProgramFolder + QStringLiteral("morvell.chm"), QStringLiteral("capture.htm") });
}

void TCaptureWindow::ActSelectExecute()
{
    // This does nothing while the picture object uses Caere or while a scan is running.
    if (Img->UseCaere || Scanning())
        return;
    Scanner->SelectScanner(this);
    // After a scanner is chosen, both acquisitions are enabled whatever the feeder setting.
    m_singleEnabled = m_multipleEnabled = true;
    ToolAcquireSingle->setEnabled(true);
    ToolAcquireMultiple->setEnabled(true);
    Single1->setEnabled(true);
    Batch1->setEnabled(true);
}

void TCaptureWindow::ActConfigureExecute()
{
    Img->Preferences(true, false, false, true, true, false, false);
    m_singleEnabled = true;
    // A feeder can enable batch scanning, but a later Configure never disables it.
    m_multipleEnabled = m_multipleEnabled || Img->FeederLoaded;
    // During a scan the buttons are left as they are; the flags keep the state for when the scan
    // is over.
    if (!Scanning()) {
        ToolAcquireSingle->setEnabled(true);
        ToolAcquireMultiple->setEnabled(m_multipleEnabled);
    }
}

void TCaptureWindow::ActOpenImageFileExecute()
{
    Img->LoadFile();
    const QString chosen = Img->OpenDialog->FileName;
    if (IS1->Graphic().IsEmpty())
        return;
    // CurrentFileName changes only when the file chosen in the dialog is the one the picture
    // object now holds.
    if (!chosen.isEmpty() && Img->CurrentFile == chosen)
        CurrentFileName = chosen;
    EnablePictureActions();
    TBIO->show();
}

void TCaptureWindow::ActUndoExecute()
{
    // Undo reloads the file from disk, discarding all edits; with no name, it does nothing.
    if (!CurrentFileName.isEmpty())
        Img->LoadFile(CurrentFileName, 1, 1, 0);
}

void TCaptureWindow::ActMagicExecute()
{
    // With a host the menu opens relative to the launcher: a launcher at (50,40), a frame at
    // (10,20), the button at x 120 and a panel 150 wide give (330,160); without a host it opens
    // just below the button.
    QPoint at;
    if (m_host) {
        const QRect launcher = m_host->LauncherFrame();
        at = QPoint(launcher.left() + Frame()->x() + ToolMagic->x() + m_host->TaskPanelWidth(),
            launcher.top() + Frame()->y() + 100);
    } else {
        at = ToolMagic->mapToGlobal(QPoint(0, ToolMagic->height()));
    }
    PopImage->popup(at);
}
