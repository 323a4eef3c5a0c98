// The capture window's components, actions, menus and tool bars.
#include "capturewindow.h"

#include "gauge.h"
#include "imagescrollbox.h"
#include "named.h"
#include "qbsimg.h"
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
// Creates an action owned by list, so it can later be found among list's children. An icon is
// looked up in the desktop theme only when a name is given, which is why ActObverse and the hidden
// actions have none.
QAction* MakeAction(QObject* list, const char* name, const QString& caption, const char* icon = nullptr)
{
    auto* action = Named<QAction>(name, caption, list);
    if (icon)
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    return action;
}

// A menu item of its own (enabled on its own) that runs an action.
QAction* MenuItem(QMenu* menu, const char* name, QAction* action)
{
    // Text and icon are copied once, so later changes to action do not reach the item. Triggering
    // the item only triggers action, which lets items such as Single1 and Batch1 be switched on
    // and off apart from the actions that SetScanning drives.
    auto* item = Named<QAction>(name, action->text(), menu);
    item->setIcon(action->icon());
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    menu->addAction(item);
    return item;
}

QToolButton* ToolButton(QToolBar* bar, const char* name, QAction* action)
{
    auto* button = Named<QToolButton>(name);
    // The button takes its text, icon and enabled state from action. A setEnabled on the button
    // itself holds only until action next changes, when the button takes the action's state again.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}
} // namespace

// Lays the window out as a column. IS1 sits above with stretch 1, so it gets all the height that
// the bottom strip leaves; below it, Panel3 holds a splitter with SB1 and CG1.
void TCaptureWindow::CreateComponents()
{
    setWindowTitle(QStringLiteral("Morvell! capture"));
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    // Zero margins and spacing let the picture area and the bottom strip meet each other and the
    // window edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    IS1 = Named<TImageScrollBox>("IS1", client);
    IS1->SetZoomMode(zmFullPage);
    layout->addWidget(IS1, 1);

    Panel3 = Named<QWidget>("Panel3", client);
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(0, 0, 0, 0);
    Splitter1 = Named<QSplitter>("Splitter1", Qt::Horizontal, Panel3);
    SB1 = Named<TStatusBar>("SB1", Splitter1);
    SB1->SetSimplePanel(true);
    CG1 = Named<TCGauge>("CG1", Splitter1);
    CG1->SetForeColor(Qt::yellow);
    CG1->SetBackColor(Qt::blue);
    Splitter1->addWidget(SB1);
    Splitter1->addWidget(CG1);
    // Stretch 3 to 1 splits extra width unevenly: 400 more pixels on a resize give the first pane
    // about 300 and the second about 100.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 1);
    bottom->addWidget(Splitter1);
    layout->addWidget(Panel3);
    setCentralWidget(client);
    resize(800, 600);
}

