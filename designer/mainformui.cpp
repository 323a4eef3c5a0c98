// The main window's components: actions, menus, tool bar and status panel.
#include "gauge.h"
#include "icontheme.h"
#include "mainform.h"
#include "mcdburner.h"
#include "shelldialogs.h"
#include "ttimer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fixed height of the tool bar; the tool buttons inside use 20 by 20 icons.
constexpr int ToolBarHeight = 29;
// Used both for the whole status panel and for the status bar inside it, so neither can grow
// taller than the row.
constexpr int StatusPanelHeight = 20;
// Starting width of the status bar in the status splitter; the gauge beside it is given the rest
// of the row.
constexpr int StatusTextWidth = 240;
// Given to both the save and the open dialog, so both offer the same file type.
constexpr char ShowFileFilter[] = "Slide show files (*.ssh)|*.ssh";

// Sets the hint as both tool tip and status tip, so hovering a menu entry or a tool button shows
// the same text. The action's QObject parent is the owner, which deletes it. An empty QKeySequence
// leaves the action with no shortcut.
QAction* MakeAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
    const QKeySequence& shortcut, bool enabled)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    action->setEnabled(enabled);
    // Shortcuts work from anywhere in the window, also while the tool bar and
    // the menus are disabled.
    owner->addAction(action);
    return action;
}
} // namespace

