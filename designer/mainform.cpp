#include "mainform.h"

#include "aboutbox.h"
#include "application.h"
#include "browserform.h"
#include "designermessages.h"
#include "designersettings.h"
#include "dialogs.h"
#include "gauge.h"
#include "inifile.h"
#include "kestrumdialogs.h"
#include "mcdburner.h"
#include "outsidefile.h"
#include "panelayout.h"
#include "paths.h"
#include "preferencesform.h"
#include "shelldialogs.h"
#include "showeditor.h"
#include "showfile.h"
#include "text.h"
#include "windowbus.h"
#include "wizardform.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

TDesignerWindow::TDesignerWindow(const QString& commandLineShowFile, QWidget* parent)
    : QMainWindow(parent)
    , m_commandLineShowFile(commandLineShowFile)
{
    setObjectName(QStringLiteral("Form1"));
    // Other windows and programs find the designer by this caption.
    setWindowTitle(QLatin1String(DesignerCaption));
    resize(697, 519);
    BuildComponents();

    m_frameColour = DefaultFrameColour;
    m_programFolder = ProgramFolder();
    m_wizard = new TSlideShowWizard(this);
    // The wizard moves on once its command has set up a show or added to it.
    m_wizard->BindActions(ActOpen, ActNew, [this]() -> qint64 { return m_editor ? m_editor->FrameCount() : -1; });
    // Made at start and kept, like the wizard.
    m_aboutBox = CreateDesignerAboutBox();
    // The preferences form is made when first opened (ToolFavClick): it reads
    // its values at every showing, and its pictures cost the first window.

    // A player state key left over would override the built show's timing.
    DeletePlayerStateKey();
    // WM_CLOSE from another program (the launcher closing) closes as the
    // close box does: an unsaved show is asked about first, and the sender,
    // which waits for the answer, learns whether the window stayed.
    WindowBus::Attach(this)->SetMessageHandler([this](const WindowMessage& message) -> std::optional<qint64> {
        if (message.Message != WM_CLOSE)
            return std::nullopt;
        return close() ? CloseDone : CloseRefused;
    });
    ApplyCommandState();
}

TDesignerWindow::~TDesignerWindow()
{
    // A burn still running is cancelled here, while the window is whole; the
    // burner waits for libburn's thread before it goes.
    delete Burner1;
    Burner1 = nullptr;
    if (m_hubInstalled)
        SetApplicationMessageHook({});
}

QRgb TDesignerWindow::FrameColour() const
{
    return RgbFromColourValue(m_frameColour);
}

bool TDesignerWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TDesignerWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TDesignerWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The panes follow every size the window takes (a docking, the user).
    LayoutPanes();
    FollowWithWizard();
    RequestDocking();
}

void TDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (!ConfirmCloseWhileBurning() || !ConfirmCloseUnsaved()) {
        event->ignore();
        return;
    }
    // Before the start-up road the settings were never read: writing the
    // empty fields would wipe the stored ones.
    if (StartupRoadRun())
        StoreClosingSettings(m_pictureFolder, m_wizard->CBShowWizard->isChecked());
    event->accept();
    emit Closed();
}

void TDesignerWindow::FormShow()
{
    if (m_hubInstalled)
        return;
    m_hubInstalled = true;
    SetApplicationMessageHook([this](const WindowMessage& message) { HubMessage(message); });
    // Not every desktop activates a new window (nor does an X server without
    // a window manager): the road then runs once the window is on screen.
    QTimer::singleShot(0, this, [this] { RunStartupRoad(); });
}

void TDesignerWindow::RequestDocking()
{
    const WindowHandle launcher = FindWindow(QLatin1String(LauncherCaption));
    if (launcher.IsValid())
        PostMessage(launcher, WM_DOCK_REQUEST, 0, 0);
}

