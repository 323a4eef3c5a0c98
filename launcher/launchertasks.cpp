// The launcher's tasks: the task buttons, the programs it starts and waits
// for, the docking of the show designer, the start-up steps and closing.
#include "launcherform.h"

#include "dockplacement.h"
#include "dialogs.h"
#include "mdisupport.h"
#include "paths.h"
#include "programstart.h"
#include "qbshelpers.h"
#include "text.h"
#include "windowmessages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <limits>

namespace {
std::optional<ToolKind> ToolOfTag(int tag)
{
    switch (tag) {
    case 1: return ToolKind::Album;
    case 2: return ToolKind::Capture;
    case 3: return ToolKind::Card;
    case 5: return ToolKind::Thumbs;
    case 6: return ToolKind::Stitch;
    case 7: return ToolKind::Warp;
    default: return std::nullopt;
    }
}

QString TaskCaption(int tag)
{
    return QLatin1String(tag == 0 ? DesignerWindowCaption : ScreenshotWindowCaption);
}
} // namespace

WindowHandle TLauncherWindow::FindTaskWindow(const QString& caption) const
{
    return FindWindow(caption);
}

void TLauncherWindow::WakeUp(int tag)
{
    if (const std::optional<ToolKind> tool = ToolOfTag(tag)) {
        DesignerDocked = false;
        OpenTool(*tool);
    } else if (tag == 0) {
        showMaximized();
        WindowHandle designer = DesignerWindow();
        if (qint64 started = 0; !designer.IsValid() && StartTaskProgram(0, &started)) {
            m_designerProcess = started;
            designer = DesignerWindow();
        }
        // The user asked for the designer: it comes to the front and takes
        // the keyboard.
        if (designer.IsValid())
            PlaceDesigner(designer, PlaceActivate);
        DesignerDocked = true;
    } else if (tag == 4) {
        if (FindTaskWindow(TaskCaption(4)).IsValid())
            ShowMessage(QStringLiteral("Morvell! screen shot is already running"));
        else
            StartTaskProgram(4);
        DesignerDocked = false;
    }
    NotifyDesigner();
    // The screen-capture tool, started now or running already, stands in
    // front of the launcher.
    if (tag == 4)
        if (const WindowHandle shot = FindTaskWindow(TaskCaption(4)); shot.IsValid())
            PostMessage(shot, WM_BRING_TO_FRONT, 0, 0);
}

