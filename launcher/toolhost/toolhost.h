#pragma once
// What the launcher gives its tool windows, and what every tool window gives
// the launcher. Tool windows never include one another: a picture goes from
// one tool to another through the host, which makes the receiving window on
// first use and keeps it until the launcher closes.
#include <QAction>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>

// The tools, numbered by the Tag of their task button.
enum class ToolKind { Album = 1, Capture = 2, Card = 3, Thumbs = 5, Stitch = 6, Warp = 7 };

// A tool window of the launcher: a main window (tool bar, menus, status bar)
// shown as an MDI child. Its menu bar is merged into the launcher's while it
// is active; its Exit command only minimizes it.
class TToolForm : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    ~TToolForm() override;

    // The window's Help command, run by the launcher's Help > Substitute item.
    virtual void HelpCommand() = 0;

    // Picture hand-overs. A tool that takes none keeps these defaults, which
    // refuse. Paths are real file names (never lower-cased).
    virtual bool LoadPicture(const QString& file);                // warp, card
    virtual bool OpenPicture(const QString& file);                // thumbnails
    virtual bool OpenAlbumPictures(const QStringList& files);     // thumbnails

    // The launcher has brought the window in front (its task button, a
    // hand-over): it runs what an activation runs, whatever the area or the
    // window system report later.
    void BroughtToFront() { ToolActivated(); }

    // Called before the launcher frees the window: stop work in progress
    // (a scan, an upload) and wait for any worker thread.
    virtual void StopWork();

protected:
    // Runs each time the window becomes the active one: as a top-level
    // window, or as an MDI child through its sub-window.
    virtual void ToolActivated();
    // The Exit command: inside the launcher the window is only minimized;
    // on its own it closes.
    void ExitTool();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_subWindowHooked = false;
};

// A named action of a tool window with its hint and, when given, its
// freedesktop icon.
QAction* MakeToolAction(QObject* owner, const char* name, const QString& caption, const QString& hint,
    const char* iconName = nullptr);

class ToolHost {
public:
    virtual ~ToolHost() = default;

    // The tool's window, made on first use and kept, put back to its normal
    // state, shown and focused. Null when this launcher has no such tool.
    virtual TToolForm* OpenTool(ToolKind tool) = 0;
    // The tool's window when it exists, else null; makes nothing.
    virtual TToolForm* FindTool(ToolKind tool) const = 0;

    // The launcher's frame (Left, Top, Width, Height in screen coordinates),
    // its client area in screen coordinates, and the task panel's width.
    virtual QRect LauncherFrame() const = 0;
    virtual QRect LauncherClient() const = 0;
    virtual int TaskPanelWidth() const = 0;

    // Sets Help > Substitute (Tag and caption) and shows it; tool windows
    // call it when they are activated.
    virtual void SetSubstitute(int tag, const QString& caption) = 0;

    // The launcher's command-line arguments, without the program.
    virtual QStringList ProgramArguments() const = 0;

    // A show designer that a tool started (its process id) and placed: the
    // launcher maximizes, keeps that designer docked over its client area
    // and places it again whenever it follows the launcher.
    virtual void DesignerStarted(qint64 processId) = 0;

    // Opens the FTP upload window on a web-page project, modally.
    virtual void UploadProject(const QString& projectFile) = 0;
    // Shows a local page of a web album the suite wrote in the launcher's
    // browser window, modally, confined to the page's folder: no scripts,
    // nothing loaded from outside the folder or from the network.
    virtual void PreviewPage(const QString& address) = 0;
};