// Makes two owners of actions. ActionList2 holds the scanning and file commands, which start
// enabled except ActCancelScan. ActionList1 holds the commands on a picture, and each of its
// direct children ends disabled until EnablePictureActions. CreateMenus and CreateToolBars read
// these members, so this must run before them.
void TCaptureWindow::CreateActions()
{
    ActionList2 = Named<QObject>("ActionList2", this);
    ActSelect = MakeAction(ActionList2, "ActSelect", QStringLiteral("&Select scanner/camera"), "scanner");
    ActConfigure = MakeAction(ActionList2, "ActConfigure", QStringLiteral("&Configure"), "preferences-other");
    ActAcquireSingle = MakeAction(ActionList2, "ActAcquireSingle", QStringLiteral("Acquire &single"), "document-new");
    ActAcquireMultiple
        = MakeAction(ActionList2, "ActAcquireMultiple", QStringLiteral("Acquire &multiple"), "document-multiple");
    ActCancelScan = MakeAction(ActionList2, "ActCancelScan", QStringLiteral("Cancel sca&n"), "process-stop");
    // Starts off; SetScanning turns it on only while a scan runs.
    ActCancelScan->setEnabled(false);
    ActOpenImageFile = MakeAction(ActionList2, "ActOpenImageFile", QStringLiteral("&Open image file"), "document-open");
    ActSaveFile = MakeAction(ActionList2, "ActSaveFile", QStringLiteral("&Save file"), "document-save");
    ActPrintImage = MakeAction(ActionList2, "ActPrintImage", QStringLiteral("&Print"), "document-print");
    ActPreferences = MakeAction(ActionList2, "ActPreferences", QStringLiteral("&Preferences"), "preferences-system");
    ActHelp = MakeAction(ActionList2, "ActHelp", QStringLiteral("&Contents"), "help-contents");
    ActExit = MakeAction(ActionList2, "ActExit", QStringLiteral("E&xit"), "application-exit");
    // Index, template and batch filing: what they were to do is not
    // settled; they stay hidden and do nothing.
    const std::pair<const char*, const char*> inert[] = { { "ActApplyIndex", "Apply &index" },
        { "ActDefineIndex", "&Define index" }, { "ActDefineTemplate", "Define &template" },
        { "ActLinkIndex", "&Link index template" }, { "ActViewBatch", "&View batch" },
        { "ActDeleteBatch", "&Delete batch" }, { "ActScanTemplate", "Define &scanning template" } };
    // These actions are kept in no member. CreateMenus puts every hidden direct child of
    // ActionList2 on the Scan menu, so hiding them here is what places them there, and any other
    // action hidden in ActionList2 would land there too.
    for (const auto& [name, caption] : inert)
        MakeAction(ActionList2, name, QString::fromUtf8(caption))->setVisible(false);

    ActionList1 = Named<QObject>("ActionList1", this);
    CreatePictureActions(ActionList1);
    const std::pair<QAction**, const char*> more[] = { { &ActFitWindow, "ActFitWindow" },
        { &ActFitHeight, "ActFitHeight" }, { &ActFitWidth, "ActFitWidth" }, { &ActOriginalSize, "ActOriginalSize" },
        { &ActScale, "ActScale" }, { &ActTint, "ActTint" }, { &ActBrightness, "ActBrightness" },
        { &ActContrast, "ActContrast" }, { &ActWallpaper, "ActWallpaper" }, { &ActPrint, "ActPrint" } };
    // Each pair holds the address of a member, so the loop fills ActFitWindow through ActPrint
    // with MakePictureAction under the given object name.
    for (const auto& [action, name] : more)
        *action = MakePictureAction(ActionList1, name);
    ActFirst = MakeAction(ActionList1, "ActFirst", QStringLiteral("&First page"), "go-first");
    ActPrevious = MakeAction(ActionList1, "ActPrevious", QStringLiteral("&Previous page"), "go-previous");
    ActNext = MakeAction(ActionList1, "ActNext", QStringLiteral("&Next page"), "go-next");
    ActLast = MakeAction(ActionList1, "ActLast", QStringLiteral("&Last page"), "go-last");
    ActDelete = MakeAction(ActionList1, "ActDelete", QStringLiteral("&Delete page"), "edit-delete");
    // The front page of a two-sided scan: not settled; hidden and inert.
    ActObverse = MakeAction(ActionList1, "ActObverse", QStringLiteral("Show &obverse"));
    ActObverse->setVisible(false);
    // The hand-overs show the same pictures as in the album.
    ActCard = MakeAction(ActionList1, "ActCard", QStringLiteral("&Card"), "x-office-document");
    ActThumb = MakeAction(ActionList1, "ActThumb", QStringLiteral("&Thumbnail"), "insert-image");
    ActWarp = MakeAction(ActionList1, "ActWarp", QStringLiteral("&Warp"), "morvell-warp");
    // Only direct children of ActionList1 are switched off; actions owned further down keep their
    // state. ActObverse is among them and later takes its enabled state from UpdatePageActions.
    for (QAction* action : ActionList1->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        action->setEnabled(false);
}

// Builds the menu bar from the members that CreateActions and CreatePictureActions set, so both
// must have run first. The Image menu and the popup PopImage share the same action objects, so
// enabling an action enables its entry in both.
void TCaptureWindow::CreateMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addActions({ ActOpenImageFile, ActSaveFile, ActPrintImage });
    file->addSeparator();
    file->addAction(ActExit);

    QMenu* configure = MainMenu1->addMenu(QStringLiteral("&Configure"));
    configure->setObjectName(QStringLiteral("Configure1"));
    configure->addAction(ActSelect);
    // Scanner1 is a separate item that runs ActConfigure, so SetScanning switching ActConfigure
    // leaves this entry's own state as it is.
    MenuItem(configure, "Scanner1", ActConfigure);
    configure->addAction(ActPreferences);

    QMenu* scan = MainMenu1->addMenu(QStringLiteral("&Scan"));
    scan->setObjectName(QStringLiteral("Scan1"));
    Single1 = MenuItem(scan, "Single1", ActAcquireSingle);
    Batch1 = MenuItem(scan, "Batch1", ActAcquireMultiple);
    // Both start off, and SetScanning does not touch them.
    Single1->setEnabled(false);
    Batch1->setEnabled(false);
    scan->addAction(ActCancelScan);
    // Adds the hidden inert actions; while they are hidden they show no entry.
    for (QAction* action : ActionList2->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!action->isVisible())
            scan->addAction(action);

    const QList<QList<QAction*>> pictureGroups {
        { ActFitWindow, ActFitHeight, ActFitWidth, ActOriginalSize, ActScale },
        { ActRot90, ActRot180, ActRotate270, ActRotArb, ActFlipHorz, ActFlipVert },
        { ActBrighten, ActDarken, ActIncContrast, ActDecContrast, ActBrightness, ActContrast, ActTint },
        { ActCrop, ActBlackAndWhite, ActEmboss, ActSharpen, ActSmooth, ActNegative, ActSepia1, ActSepia2 },
        { ActFirst, ActPrevious, ActNext, ActLast, ActDelete, ActObverse },
        { ActCard, ActThumb, ActWarp },
        { ActWallpaper, ActPrint, ActUndo },
    };
    QMenu* image = MainMenu1->addMenu(QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("Image1"));
    PopImage = Named<QMenu>("PopImage", this);
    // Every group is followed by a separator in both menus. As a result ActMagic comes after the
    // last separator in the Image menu only, and PopImage ends with a separator.
    for (const QList<QAction*>& group : pictureGroups) {
        image->addActions(group);
        image->addSeparator();
        PopImage->addActions(group);
        PopImage->addSeparator();
    }
    image->addAction(ActMagic);

    QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(ActHelp);
}