void TDesignerWindow::FormActivate()
{
    RequestDocking();
    RunStartupRoad();
    // While the start-up wizard holds the window's commands, the keyboard
    // belongs to the wizard (a launcher that places the window activates it).
    if (m_wizardRunning && m_wizard->isVisible())
        QTimer::singleShot(0, m_wizard, [this] {
            if (m_wizardRunning && m_wizard->isVisible() && isActiveWindow())
                m_wizard->TakeKeyboard();
        });
}

void TDesignerWindow::FollowWithWizard()
{
    if (m_wizardRunning && m_wizard->isVisible())
        m_wizard->CentreOnParent();
}

void TDesignerWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FollowWithWizard();
}

void TDesignerWindow::RunStartupRoad()
{
    if (!m_firstActivation || !isVisible())
        return;
    m_firstActivation = false;
    ReadDesignerSettings();
    m_programFolder = ProgramFolder();
    FB1->SelectedFolder = m_pictureFolder;
    m_wizardRunning = false;
    if (m_commandLineShowFile.isEmpty()) {
        if (m_wizard->CBShowWizard->isChecked()) {
            m_wizardRunning = true;
            ApplyCommandState();
            m_wizard->show();
        }
        return;
    }
    OpenShowFile(m_commandLineShowFile);
}

void TDesignerWindow::ReadDesignerSettings()
{
    const TDesignerSettings settings = ::ReadDesignerSettings();
    m_wizard->CBShowWizard->setChecked(settings.ShowWizard);
    m_pictureFolder = settings.PictureDirectory;
    m_leftHand = settings.LeftHand;
    m_outputFolder = settings.AutoDirectory;
    m_defaultTransition = settings.DefaultTransition;
    m_defaultTransitionSpeed = settings.DefaultTransitionSpeed;
    m_frameColour = settings.FrameColour;
}

void TDesignerWindow::StorePictureFolder()
{
    ::StorePictureFolder(m_pictureFolder);
}

void TDesignerWindow::SetStatusText(const QString& text)
{
    // The whole text also where the panel cuts it (a long folder path).
    SB1->setToolTip(text);
    if (text.isEmpty())
        SB1->clearMessage();
    else
        SB1->showMessage(text);
}

void TDesignerWindow::ShowGauge(int maximum)
{
    CG1->SetProgress(0);
    CG1->SetMaxValue(maximum);
    CG1->show();
}

void TDesignerWindow::HideGauge()
{
    CG1->hide();
}

bool TDesignerWindow::Saved() const
{
    return m_saved && m_editor && m_editor->ShowContent() == m_savedShow;
}

bool TDesignerWindow::HasUnsavedShow() const
{
    return !m_readingFreshShow && m_editor && m_editor->FrameCount() > 1 && !Saved();
}

