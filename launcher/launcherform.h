#pragma once
// The launcher "Morvell! launcher": the task-button column, the MDI client
// that holds the tool windows, the Layout and Help menus, the docking of the
// show designer beside the buttons, and the tool host of the tool windows.
#include "messagebus.h"
#include "toolhost.h"
#include "toolset.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QStringList>
#include <QTimer>
#include <map>

class QAction;
class QMdiArea;
class QMenu;
class QToolButton;
class TBackdrop;
class TMdiMenuMerge;
class TMinimizingSubWindow;

inline constexpr char LauncherWindowCaption[] = "Morvell! launcher";
inline constexpr char DesignerWindowCaption[] = "Create slide show";
inline constexpr char ScreenshotWindowCaption[] = "Screenshot";

class TLauncherWindow : public QMainWindow, public ToolHost {
    Q_OBJECT
public:
    TLauncherWindow(const ToolSet& tools, const QStringList& arguments, QWidget* parent = nullptr);
    ~TLauncherWindow() override;

    // Components.
    QWidget* PanLaunch = nullptr;
    TBackdrop* Backdrop1 = nullptr;
    QToolButton* SpeedAlbum = nullptr;
    QToolButton* SpeedCapture = nullptr;
    QToolButton* SpeedCreateShow = nullptr;
    QToolButton* SpeedCard = nullptr;
    QToolButton* SpeedThumb = nullptr;
    QToolButton* SpeedShot = nullptr;
    QToolButton* SpeedStitch = nullptr;
    QToolButton* SpeedWarp = nullptr;
    QToolButton* SpeedForum = nullptr;
    QMdiArea* MdiClient = nullptr;
    QMenu* Appearance1 = nullptr;
    QAction* Cascade2 = nullptr;
    QMenu* Tile1 = nullptr;
    QAction* Horizontally1 = nullptr;
    QAction* Vertically1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* Hint1 = nullptr;
    QAction* Substitute = nullptr;
    QMenu* Tutorials1 = nullptr;
    QAction* Visitonlineforum1 = nullptr;
    QAction* Stoppress1 = nullptr;
    QAction* Readme1 = nullptr;
    QAction* File1 = nullptr;

    bool DesignerDocked = false;
    // How often the designer asked to be placed, and how often it was.
    int DockRequests = 0;
    int DesignerPlacements = 0;
    // The command lines of the tasks that start programs, by Tag (0 the
    // designer, 4 the screen-capture tool); tests point them elsewhere.
    QString TaskPrograms[8];
    // How long a started program has to open its window.
    int WindowWaitMs = 30000;
    // The help page that "Visit on line forum" opens: where help for the
    // suite is found (the suite has no forum of its own to send people to).
    QString ForumPage;
    // Where "Stop press" and "Readme" read their files: the program
    // folder; tests point it elsewhere.
    QString TextFolder;
    // Set once the start-up steps (hint, or capture with an argument) ran.
    bool StartupDone() const { return m_startupDone; }

    // Handlers.
    void WakeUp(int tag);
    WindowHandle FindTaskWindow(const QString& caption) const;
    void DockDesigner(int index);
    void NotifyDesigner();
    void ShowHelpTopic(const QString& page);
    void RestoreToolWindows();
    void AppMessage(const WindowMessage& message);
    void SubstituteClick();
    void SpeedForumClick();
    void ShowHintOfTheDay(bool force);
    void About1Click();
    void Stoppress1Click();
    void Readme1Click();
    void Cascade2Click();
    void Horizontally1Click();
    void Vertically1Click();

    // The tool windows' sub-windows, null until made.
    TMinimizingSubWindow* SubWindowOf(ToolKind tool) const;
    TMdiMenuMerge* MenuMerge() const { return m_menuMerge; }

    // ToolHost.
    TToolForm* OpenTool(ToolKind tool) override;
    TToolForm* FindTool(ToolKind tool) const override;
    QRect LauncherFrame() const override;
    QRect LauncherClient() const override;
    int TaskPanelWidth() const override;
    void SetSubstitute(int tag, const QString& caption) override;
    QStringList ProgramArguments() const override { return m_arguments; }
    void DesignerStarted(qint64 processId) override;
    void UploadProject(const QString& projectFile) override;
    void PreviewPage(const QString& address) override;

signals:
    // The window has closed; the program ends.
    void Closed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildComponents();
    void BuildTaskPanel();
    void BuildMenus();
    void FormCreate();
    void RunStartupSteps();
    bool StartTaskProgram(int tag, qint64* processId = nullptr);
    WindowHandle DesignerWindow();
    void PlaceDesigner(const WindowHandle& designer, quint32 flags);
    void FollowLauncher();
    void FreeToolWindows();
    void RestoreToolWindowsKeepingActive();
    QToolButton* TaskButton(
        const char* name, int tag, int top, const QString& hint, const char* icon, QStyle::StandardPixmap fallback);

    ToolSet m_tools;
    QStringList m_arguments;
    std::map<ToolKind, QPointer<TMinimizingSubWindow>> m_windows;
    TMdiMenuMerge* m_menuMerge = nullptr;
    QTimer m_followTimer; // coalesces the launcher's moves and resizes
    QTimer m_startupFallback;
    // Since the last placement of a designer that is not docked; its own
    // request right after is the echo of that placement.
    QElapsedTimer m_undockedPlacement;
    static constexpr int EchoWindowMs = 1000;
    // The process of the designer the launcher docks: the one it or the
    // album started last (0: whichever shows the caption).
    qint64 m_designerProcess = 0;
    bool m_startupDone = false;
    bool m_closing = false;
};