// Adds two bars to the top area. TBScan, for scanning and files, is shown at once. TBIO, for
// picture commands, gets a row of its own and stays hidden until ScanPage, ActAcquireSingleExecute
// or ActDeleteExecute shows it. SetScanning relies on ToolAcquireSingle and ToolAcquireMultiple
// being set here.
void TCaptureWindow::CreateToolBars()
{
    TBScan = Named<QToolBar>("TBScan", QStringLiteral("Scan and file options"), this);
    ToolSelect = ToolButton(TBScan, "ToolSelect", ActSelect);
    ToolAcquireSingle = ToolButton(TBScan, "ToolAcquireSingle", ActAcquireSingle);
    ToolAcquireMultiple = ToolButton(TBScan, "ToolAcquireMultiple", ActAcquireMultiple);
    ToolButton(TBScan, "ToolCancelScan", ActCancelScan);
    TBScan->addSeparator();
    ToolButton(TBScan, "ToolOpen", ActOpenImageFile);
    ToolButton(TBScan, "ToolSave", ActSaveFile);
    ToolButton(TBScan, "ToolPrint", ActPrintImage);
    ToolButton(TBScan, "ToolPreferences", ActPreferences);
    ToolButton(TBScan, "ToolHelp", ActHelp);
    // These two buttons start off even though their actions stay enabled.
    ToolAcquireSingle->setEnabled(false);
    ToolAcquireMultiple->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, TBScan);
    // Hints come on once the bar has been docked anew.
    connect(TBScan, &QToolBar::topLevelChanged, this, [this](bool floating) {
        // topLevelChanged passes false when the bar is docked again. Only then does each button
        // under TBScan get its action's text as a tip with '&' removed: "Acquire &single" gives
        // "Acquire single". A button without an action gets an empty tip.
        if (!floating)
            for (QToolButton* button : TBScan->findChildren<QToolButton*>())
                button->setToolTip(button->defaultAction() ? button->defaultAction()->text().remove(u'&') : QString());
    });

    TBIO = Named<QToolBar>("TBIO", QStringLiteral("Image operations"), this);
    // Pages and hand-overs first: they matter most after a batch.
    const std::pair<const char*, QAction*> buttons[] = { { "ToolFirst", ActFirst }, { "ToolPrevious", ActPrevious },
        { "ToolNext", ActNext }, { "ToolLast", ActLast }, { "ToolDelete", ActDelete }, { "ToolCard", ActCard },
        { "ToolThumb", ActThumb }, { "ToolWarp", ActWarp }, { "ToolUndo", ActUndo }, { "ToolFitWindow", ActFitWindow },
        { "ToolFitHeight", ActFitHeight }, { "ToolFitWidth", ActFitWidth }, { "ToolOriginalSize", ActOriginalSize },
        { "ToolRot90", ActRot90 }, { "ToolRotate270", ActRotate270 }, { "ToolFlipHorz", ActFlipHorz },
        { "ToolFlipVert", ActFlipVert }, { "ToolCrop", ActCrop } };
    // Buttons appear in the array's order; ToolMagic is kept in a member and comes last.
    for (const auto& [name, action] : buttons)
        ToolButton(TBIO, name, action);
    ToolMagic = ToolButton(TBIO, "ToolMagic", ActMagic);
    // On a row of its own: the scan bar is long.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, TBIO);
    // Hidden until there is a picture to work on.
    TBIO->setVisible(false);
}