// Every way of closing (the tool bar's and the menu's Exit, the close box,
// the launcher closing) asks before an unsaved show is lost. No is the
// default: Return on the question keeps the show.
bool TDesignerWindow::ConfirmCloseUnsaved()
{
    if (!HasUnsavedShow())
        return true;
    return MessageBox(QStringLiteral("This show has not been saved.\r\n\r\nAre you sure you wish to exit?"),
               QStringLiteral("Confirm"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES;
}

void TDesignerWindow::MarkShowSaved(const QString& showFile)
{
    m_saved = true;
    m_savedShow = m_editor ? m_editor->ShowContent() : std::vector<TFrameContent>();
    m_showFile = showFile;
}

QString TDesignerWindow::ShowDialogFolder() const
{
    if (!m_showFile.isEmpty()) {
        const QString folder = QFileInfo(m_showFile).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return m_pictureFolder;
}

void TDesignerWindow::OpenShowFile(const QString& fileName)
{
    // A show read into an empty designer is as saved as its file.
    const bool freshShow = !m_editor || m_editor->FrameCount() <= 1;
    // Until it is read whole, a fresh show is still its file's: a close that
    // comes in meanwhile (the launcher's) loses nothing.
    const QScopedValueRollback reading(m_readingFreshShow, freshShow);
    LongCommand busy(this);
    SetStatusText(QStringLiteral("Loading"));
    // Checked before it is read: a pipe would wait for ever, a device or a
    // huge file would fill the memory.
    const TOutsideFile file = ReadOutsideFile(fileName, MaxShowFileBytes);
    if (!file.Ok) {
        TApplication::ShowException(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.Problem));
        return;
    }
    const IniDocument show = IniDocument::FromBytes(file.Bytes);

    // The show's picture folder is the folder of its first picture.
    const QStringList sections = show.SectionNames();
    m_sections = int(sections.size());
    if (m_sections > 0) {
        QString firstPicture;
        show.FindValue(sections.first(), QStringLiteral("SourcePic"), &firstPicture);
        // Looked up as the frame reader does, so a show made on another
        // machine with its pictures beside it opens here.
        m_pictureFolder = ExtractFilePath(ResolveSourcePicture(firstPicture, QFileInfo(fileName).absolutePath()));
        if (!m_commandLineShowFile.isEmpty())
            StorePictureFolder();
    }
    ShowGauge(m_sections);

    CreatePanes();
    if (!m_browser) {
        HideGauge();
        ShowMessage(QStringLiteral("The source folder referred to in this file does not appear to be online.\n\n"
                                   "Perhaps you have removed the disk ?"));
        return;
    }
    m_editor->LoadShow(fileName);
    if (freshShow)
        MarkShowSaved(fileName);
    EnableShowCommands();
    HideGauge();
    SetStatusText(QString());
}

void TDesignerWindow::ScanPictureFolder()
{
    m_sourcePictures = ::ScanPictureFolder(m_pictureFolder);
}

bool TDesignerWindow::SortSourcePictures(TPictureSortKey key)
{
    return ::SortSourcePictures(m_sourcePictures, key);
}

int TDesignerWindow::ClientHeight() const
{
    const QWidget* menu = menuWidget();
    return height() - (menu && menu->isVisible() ? menu->height() : 0);
}

int TDesignerWindow::ClientWidth() const
{
    return MdiClient ? MdiClient->width() : width();
}

int TDesignerWindow::AvailableHeight() const
{
    return AvailablePaneHeight(ClientHeight(), ToolCreate->height(), SB1->height());
}

void TDesignerWindow::CreatePanes()
{
    ScanPictureFolder();
    if (PictureCount() == 0)
        return;
    const int available = AvailableHeight();
    if (!m_browser) {
        m_browser = new TPictureBrowser(this);
        MdiClient->addSubWindow(m_browser);
        m_browser->SetFrameColour(FrameColour());
        m_browser->resize(BrowserPaneWidth, available);
        m_browser->show();
    }
    if (!m_editor) {
        m_editor = new TShowEditor(m_defaultTransition, m_defaultTransitionSpeed, FrameColour());
        MdiClient->addSubWindow(m_editor);
        const int frameHeight = m_editor->FrameHeight();
        m_editor->SetClientHeight(WholeFramesHeight(available, frameHeight));
        m_editor->resize(EditorWantedWidth(), std::min(m_editor->height(), available));
        m_editor->show();
    }
    PlacePanes(false);
    ApplyCommandState();
    m_browser->FillBrowser();
}

int TDesignerWindow::EditorWantedWidth() const
{
    return m_editor ? m_editor->CurrentFrameWidth() + EditorExtraWidth : 0;
}

void TDesignerWindow::PlacePanes(bool fullHeight)
{
    const TPanePlan plan = PlanPanes(ClientWidth(), m_leftHand, EditorWantedWidth());
    const int available = AvailableHeight();
    if (m_browser)
        m_browser->setGeometry(plan.Browser.Left, 0, plan.Browser.Width, available);
    if (m_editor)
        m_editor->setGeometry(plan.Editor.Left, 0, plan.Editor.Width, fullHeight ? available : m_editor->height());
}

void TDesignerWindow::LayoutPanes()
{
    PlacePanes(true);
}

void TDesignerWindow::EnableShowCommands()
{
    m_showCommandsEnabled = true;
    ApplyCommandState();
}

void TDesignerWindow::ChoosePicture()
{
    m_chosenPicture = m_browser ? m_browser->CurrentPicture() : QString();
    if (m_editor)
        m_editor->NameTrailingFrame(m_chosenPicture);
    m_saved = false;
}

void TDesignerWindow::ApplyCommandState()
{
    const bool idle = !Busy();
    ActNew->setEnabled(idle);
    ActOpen->setEnabled(idle);
    for (QAction* action : { ActSave, ActExport, ActExportTest, ActView, ActTest, ActScreen, ActChangeFolder })
        action->setEnabled(idle && m_showCommandsEnabled);
    ActCDExecute->setEnabled(idle && m_built);
    // A new build would rewrite the folder the burn is still reading.
    if (BurningCd()) {
        ActExport->setEnabled(false);
        ActExportTest->setEnabled(false);
    }
    ToolFav->setEnabled(idle);
    Preferences1->setEnabled(idle);

    ToolCreate->setEnabled(!m_wizardRunning);
    for (QMenu* menu : { File1, Show1, Options1, Help1 })
        menu->menuAction()->setEnabled(!m_wizardRunning);
    // The panes stay enabled, so a long command does not take the keyboard
    // focus away; their adding commands check Busy() instead.
    if (m_browser) {
        m_browser->setEnabled(!m_wizardRunning);
        m_browser->Addallpictures1->setEnabled(idle);
    }
    if (m_editor)
        m_editor->setEnabled(!m_wizardRunning);
}

TDesignerWindow::LongCommand::LongCommand(TDesignerWindow* form)
    : m_form(form)
{
    if (m_form->m_busyDepth++ == 0)
        m_form->ApplyCommandState();
}

TDesignerWindow::LongCommand::~LongCommand()
{
    if (--m_form->m_busyDepth > 0)
        return;
    m_form->ApplyCommandState();
    // Frame requests that came in meanwhile run now, in their order.
    std::vector<WindowMessage> waiting;
    waiting.swap(m_form->m_deferredFrameMessages);
    for (const WindowMessage& message : waiting)
        m_form->RunFrameMessage(message);
}

void TDesignerWindow::HubMessage(const WindowMessage& message)
{
    switch (message.Message) {
    case WM_DOCK_LAYOUT:
        LayoutPanes();
        break;
    case WM_DOCK_NOTIFY:
        break;
    case DM_ADD_FRAME:
    case DM_DELETE_FRAME:
    case DM_MOVE_FRAME_DOWN:
    case DM_MOVE_FRAME_UP:
        if (Busy())
            m_deferredFrameMessages.push_back(message);
        else
            RunFrameMessage(message);
        break;
    case DM_PROGRESS:
        CG1->AddProgress(1);
        TApplication::ProcessMessages();
        break;
    case DM_WIZARD_CLOSED:
        WizardClosed();
        break;
    default:
        break;
    }
}

void TDesignerWindow::RunFrameMessage(const WindowMessage& message)
{
    if (!m_editor)
        return;
    const int frameNumber = int(message.WParam);
    switch (message.Message) {
    case DM_ADD_FRAME:
        m_editor->AddFrame();
        break;
    case DM_DELETE_FRAME:
        m_editor->DeleteFrame(frameNumber);
        break;
    case DM_MOVE_FRAME_DOWN:
        m_editor->MoveFrameDown(frameNumber);
        break;
    case DM_MOVE_FRAME_UP:
        m_editor->MoveFrameUp(frameNumber);
        break;
    default:
        break;
    }
}

void TDesignerWindow::WizardClosed()
{
    m_wizardRunning = false;
    ApplyCommandState();
}