bool TLauncherWindow::StartTaskProgram(int tag, qint64* started)
{
    const QString command = TaskPrograms[tag];
    qint64 processId = 0;
    if (started)
        *started = 0;
    if (!StartProgramDetached(command, &processId)) {
        WindowsError(QStringLiteral("Execute ") + command + QStringLiteral(" failed "));
        return false;
    }
    // Bounded: a program that ends (having told its own failure) or never
    // opens its window does not hold the launcher.
    switch (WaitForProgramWindow(TaskCaption(tag), processId, WindowWaitMs)) {
    case ProgramWindowWait::Shown:
        if (started)
            *started = processId;
        return true;
    case ProgramWindowWait::ProgramEnded:
        return false;
    case ProgramWindowWait::TimedOut:
        break;
    }
    MessageBox(QStringLiteral("%1 did not open its window \"%2\" within %3 seconds.")
                   .arg(ExtractFileName(SplitCommandLine(command).value(0)), TaskCaption(tag))
                   .arg(WindowWaitMs / 1000.0),
        QStringLiteral("Morvell!"), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void TLauncherWindow::PlaceDesigner(const WindowHandle& designer, quint32 flags)
{
    ++DesignerPlacements;
    SetWindowPos(designer, DesignerPlacement(LauncherClient(), TaskPanelWidth()), flags);
}

WindowHandle TLauncherWindow::DesignerWindow()
{
    // The designer started last, while it runs; after it, whichever shows
    // the caption.
    if (m_designerProcess > 0) {
        if (const WindowHandle own = FindWindowOfProcess(TaskCaption(0), m_designerProcess); own.IsValid())
            return own;
        m_designerProcess = 0;
    }
    const WindowHandle any = FindTaskWindow(TaskCaption(0));
    m_designerProcess = WindowProcessId(any);
    return any;
}

void TLauncherWindow::DesignerStarted(qint64 processId)
{
    m_designerProcess = processId;
    showMaximized();
    DesignerDocked = true;
    DockDesigner(0);
}

void TLauncherWindow::DockDesigner(int index)
{
    const WindowHandle designer = index == 0 ? DesignerWindow() : FindTaskWindow(TaskCaption(4));
    // A docked designer is placed in front and made the active window, so
    // the keyboard (Alt+F) reaches its menus, not the launcher's behind it.
    // One that is not docked follows without coming up: the launcher keeps
    // the front and the keyboard (NotifyDesigner). The placement is carried
    // out later in the designer's program, so raising it here would put it
    // back over the launcher.
    if (designer.IsValid()) {
        PlaceDesigner(designer, DesignerDocked ? PlaceActivate : PlaceKeepOrder);
        if (!DesignerDocked)
            m_undockedPlacement.start();
    }
    NotifyDesigner();
}

void TLauncherWindow::NotifyDesigner()
{
    const WindowHandle designer = DesignerWindow();
    if (!designer.IsValid())
        return;
    if (DesignerDocked) {
        PostMessage(designer, WM_DOCK_NOTIFY, 0, 0);
    } else {
        raise();
        activateWindow();
    }
}

void TLauncherWindow::AppMessage(const WindowMessage& message)
{
    if (m_closing)
        return;
    switch (message.Message) {
    case WM_DOCK_REQUEST:
        ++DockRequests;
        // A designer that is not docked changes size when it follows the
        // launcher, and asks at once: that answer is no wish to be docked,
        // and the launcher keeps the front.
        if (!DesignerDocked && m_undockedPlacement.isValid() && m_undockedPlacement.elapsed() < EchoWindowMs)
            break;
        DesignerDocked = true;
        DockDesigner(0);
        break;
    case WM_DOCK_LAYOUT:
        showMaximized();
        DesignerDocked = true;
        DockDesigner(0);
        break;
    default:
        break;
    }
}

void TLauncherWindow::FollowLauncher()
{
    // The launcher moved, changed size or state: the designer follows, even
    // when it is not docked (the launcher then takes the focus).
    if (!m_closing && DesignerWindow().IsValid())
        DockDesigner(0);
}

void TLauncherWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_followTimer.start();
}

void TLauncherWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The icons of minimized tool windows stay along the bottom edge.
    ArrangeMinimizedMdi(*MdiClient);
    m_followTimer.start();
}

void TLauncherWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_followTimer.start();
    // A maximized tool window would add its own caption to the title ("...
    // - [Morvell! warp]"): other programs find the launcher by its caption,
    // which never changes.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != QLatin1String(LauncherWindowCaption))
        setWindowTitle(QLatin1String(LauncherWindowCaption));
}

bool TLauncherWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_startupDone)
        QMetaObject::invokeMethod(this, &TLauncherWindow::RunStartupSteps, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void TLauncherWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A desktop without a window manager never activates the window: the
    // start-up steps then run shortly after the first showing.
    if (!m_startupDone)
        m_startupFallback.start();
}

void TLauncherWindow::RunStartupSteps()
{
    // Once only: closing the hint activates the launcher again.
    if (m_startupDone || m_closing)
        return;
    m_startupDone = true;
    m_startupFallback.stop();
    if (m_arguments.isEmpty())
        ShowHintOfTheDay(false);
    else
        WakeUp(2);
}

void TLauncherWindow::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    m_followTimer.stop();
    m_startupFallback.stop();
    // The designer closes as by its own close box and may first ask about an
    // unsaved show: the launcher waits for that answer as long as the
    // designer runs, and stays when the designer stays, so the designer is
    // never left alone at its docked place.
    const WindowHandle designer = DesignerWindow();
    if (designer.IsValid()
        && SendMessage(designer, WM_CLOSE, 0, 0, std::numeric_limits<int>::max()) == CloseRefused) {
        m_closing = false;
        event->ignore();
        return;
    }
    FreeToolWindows();
    event->accept();
    emit Closed();
}