// The actions must exist before the menus and the tool bar, because both only place the same
// QAction objects. Sharing them means enabling or hiding one action changes its menu entry and its
// tool button together.
void TDesignerWindow::BuildComponents()
{
    BuildActions();
    BuildMenus();
    BuildToolBar();

    // Stacks the MDI area above the status panel with no margins or gaps. The MDI area has stretch
    // 1, so it takes all spare height, while the panel keeps its fixed height.
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    MdiClient = new QMdiArea(client);
    MdiClient->setObjectName(QStringLiteral("MdiClient"));
    MdiClient->setFrameShape(QFrame::NoFrame);
    column->addWidget(MdiClient, 1);
    BuildStatusPanel();
    // BuildStatusPanel creates Panel1 without a parent. It is placed in the client widget here,
    // before the layout takes it.
    Panel1->setParent(client);
    column->addWidget(Panel1);
    setCentralWidget(client);

    // Two folder browsers: only FB2 may create new folders.
    FB1 = new TPTFolderBrowseDlg(this);
    FB1->setObjectName(QStringLiteral("FB1"));
    FB2 = new TPTFolderBrowseDlg(this);
    FB2->setObjectName(QStringLiteral("FB2"));
    FB2->CreateFolders = true;
    // The save and open dialogs share the default extension and the filter, so a show saved here
    // is listed when opening.
    SaveDialog1 = new TPTSaveDlg(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->DefaultExt = QStringLiteral("ssh");
    SaveDialog1->Filter = QLatin1String(ShowFileFilter);
    OpenDialog1 = new TPTOpenDlg(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->DefaultExt = QStringLiteral("ssh");
    OpenDialog1->Filter = QLatin1String(ShowFileFilter);
    // The timer starts disabled with a 500 ms interval. Timer1Timer runs on each tick only after
    // other code enables it. The lambda captures this, which is safe only because the window owns
    // the timer.
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);
    Timer1->SetInterval(500);
    Timer1->SetOnTimer([this] { Timer1Timer(); });
    // The burner is configured last and is not used by anything built above.
    BuildBurner();
}

void TDesignerWindow::BuildBurner()
{
    // Burner settings fixed at build time, including the volume and identity texts. WriteDone is
    // the only burner signal handled, and it goes to Burner1WriteDone.
    Burner1 = new TMCDBurner(this);
    Burner1->setObjectName(QStringLiteral("Burner1"));
    Burner1->UnderrunProtection = true;
    Burner1->WriteSpeed = 0;
    Burner1->FinalizeDisc = false;
    Burner1->TestWrite = false;
    Burner1->PerformOPC = false;
    Burner1->CacheSize = 2097152;
    Burner1->IdVolume = QStringLiteral("Morvell");
    Burner1->IdSystem = QStringLiteral("Burned with Morvell");
    Burner1->IdPublisher = QStringLiteral("MorvellSoft");
    Burner1->IdPreparer = QStringLiteral("Prepared by Morvell");
    connect(Burner1, &TMCDBurner::WriteDone, this, &TDesignerWindow::Burner1WriteDone);
}

void TDesignerWindow::BuildActions()
{
    using K = QKeySequence;
    // Only New, Open and Help start enabled; every other action starts disabled.
    ActNew = MakeAction(this, "ActNew", "Create new show", "Create new show", K(Qt::CTRL | Qt::Key_N), true);
    ActOpen = MakeAction(this, "ActOpen", "Open existing show", "Open existing show", K(Qt::CTRL | Qt::Key_O), true);
    ActSave = MakeAction(this, "ActSave", "Save show", "Save show", K(Qt::CTRL | Qt::Key_S), false);
    ActExport = MakeAction(this, "ActExport", "&Build show", "Build show", K(Qt::CTRL | Qt::Key_B), false);
    ActView = MakeAction(this, "ActView", "View current show", "View current show", K(Qt::CTRL | Qt::Key_V), false);
    // ActView is hidden, and BuildToolBar hides its tool button to match. It still appears in the
    // Show menu's action list.
    ActView->setVisible(false);
    ActTest = MakeAction(this, "ActTest", "Try auto show", "Try auto show", K(Qt::CTRL | Qt::Key_T), false);
    ActScreen = MakeAction(
        this, "ActScreen", "Set as screen saver", "Set as screen saver", K(Qt::CTRL | Qt::ALT | Qt::Key_S), false);
    ActChangeFolder = MakeAction(this, "ActChangeFolder", "&Change folder", "Change source folder", K(), false);
    ActExportTest
        = MakeAction(this, "ActExportTest", "Generate and &test", "Generate and test", K(Qt::CTRL | Qt::Key_G), false);
    ActHelp = MakeAction(this, "ActHelp", "&Help", "Help", K(), true);
    ActCDExecute = MakeAction(this, "ActCDExecute", "&Create  CD", "Create CD", K(), false);

    // Every action's triggered signal goes to its handler on the window. The checked flag that
    // triggered carries is dropped, since the handlers take no arguments.
    connect(ActNew, &QAction::triggered, this, &TDesignerWindow::ActNewExecute);
    connect(ActOpen, &QAction::triggered, this, &TDesignerWindow::ActOpenExecute);
    connect(ActSave, &QAction::triggered, this, &TDesignerWindow::ActSaveExecute);
    connect(ActExport, &QAction::triggered, this, &TDesignerWindow::ActExportExecute);
    connect(ActView, &QAction::triggered, this, &TDesignerWindow::ActViewExecute);
    connect(ActTest, &QAction::triggered, this, &TDesignerWindow::ActTestExecute);
    connect(ActScreen, &QAction::triggered, this, &TDesignerWindow::ActScreenExecute);
    connect(ActChangeFolder, &QAction::triggered, this, &TDesignerWindow::ActChangeFolderExecute);
    connect(ActExportTest, &QAction::triggered, this, &TDesignerWindow::ActExportTestExecute);
    connect(ActHelp, &QAction::triggered, this, &TDesignerWindow::ActHelpExecute);
    connect(ActCDExecute, &QAction::triggered, this, &TDesignerWindow::ActCDExecuteExecute);
}

void TDesignerWindow::BuildMenus()
{
    // The window owns the menu bar. Each menu reuses the shared actions except for Exit1,
    // Preferences1 and About1, which are plain entries with their own handlers.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->addActions({ ActNew, ActOpen, ActSave, ActExport, ActExportTest });
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("E&xit"), this, &TDesignerWindow::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));

    Show1 = MainMenu1->addMenu(QStringLiteral("&Show"));
    Show1->setObjectName(QStringLiteral("Show1"));
    Show1->addActions({ ActView, ActTest });

    Options1 = MainMenu1->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    // Shares ToolFavClick with the ToolFav button, so both open the same preferences dialog.
    Preferences1 = Options1->addAction(QStringLiteral("&Preferences"), this, &TDesignerWindow::ToolFavClick);
    Preferences1->setObjectName(QStringLiteral("Preferences1"));
    Preferences1->setToolTip(QStringLiteral("Update preferences"));
    Preferences1->setStatusTip(QStringLiteral("Update preferences"));
    Options1->addAction(ActChangeFolder);

    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->addAction(ActHelp);
    // Shares ToolInfoClick with the ToolInfo button.
    About1 = Help1->addAction(QStringLiteral("&About"), this, &TDesignerWindow::ToolInfoClick);
    About1->setObjectName(QStringLiteral("About1"));
}

