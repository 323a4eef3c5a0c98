// The launcher as the tool host of its tool windows, its Layout menu, and the
// Help items that open windows of their own.
#include "launcherform.h"

#include "dialogs.h"
#include "help.h"
#include "mdisupport.h"
#include "morvelldialogs.h"
#include "textviewer.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

TToolForm* TLauncherWindow::OpenTool(ToolKind tool)
{
    if (m_closing)
        return nullptr;
    QPointer<TMinimizingSubWindow>& window = m_windows[tool];
    if (!window) {
        const ToolFactory make = m_tools.Factory(tool);
        TToolForm* form = make ? make(*this) : nullptr;
        if (!form)
            return nullptr;
        window = new TMinimizingSubWindow(form);
        window->setObjectName(form->objectName() + QStringLiteral("Window"));
        window->setWindowIcon(form->windowIcon());
        MdiClient->addSubWindow(window);
        if (QMenuBar* menus = ContentMenuBar(window))
            menus->setVisible(false);
    }
    window->showNormal();
    MdiClient->setActiveSubWindow(window);
    window->widget()->setFocus();
    auto* form = static_cast<TToolForm*>(window->widget());
    // Help names the window just brought in front, also where the launcher
    // is not the active window yet (a dialog had the focus) and the area
    // reports the activation only later.
    form->BroughtToFront();
    return form;
}

TToolForm* TLauncherWindow::FindTool(ToolKind tool) const
{
    const TMinimizingSubWindow* window = SubWindowOf(tool);
    return window ? static_cast<TToolForm*>(window->widget()) : nullptr;
}

TMinimizingSubWindow* TLauncherWindow::SubWindowOf(ToolKind tool) const
{
    const auto found = m_windows.find(tool);
    return found == m_windows.end() ? nullptr : found->second.data();
}

QRect TLauncherWindow::LauncherFrame() const
{
    return frameGeometry();
}

QRect TLauncherWindow::LauncherClient() const
{
    const QWidget* client = centralWidget();
    return { client->mapToGlobal(QPoint(0, 0)), client->size() };
}

int TLauncherWindow::TaskPanelWidth() const
{
    return PanLaunch->width();
}

void TLauncherWindow::SetSubstitute(int tag, const QString& caption)
{
    Substitute->setData(tag);
    Substitute->setText(caption);
    Substitute->setVisible(true);
}

void TLauncherWindow::SubstituteClick()
{
    // The Tags of Substitute number the tools in an order of their own.
    static const ToolKind byTag[] = { ToolKind::Album, ToolKind::Thumbs, ToolKind::Capture, ToolKind::Card,
        ToolKind::Stitch, ToolKind::Warp };
    const int tag = Substitute->data().toInt();
    if (tag < 1 || tag > 6)
        return;
    if (TToolForm* form = FindTool(byTag[tag - 1]))
        form->HelpCommand();
}

void TLauncherWindow::UploadProject(const QString& projectFile)
{
    if (!m_tools.Upload) {
        MessageBox(QStringLiteral("The FTP upload is not part of this version of Morvell!."), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_tools.Upload(*this, projectFile);
}

void TLauncherWindow::PreviewPage(const QString& address)
{
    ShowBrowserOn(address, LauncherAlbumBrowserCopy(QFileInfo(address).absolutePath()));
}

void TLauncherWindow::RestoreToolWindows()
{
    for (const auto& [tool, window] : m_windows) {
        if (window)
            window->showNormal();
    }
}

void TLauncherWindow::RestoreToolWindowsKeepingActive()
{
    // Bringing a minimized window back may make it the active one; the
    // window the user had in front stays so.
    QMdiSubWindow* active = MdiClient->activeSubWindow();
    RestoreToolWindows();
    if (active && MdiClient->activeSubWindow() != active)
        MdiClient->setActiveSubWindow(active);
}

void TLauncherWindow::Cascade2Click()
{
    RestoreToolWindowsKeepingActive();
    CascadeMdi(*MdiClient);
}

void TLauncherWindow::Horizontally1Click()
{
    RestoreToolWindowsKeepingActive();
    TileMdiHorizontally(*MdiClient);
}

void TLauncherWindow::Vertically1Click()
{
    RestoreToolWindowsKeepingActive();
    TileMdiVertically(*MdiClient);
}

void TLauncherWindow::FreeToolWindows()
{
    // Each tool stops its work first (a scan, an upload) and goes in a fixed
    // order.
    for (ToolKind tool : { ToolKind::Card, ToolKind::Capture, ToolKind::Warp, ToolKind::Stitch, ToolKind::Thumbs,
             ToolKind::Album }) {
        const auto found = m_windows.find(tool);
        if (found == m_windows.end())
            continue;
        QPointer<TMinimizingSubWindow> window = found->second;
        m_windows.erase(found);
        if (!window)
            continue;
        if (auto* form = qobject_cast<TToolForm*>(window->widget()))
            form->StopWork();
        window->AllowClose();
        delete window.data();
    }
}

void TLauncherWindow::ShowHelpTopic(const QString& page)
{
    ShowHelp({ QStringLiteral("morvell.chm"), page });
}

void TLauncherWindow::SpeedForumClick()
{
    ShowHelp({ QStringLiteral("morvell.chm"), ForumPage });
}

void TLauncherWindow::About1Click()
{
    std::unique_ptr<TAboutBox> box = CreateLauncherAboutBox();
    ExecModal(*box);
}

void TLauncherWindow::Stoppress1Click()
{
    TFormView view(this);
    view.Folder = TextFolder;
    view.ViewFile = QStringLiteral("w_stoppress.rtf");
    ExecModal(view);
}

void TLauncherWindow::Readme1Click()
{
    TFormView view(this);
    view.setWindowTitle(QStringLiteral("Readme"));
    view.Folder = TextFolder;
    view.ViewFile = QStringLiteral("readme.txt");
    ExecModal(view);
}
