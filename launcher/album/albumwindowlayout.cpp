// The album's components: tool bar and task commands, menus, the grid's
// client area, the status panel, the full view's controls and the cell menu.
#include "albumwindow.h"

#include "choicedialogs.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "pictureactions.h"
#include "printdialog.h"
#include "shelldialogs.h"
#include "statusbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct ActionRow {
    const char* name;
    const char* caption;
    const char* hint;
    const char* icon;
};

QAction* MakeAction(QObject* owner, const ActionRow& row)
{
    auto* action = new QAction(QIcon::fromTheme(QLatin1String(row.icon)), QString::fromUtf8(row.caption), owner);
    action->setObjectName(QLatin1String(row.name));
    action->setToolTip(QString::fromUtf8(row.hint));
    action->setStatusTip(QString::fromUtf8(row.hint));
    return action;
}

// The tool button of an action gets the button's name ("Tool" + the action's role).
void NameToolButton(QToolBar* bar, QAction* action, const QString& name)
{
    if (QWidget* button = bar->widgetForAction(action))
        button->setObjectName(name);
}
} // namespace

void TAlbumWindow::CreateComponents()
{
    CreateTaskActions();
    CreatePictureActions();

    ToolBar1 = new QToolBar(QStringLiteral("Options"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(true);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    static const struct {
        QAction* TAlbumWindow::*action;
        const char* button;
        bool separatorAfter;
    } buttons[] = {
        { &TAlbumWindow::ActViewPics, "ToolViewPics", true },
        { &TAlbumWindow::ActPrevious, "ToolPrevious", false },
        { &TAlbumWindow::ActNext, "ToolNext", true },
        { &TAlbumWindow::ActSearch, "ToolSearch", true },
        { &TAlbumWindow::ActMorvell, "ToolMorvell", false },
        { &TAlbumWindow::ActAlbum, "ToolAlbum", false },
        { &TAlbumWindow::ActSaver, "ToolSaver", false },
        { &TAlbumWindow::ActCard, "ToolCard", false },
        { &TAlbumWindow::ActThumb, "ToolThumb", false },
        { &TAlbumWindow::ActWarp, "ToolWarp", true },
        { &TAlbumWindow::ActSelectAll, "ToolSelectAll", false },
        { &TAlbumWindow::ActInvertSelection, "ToolInvertSelection", false },
        { &TAlbumWindow::ActClearSelections, "ToolClearSelections", false },
        { &TAlbumWindow::ActPrintSelected, "ToolPrintSelected", true },
        { &TAlbumWindow::ActPreferences, "ToolPreferences", false },
        { &TAlbumWindow::ActHelp, "ToolHelp", false },
    };
    for (const auto& b : buttons) {
        ToolBar1->addAction(this->*b.action);
        NameToolButton(ToolBar1, this->*b.action, QLatin1String(b.button));
        if (b.separatorAfter)
            ToolBar1->addSeparator();
    }

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    GridArea = new QWidget(client);
    GridArea->setObjectName(QStringLiteral("GridArea"));
    GridArea->setAutoFillBackground(true);
    GridArea->installEventFilter(this);
    column->addWidget(GridArea, 1);

    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(20);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    SB1 = new TStatusBar(Splitter1);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->SetSimplePanel(true);
    CG1 = new TCGauge(Splitter1);
    CG1->setObjectName(QStringLiteral("CG1"));
    CG1->SetForeColor(QColor(0, 128, 128)); // teal
    CG1->SetBackColor(QColor(128, 0, 0)); // maroon
    Splitter1->addWidget(SB1);
    Splitter1->addWidget(CG1);
    Splitter1->setSizes({ 464, 300 });
    row->addWidget(Splitter1);
    column->addWidget(Panel1);
    setCentralWidget(client);

    CreateFullView();
    CreateCellMenu();
    CreateMenus();

    FB1 = new TPTFolderBrowseDlg(this);
    FB1->setObjectName(QStringLiteral("FB1"));
    FB1->Title = QStringLiteral("Select source picture folder");
    FB2 = new TPTFolderBrowseDlg(this);
    FB2->setObjectName(QStringLiteral("FB2"));
    FB2->Title = QStringLiteral("Select destination folder");
    SaveDialog1 = new TPTSaveDlg(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    FontDialog1 = new TFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    OpenDialog1 = new TPTOpenDlg(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
}

void TAlbumWindow::CreateTaskActions()
{
    static const ActionRow rows[] = {
        { "ActViewPics", "&View pictures", "View pictures", "view-list-icons" },
        { "ActPrevious", "&Previous set", "Show previous set", "go-previous" },
        { "ActNext", "&Next set", "Show next set of pictures", "go-next" },
        { "ActSearch", "&Search", "Search for pictures", "system-search" },
        { "ActMorvell", "Send to &Morvell! show", "Send all selected  to Morvell! show", "media-playback-start" },
        { "ActAlbum", "Create new &album", "Create new album", "folder-new" },
        { "ActSaver", "&Set selected as screen saver", "Use selected pictures as screen saver",
            "preferences-desktop-screensaver" },
        { "ActCard", "Create &card", "Create card from selected picture", "x-office-document" },
        { "ActThumb", "&Thumbnail", "Thumbnail", "insert-image" },
        { "ActWarp", "&Warp", "Warp", "object-flip-horizontal" },
        { "ActSelectAll", "Select &all", "Select all pictures", "edit-select-all" },
        { "ActInvertSelection", "&Invert selection", "Invert selection", "edit-select-invert" },
        { "ActClearSelections", "&Clear all selections", "Clear all selections", "edit-clear" },
        { "ActPrintSelected", "&Print selected pictures", "Print selected pictures", "document-print" },
        { "ActPreferences", "&Preferences", "Preferences", "preferences-system" },
        { "ActHelp", "&Contents", "Help", "help-contents" },
    };
    QAction** targets[] = { &ActViewPics, &ActPrevious, &ActNext, &ActSearch, &ActMorvell, &ActAlbum, &ActSaver,
        &ActCard, &ActThumb, &ActWarp, &ActSelectAll, &ActInvertSelection, &ActClearSelections, &ActPrintSelected,
        &ActPreferences, &ActHelp };
    for (size_t i = 0; i < std::size(rows); ++i) {
        *targets[i] = MakeAction(this, rows[i]);
        ActTask.append(*targets[i]);
    }
    ActPrevious->setEnabled(false);
    ActNext->setEnabled(false);
    ActSearch->setEnabled(false);
    ActSearch->setVisible(false);

    connect(ActViewPics, &QAction::triggered, this, &TAlbumWindow::ActViewPicsExecute);
    connect(ActPrevious, &QAction::triggered, this, &TAlbumWindow::ActPreviousExecute);
    connect(ActNext, &QAction::triggered, this, &TAlbumWindow::ActNextExecute);
    connect(ActSearch, &QAction::triggered, this, &TAlbumWindow::ActSearchExecute);
    connect(ActMorvell, &QAction::triggered, this, &TAlbumWindow::ActMorvellExecute);
    connect(ActAlbum, &QAction::triggered, this, &TAlbumWindow::ActAlbumExecute);
    connect(ActSaver, &QAction::triggered, this, &TAlbumWindow::ActSaverExecute);
    connect(ActCard, &QAction::triggered, this, &TAlbumWindow::ActCardExecute);
    connect(ActThumb, &QAction::triggered, this, &TAlbumWindow::ActThumbExecute);
    connect(ActWarp, &QAction::triggered, this, &TAlbumWindow::ActWarpExecute);
    connect(ActSelectAll, &QAction::triggered, this, &TAlbumWindow::ActSelectAllExecute);
    connect(ActInvertSelection, &QAction::triggered, this, &TAlbumWindow::ActInvertSelectionExecute);
    connect(ActClearSelections, &QAction::triggered, this, &TAlbumWindow::ActClearSelectionsExecute);
    connect(ActPrintSelected, &QAction::triggered, this, &TAlbumWindow::ActPrintSelectedExecute);
    connect(ActPreferences, &QAction::triggered, this, &TAlbumWindow::ActPreferencesExecute);
    connect(ActHelp, &QAction::triggered, this, &TAlbumWindow::ActHelpExecute);
}

void TAlbumWindow::CreatePictureActions()
{
    for (const char* name : { "ActSave", "ActPrint", "ActFitWindow", "ActFitHeight", "ActFitWidth", "ActOriginalSize",
             "ActScale", "ActRot90", "ActRot180", "ActRotate270", "ActRotArb", "ActFlipHorz", "ActFlipVert",
             "ActDarken", "ActBrighten", "ActDecContrast", "ActIncContrast", "ActMagic", "ActCrop", "ActWallpaper",
             "ActClose", "ActBlackAndWhite", "ActEmboss", "ActSharpen", "ActSmooth", "ActNegative", "ActSepia1",
             "ActSepia2", "ActBrightness", "ActContrast", "ActTint" }) {
        QAction* action = qstrcmp(name, "ActClose") == 0 ? MakeAction(this, { name, "Close", "Close", "window-close" })
                                                         : MakePictureAction(this, name);
        connect(action, &QAction::triggered, this, [this, name] { PictureCommand(QLatin1String(name)); });
        action->setEnabled(false); // until a picture opens in the full view
        ActionList1.append(action);
    }
    // The full view crops with the crop icon, not the scissors.
    findChild<QAction*>(QStringLiteral("ActCrop"), Qt::FindDirectChildrenOnly)
        ->setIcon(QIcon::fromTheme(QStringLiteral("transform-crop")));
    ActWallpaper = findChild<QAction*>(QStringLiteral("ActWallpaper"), Qt::FindDirectChildrenOnly);
}

void TAlbumWindow::CreateFullView()
{
    PanIS1 = new QFrame(GridArea);
    PanIS1->setObjectName(QStringLiteral("PanIS1"));
    PanIS1->setAutoFillBackground(true);
    PanIS1->hide();
    TBIO = new QToolBar(QStringLiteral("Image operations"), PanIS1);
    TBIO->setObjectName(QStringLiteral("TBIO"));
    static const struct {
        const char* button;
        const char* action;
        bool separatorAfter;
    } buttons[] = {
        { "ToolSave", "ActSave", false },
        { "ToolPrint", "ActPrint", true },
        { "ToolWindow", "ActFitWindow", false },
        { "ToolHeight", "ActFitHeight", false },
        { "ToolWidth", "ActFitWidth", false },
        { "ToolOriginalSize", "ActOriginalSize", false },
        { "ToolPc", "ActScale", true },
        { "ToolRot90", "ActRot90", false },
        { "ToolRot180", "ActRot180", false },
        { "ToolRot270", "ActRotate270", false },
        { "ToolRotArb", "ActRotArb", true },
        { "ToolFlipHorz", "ActFlipHorz", false },
        { "ToolFlipVert", "ActFlipVert", true },
        { "ToolDarker", "ActDarken", false },
        { "ToolLighter", "ActBrighten", true },
        { "ToolDecreaseContrast", "ActDecContrast", false },
        { "ToolIncreaseContrast", "ActIncContrast", false },
        { "ToolMagic", "ActMagic", true },
        { "ToolCrop", "ActCrop", false },
        { "ToolButton12", "ActWallpaper", true },
        { "ToolClose", "ActClose", false },
    };
    for (const auto& b : buttons) {
        QAction* action = findChild<QAction*>(QLatin1String(b.action), Qt::FindDirectChildrenOnly);
        TBIO->addAction(action);
        NameToolButton(TBIO, action, QLatin1String(b.button));
        if (b.separatorAfter)
            TBIO->addSeparator();
    }
    IS1 = new TImageScrollBox(PanIS1);
    IS1->setObjectName(QStringLiteral("IS1"));
    IS1->SetZoomMode(zmFullPage);
    IS1->SetScrollBarsVisible(false);
    Bevel1 = new QFrame(PanIS1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Panel2 = new QWidget(PanIS1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    SBPan = new TStatusBar(Panel2);
    SBPan->setObjectName(QStringLiteral("SBPan"));
    SBPan->SetSimplePanel(true);
    CGPan = new TCGauge(Panel2);
    CGPan->setObjectName(QStringLiteral("CGPan"));
    CGPan->SetForeColor(Qt::yellow);
    CGPan->SetBackColor(Qt::blue);
    row->addWidget(SBPan, 2);
    row->addWidget(CGPan, 1);

    PopImage = new QMenu(this);
    PopImage->setObjectName(QStringLiteral("PopImage"));
    for (const char* name : { "ActBlackAndWhite", "ActEmboss", "ActSharpen", "ActSmooth", "ActNegative",
             "ActSepia1", "ActSepia2", "ActBrightness", "ActContrast", "ActTint" })
        PopImage->addAction(findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    PopImage->addSeparator();

    PanAnnotate = new QFrame(GridArea);
    PanAnnotate->setObjectName(QStringLiteral("PanAnnotate"));
    PanAnnotate->hide();
    CreateAnnotationPanel();
}

void TAlbumWindow::CreateCellMenu()
{
    PanMenu = new QMenu(this);
    PanMenu->setObjectName(QStringLiteral("PanMenu"));
    auto add = [this](const char* name, const char* caption) {
        QAction* action = PanMenu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    Select1 = add("Select1", "&Select");
    Deselect1 = add("Deselect1", "&Deselect");
    PanMenu->addSeparator();
    Removepicture1 = add("Removepicture1", "&Remove picture");
    PanMenu->addSeparator();
    Annotate1 = add("Annotate1", "&Annotate");
    Viewannotation1 = add("Viewannotation1", "&View annotation");
    connect(Select1, &QAction::triggered, this, &TAlbumWindow::Select1Click);
    connect(Deselect1, &QAction::triggered, this, &TAlbumWindow::Deselect1Click);
    connect(Removepicture1, &QAction::triggered, this, &TAlbumWindow::Removepicture1Click);
    connect(Annotate1, &QAction::triggered, this, &TAlbumWindow::Annotate1Click);
    connect(Viewannotation1, &QAction::triggered, this, &TAlbumWindow::Annotate1Click);
}

void TAlbumWindow::CreateMenus()
{
    AlbumMenu = menuBar();
    AlbumMenu->setObjectName(QStringLiteral("AlbumMenu"));
    auto menu = [this](const char* name, const char* caption) {
        QMenu* m = AlbumMenu->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QLatin1String(name));
        return m;
    };
    File1 = menu("File1", "&File");
    Search1 = File1->addAction(QStringLiteral("&Search for pictures"));
    Search1->setObjectName(QStringLiteral("Search1"));
    connect(Search1, &QAction::triggered, ActSearch, &QAction::trigger);
    // The menu item follows the command's state.
    auto follow = [this] {
        Search1->setEnabled(ActSearch->isEnabled());
        Search1->setVisible(ActSearch->isVisible());
    };
    connect(ActSearch, &QAction::changed, this, follow);
    follow();
    Exit1 = File1->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &QWidget::close);

    Thumbnails1 = menu("Thumbnails1", "&Thumbnails");
    Thumbnails1->addActions({ ActViewPics, ActPrevious, ActNext });

    Selection1 = menu("Selection1", "&Selection");
    Selection1->addActions({ ActMorvell, ActAlbum, ActCard, ActThumb, ActWallpaper });
    Selection1->addSeparator();
    Selection1->addAction(ActPrintSelected);
    Selection1->addSeparator();
    Selection1->addActions({ ActSelectAll, ActInvertSelection, ActClearSelections });

    Configure1 = menu("Configure1", "&Configure");
    Configure1->addAction(ActPreferences);

    // The full view's menu; its entries run the tool-bar commands of the same meaning.
    Image1 = menu("Image1", "&Image");
    Image1->setEnabled(false);
    auto picture = [this](const char* name) {
        return findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    auto entry = [](QMenu* parent, const char* caption, QAction* runs) {
        QAction* item = parent->addAction(QString::fromUtf8(caption));
        QObject::connect(item, &QAction::triggered, runs, &QAction::trigger);
    };
    QMenu* fit = Image1->addMenu(QStringLiteral("&Fit"));
    entry(fit, "&Fit image in window", picture("ActFitWindow"));
    entry(fit, "Fit &height", picture("ActFitHeight"));
    entry(fit, "Fit &width", picture("ActFitWidth"));
    entry(fit, "&Original size", picture("ActOriginalSize"));
    entry(fit, "&Scale by %", picture("ActScale"));
    QMenu* rotate = Image1->addMenu(QStringLiteral("&Rotate"));
    entry(rotate, "Rotate &90", picture("ActRot90"));
    entry(rotate, "Rotate &180", picture("ActRot180"));
    entry(rotate, "Rotate &270", picture("ActRotate270"));
    entry(rotate, "&Select rotation", picture("ActRotArb"));
    QMenu* flip = Image1->addMenu(QStringLiteral("F&lip"));
    entry(flip, "&Horizontally", picture("ActFlipHorz"));
    entry(flip, "&Vertically", picture("ActFlipVert"));
    QMenu* brightness = Image1->addMenu(QStringLiteral("&Brightness"));
    entry(brightness, "&Decrease", picture("ActDarken"));
    entry(brightness, "&Increase", picture("ActBrighten"));
    QMenu* contrast = Image1->addMenu(QStringLiteral("&Contrast"));
    entry(contrast, "&Decrease", picture("ActDecContrast"));
    entry(contrast, "&Increase", picture("ActIncContrast"));
    entry(Image1, "C&rop", picture("ActCrop"));
    QMenu* effects = Image1->addMenu(QStringLiteral("&Effects"));
    for (const char* name : { "ActBlackAndWhite", "ActEmboss", "ActSharpen", "ActSmooth", "ActNegative",
             "ActSepia1", "ActSepia2", "ActBrightness", "ActContrast", "ActTint" })
        effects->addAction(picture(name));

    Help1 = menu("Help1", "&Help");
    Help1->addAction(ActHelp);
    Help1->menuAction()->setVisible(false);
}