void TDesignerWindow::BuildToolBar()
{
    // The bar cannot be moved, floated or right-clicked. That keeps it fixed at the top with its
    // fixed height.
    ToolCreate = new QToolBar(this);
    ToolCreate->setObjectName(QStringLiteral("ToolCreate"));
    ToolCreate->setMovable(false);
    ToolCreate->setFloatable(false);
    ToolCreate->setFixedHeight(ToolBarHeight);
    ToolCreate->setIconSize(QSize(20, 20));
    ToolCreate->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolCreate);

    // With an action, the icon is set on the action, so its menu entry gets it too. The button
    // then takes its text, tip, enabled state and trigger from that action. Without an action, the
    // button carries its own icon and tip, and the caller connects its clicked signal.
    const auto button = [this](const char* name, const char* icon, QAction* action, const QString& hint) {
        auto* tool = new QToolButton(ToolCreate);
        tool->setObjectName(QLatin1String(name));
        tool->setAutoRaise(true);
        if (action) {
            action->setIcon(ThemeIcon(QLatin1String(icon)));
            tool->setDefaultAction(action);
        } else {
            tool->setIcon(ThemeIcon(QLatin1String(icon)));
            tool->setToolTip(hint);
        }
        // QToolBar controls an added widget's visibility through the returned action, not through
        // the widget itself. That is why visibility is copied onto placed rather than onto tool.
        QAction* placed = ToolCreate->addWidget(tool);
        // A hidden action hides its button too.
        if (action)
            connect(action, &QAction::changed, placed, [placed, action] { placed->setVisible(action->isVisible()); });
        // changed fires only on later changes, so the current state is copied once here. ActView
        // is already hidden at this point, so ToolView starts hidden.
        if (action)
            placed->setVisible(action->isVisible());
        return tool;
    };
    // The order of these calls is the left-to-right order of the buttons and separators.
    ToolFav = button("ToolFav", "preferences-system", nullptr, QStringLiteral("Preferences"));
    ToolCreate->addSeparator();
    ToolNew = button("ToolNew", "document-new", ActNew, {});
    ToolOpen = button("ToolOpen", "document-open", ActOpen, {});
    ToolSave = button("ToolSave", "document-save", ActSave, {});
    ToolExport = button("ToolExport", "package-x-generic", ActExport, {});
    ToolSaver = button("ToolSaver", "preferences-desktop-screensaver", ActScreen, {});
    ToolCreate->addSeparator();
    ToolView = button("ToolView", "x-office-presentation", ActView, {});
    ToolTest = button("ToolTest", "media-playback-start", ActTest, {});
    ToolExportTest = button("ToolExportTest", "media-seek-forward", ActExportTest, {});
    ToolCD = button("ToolCD", "media-optical-burn", ActCDExecute, {});
    ToolCreate->addSeparator();
    ToolWizard = button("ToolWizard", "start-here", nullptr, QStringLiteral("Show wizard"));
    ToolCreate->addSeparator();
    ToolChangeFolder = button("ToolChangeFolder", "folder-open", ActChangeFolder, {});
    ToolCreate->addSeparator();
    ToolInfo = button("ToolInfo", "help-about", nullptr, QStringLiteral("About"));
    ToolHelp = button("ToolHelp", "help-browser", ActHelp, {});
    ToolExit = button("ToolExit", "application-exit", nullptr, QStringLiteral("Exit program"));

    // These four buttons have no action, so their clicks are wired here. Preferences and About
    // share handlers with the menu entries.
    connect(ToolFav, &QToolButton::clicked, this, &TDesignerWindow::ToolFavClick);
    connect(ToolWizard, &QToolButton::clicked, this, &TDesignerWindow::ToolWizardClick);
    connect(ToolInfo, &QToolButton::clicked, this, &TDesignerWindow::ToolInfoClick);
    connect(ToolExit, &QToolButton::clicked, this, &TDesignerWindow::ToolExitClick);
}

void TDesignerWindow::BuildStatusPanel()
{
    // Created without a parent; BuildComponents must reparent it into the central widget.
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(StatusPanelHeight);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, Panel1);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // Neither the status bar nor the gauge can be collapsed to zero width by dragging the handle.
    splitter->setChildrenCollapsible(false);
    row->addWidget(splitter);

    SB1 = new QStatusBar(splitter);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->setSizeGripEnabled(false);
    SB1->setFixedHeight(StatusPanelHeight);
    // The gauge starts hidden. While it is hidden, the status bar fills the whole row.
    CG1 = new TCGauge(splitter);
    CG1->setObjectName(QStringLiteral("CG1"));
    CG1->SetForeColor(Qt::green);
    CG1->SetBackColor(Qt::red);
    CG1->hide();
    splitter->addWidget(SB1);
    splitter->addWidget(CG1);
    // On resize, only the gauge takes extra width; the status bar keeps its size.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    SB1->resize(StatusTextWidth, StatusPanelHeight);
    // setSizes shares the width in proportion to these values. With 240 against 10000, almost all
    // of it goes to the gauge, and the minimum sizes still apply.
    splitter->setSizes({ StatusTextWidth, 10000 });
}
