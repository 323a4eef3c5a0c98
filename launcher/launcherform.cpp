// The launcher window: its components, menus and start-up.
#include "launcherform.h"

#include "backdrop.h"
#include "dialogs.h"
#include "help.h"
#include "icontheme.h"
#include "mdisupport.h"
#include "paths.h"
#include "versionrule.h"
#include "windowbus.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

namespace {
// Tutorial items of Help > Tutorials: name, caption, page.
struct HelpItem {
    const char* Name;
    const char* Caption;
    const char* Page;
};
const HelpItem TutorialItems[] = {
    { "Usingalbum1", "Using &Album", "tutalbum.htm" },
    { "UsingCapture1", "Using &Capture", "tutcapture.htm" },
    { "Creatingaslideshow1", "Creating a &slideshow", "tutcreateshow.htm" },
    { "Viewingaslideshow1", "&Viewing a slideshow", "tutviewshow.htm" },
    { "ThumbnailsandWebpages1", "&Thumbnails and Web pages", "tutthumb.htm" },
    { "Takingscreenshots1", "Taking screen s&hots", "tutscreenshot.htm" },
    { "Creatingpanoramas1", "Creating &panoramas", "tutstitch.htm" },
    { "Printing1", "&Printing", "tutprint.htm" },
};

QAction* NamedAction(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}
} // namespace

TLauncherWindow::TLauncherWindow(const ToolSet& tools, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_tools(tools)
    , m_arguments(arguments)
{
    setObjectName(QStringLiteral("Form1"));
    // The designer finds the launcher by this caption; it never changes.
    setWindowTitle(QLatin1String(LauncherWindowCaption));
    resize(800, 566);
    TaskPrograms[0] = QStringLiteral("kestrum.exe");
    TaskPrograms[4] = QStringLiteral("Snapgrab.exe");
    ForumPage = QStringLiteral("gethelp.htm");
    TextFolder = ProgramFolder();
    BuildComponents();

    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(60);
    connect(&m_followTimer, &QTimer::timeout, this, &TLauncherWindow::FollowLauncher);
    m_startupFallback.setSingleShot(true);
    m_startupFallback.setInterval(400);
    connect(&m_startupFallback, &QTimer::timeout, this, &TLauncherWindow::RunStartupSteps);

    // On the bus under its caption alone, whatever the title shows.
    WindowBus::Attach(this, QLatin1String(LauncherWindowCaption));
    SetApplicationMessageHook([this](const WindowMessage& message) { AppMessage(message); });
    FormCreate();
}

TLauncherWindow::~TLauncherWindow()
{
    SetApplicationMessageHook({});
    FreeToolWindows();
}

void TLauncherWindow::BuildComponents()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTaskPanel();
    layout->addWidget(PanLaunch);
    MdiClient = new QMdiArea(client);
    MdiClient->setObjectName(QStringLiteral("MdiClient"));
    MdiClient->setBackground(palette().base());
    KeepKeyboardInActiveSubWindow(*MdiClient);
    layout->addWidget(MdiClient, 1);
    setCentralWidget(client);
    BuildMenus();
    m_menuMerge = new TMdiMenuMerge(MdiClient, menuBar(), Appearance1->menuAction());
}

QToolButton* TLauncherWindow::TaskButton(
    const char* name, int tag, int top, const QString& hint, const char* icon, QStyle::StandardPixmap fallback)
{
    auto* button = new QToolButton(Backdrop1);
    button->setObjectName(QLatin1String(name));
    button->setProperty("Tag", tag);
    button->setAutoRaise(true);
    button->setGeometry(16, top, 31, 30);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setIcon(ThemeIcon(QLatin1String(icon), this, fallback));
    button->setFocusPolicy(Qt::NoFocus);
    if (tag >= 0)
        connect(button, &QToolButton::clicked, this, [this, tag] { WakeUp(tag); });
    return button;
}

void TLauncherWindow::BuildTaskPanel()
{
    PanLaunch = new QWidget(this);
    PanLaunch->setObjectName(QStringLiteral("PanLaunch"));
    PanLaunch->setFixedWidth(65);
    auto* panelLayout = new QHBoxLayout(PanLaunch);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Backdrop1 = new TBackdrop(PanLaunch);
    Backdrop1->setObjectName(QStringLiteral("Backdrop1"));
    panelLayout->addWidget(Backdrop1);

    SpeedAlbum = TaskButton("SpeedAlbum", 1, 8, QStringLiteral("View or create album"), "image-x-generic", QStyle::SP_DirIcon);
    SpeedCapture = TaskButton(
        "SpeedCapture", 2, 48, QStringLiteral("Acquire images from scanner, camera etc."), "scanner", QStyle::SP_DriveFDIcon);
    SpeedCreateShow
        = TaskButton("SpeedCreateShow", 0, 96, QStringLiteral("Create or open show"), "x-office-presentation", QStyle::SP_MediaPlay);
    SpeedCard = TaskButton("SpeedCard", 3, 136, QStringLiteral("Create a greetings card"), "printer", QStyle::SP_FileDialogDetailedView);
    SpeedThumb = TaskButton("SpeedThumb", 5, 176, QStringLiteral("Create thumbnail images"), "applications-graphics", QStyle::SP_FileDialogContentsView);
    SpeedShot = TaskButton("SpeedShot", 4, 216, QStringLiteral("Take a screen shot"), "camera-photo", QStyle::SP_ComputerIcon);
    SpeedStitch = TaskButton("SpeedStitch", 6, 264, QStringLiteral("Stitch pictures together"), "morvell-stitch", QStyle::SP_ArrowRight);
    SpeedWarp = TaskButton("SpeedWarp", 7, 304, QStringLiteral("Warp a picture"), "object-rotate-right", QStyle::SP_BrowserReload);
    SpeedForum = TaskButton("SpeedForum", -1, 352, QStringLiteral("Visit on line forum"), "internet-web-browser", QStyle::SP_DriveNetIcon);
    connect(SpeedForum, &QToolButton::clicked, this, &TLauncherWindow::SpeedForumClick);

    // A tool that this program does not carry keeps its button, disabled.
    const std::pair<QToolButton*, ToolKind> tools[] = { { SpeedAlbum, ToolKind::Album },
        { SpeedCapture, ToolKind::Capture }, { SpeedCard, ToolKind::Card }, { SpeedThumb, ToolKind::Thumbs },
        { SpeedStitch, ToolKind::Stitch }, { SpeedWarp, ToolKind::Warp } };
    for (const auto& [button, tool] : tools)
        button->setEnabled(m_tools.Factory(tool) != nullptr);
}

void TLauncherWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    Appearance1 = bar->addMenu(QStringLiteral("&Layout"));
    Appearance1->setObjectName(QStringLiteral("Appearance1"));
    Cascade2 = NamedAction(Appearance1, "Cascade2", QStringLiteral("&Cascade"));
    Cascade2->setIcon(ThemeIcon(QStringLiteral("window-new"), this, QStyle::SP_TitleBarNormalButton));
    connect(Cascade2, &QAction::triggered, this, &TLauncherWindow::Cascade2Click);
    Tile1 = Appearance1->addMenu(QStringLiteral("&Tile"));
    Tile1->setObjectName(QStringLiteral("Tile1"));
    Horizontally1 = NamedAction(Tile1, "Horizontally1", QStringLiteral("&Horizontally"));
    connect(Horizontally1, &QAction::triggered, this, &TLauncherWindow::Horizontally1Click);
    Vertically1 = NamedAction(Tile1, "Vertically1", QStringLiteral("&Vertically"));
    connect(Vertically1, &QAction::triggered, this, &TLauncherWindow::Vertically1Click);

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = NamedAction(Help1, "About1", QStringLiteral("&About"));
    About1->setIcon(ThemeIcon(QStringLiteral("help-about"), this, QStyle::SP_MessageBoxInformation));
    connect(About1, &QAction::triggered, this, &TLauncherWindow::About1Click);
    Contents1 = NamedAction(Help1, "Contents1", QStringLiteral("&Contents"));
    Contents1->setIcon(ThemeIcon(QStringLiteral("help-contents"), this, QStyle::SP_DialogHelpButton));
    connect(Contents1, &QAction::triggered, this, [this] { ShowHelpTopic(QStringLiteral("morvell.htm")); });
    Hint1 = NamedAction(Help1, "Hint1", QStringLiteral("&Hint"));
    Hint1->setIcon(ThemeIcon(QStringLiteral("dialog-information"), this, QStyle::SP_MessageBoxInformation));
    connect(Hint1, &QAction::triggered, this, [this] { ShowHintOfTheDay(true); });
    Substitute = NamedAction(Help1, "Substitute", QString());
    Substitute->setVisible(false);
    Substitute->setData(0);
    connect(Substitute, &QAction::triggered, this, &TLauncherWindow::SubstituteClick);
    Help1->addSeparator();
    Tutorials1 = Help1->addMenu(QStringLiteral("&Tutorials"));
    Tutorials1->setObjectName(QStringLiteral("Tutorials1"));
    for (const HelpItem& item : TutorialItems) {
        QAction* action = NamedAction(Tutorials1, item.Name, QLatin1String(item.Caption));
        const QString page = QLatin1String(item.Page);
        connect(action, &QAction::triggered, this, [this, page] { ShowHelpTopic(page); });
    }
    Tutorials1->findChild<QAction*>(QStringLiteral("ThumbnailsandWebpages1"))
        ->setStatusTip(QStringLiteral("Creating thumbnails and web pages"));
    Help1->addSeparator();
    Visitonlineforum1 = NamedAction(Help1, "Visitonlineforum1", QStringLiteral("&Visit on line forum"));
    Visitonlineforum1->setIcon(ThemeIcon(QStringLiteral("internet-web-browser"), this, QStyle::SP_DriveNetIcon));
    connect(Visitonlineforum1, &QAction::triggered, this, &TLauncherWindow::SpeedForumClick);
    Help1->addSeparator();
    Stoppress1 = NamedAction(Help1, "Stoppress1", QStringLiteral("&Stop press"));
    Stoppress1->setIcon(ThemeIcon(QStringLiteral("text-x-generic"), this, QStyle::SP_FileIcon));
    connect(Stoppress1, &QAction::triggered, this, &TLauncherWindow::Stoppress1Click);
    Readme1 = NamedAction(Help1, "Readme1", QStringLiteral("Readme"));
    Readme1->setIcon(ThemeIcon(QStringLiteral("text-x-generic"), this, QStyle::SP_FileIcon));
    connect(Readme1, &QAction::triggered, this, &TLauncherWindow::Readme1Click);

    File1 = bar->addAction(QStringLiteral("E&xit"));
    File1->setObjectName(QStringLiteral("File1"));
    connect(File1, &QAction::triggered, this, &QWidget::close);
}

void TLauncherWindow::FormCreate()
{
    // Only what would leave the launcher half usable is told; a sound
    // install starts without a box.
    const QString toolkit = ToolkitVersionNotice(QString::fromLatin1(qVersion()));
    if (!toolkit.isEmpty())
        ShowMessage(toolkit);
    if (FindHelpTopic(QStringLiteral("morvell.chm"), QStringLiteral("morvell.htm")).isEmpty())
        ShowMessage(MissingHelpNotice());
}
