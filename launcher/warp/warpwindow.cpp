/*
 * Builds the warp tool window and wires its parts together. Image1, inside a scroll area above a
 * status panel, shows the picture and takes the drag. Image2 and IS1 stay hidden: Image2 holds the
 * warped result that a finished drag copies into Image1, and IS1 holds the picture that Img's
 * saving, printing and picture operations work on. The constructor makes the actions before the
 * menus and toolbar that add them, then connects Image1's mouse events to the drag handlers. It
 * ends with FormCreate, which opens the launcher's file argument.
 */
#include "warpwindow.h"

#include "application.h"
#include "imagescrollbox.h"
#include "mdisupport.h"
#include "named.h"
#include "qbsimg.h"
#include "statuspanel.h"
#include "stretchimage.h"
#include "warpsettings.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

TWarpWindow::TWarpWindow(ToolHost* host, QWidget* parent)
    : TPictureToolForm(
        host, parent, "WarpForm1", QStringLiteral("Morvell! warp"), QSize(638, 478), 6, QStringLiteral("Warp"))
{
    QVBoxLayout* column = MakeClientColumn(this);
    // The picture is drawn at its own size from the top-left corner, so a
    // point of the control is a picture pixel; a large picture scrolls.
    m_scroll = Named<QScrollArea>("ScrollBox1", column->parentWidget());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = Named<TStretchImage>("Image1");
    Image1->SetStretch(false);
    Image1->SetAutoSize(true);
    Image1->resize(0, 0);
    m_scroll->setWidget(Image1);
    column->addWidget(m_scroll, 1);
    // Status panel below the scroll area; the scroll area's stretch factor of 1 gives it all the
    // spare height.
    column->addWidget(MakeStatusPanel(column->parentWidget(), 3, 1, SB1, SB2, CG1));

    Image2 = Named<TStretchImage>("Image2", this);
    Image2->SetStretch(false);
    Image2->hide();
    IS1 = Named<TImageScrollBox>("IS1", this);
    IS1->SetZoomPercent(100);
    IS1->hide();

    // CreateMenus adds the action pointers that CreateActions sets, so this order must stay.
    CreateActions();
    CreateMenus();

    // Down starts the drag and its trail, Move extends the trail, and Up applies the warp from the
    // start point to the end point.
    connect(&Image1->Mouse(), &TPictureMouseEvents::Down, this, [this](const TPictureMouse& m) { Image1MouseDown(m); });
    connect(&Image1->Mouse(), &TPictureMouseEvents::Move, this, [this](const TPictureMouse& m) { Image1MouseMove(m); });
    connect(&Image1->Mouse(), &TPictureMouseEvents::Up, this, [this](const TPictureMouse& m) { Image1MouseUp(m); });
    FormCreate();
}

void TWarpWindow::CreateActions()
{
    CreateOpenSave(this, Img);
    CreatePictureActions(this);
    ActPrint = MakePictureAction(this, "ActPrint");
    ActHelp = MakePictureAction(this, "ActHelp");
    Exit1 = MakeToolAction(this, "Exit1", QStringLiteral("E&xit"), QStringLiteral("Close warp"), "application-exit");

    // Disabled until a picture is loaded.
    for (QAction* action : { ActRot90, ActRot180, ActRotate270, ActRotArb, ActFlipHorz, ActFlipVert, ActDarken,
             ActBrighten, ActDecContrast, ActIncContrast, ActUndo, ActMagic, ActPrint, ActCrop })
        action->setEnabled(false);

    // The picture object's operations; these ask first, since the next
    // warp rebuilds the picture from the buffers and drops them.
    const QList<QAction*> asking = { ActRot90, ActRot180, ActRotArb, ActFlipHorz, ActFlipVert, ActDarken, ActBrighten,
        ActDecContrast, ActIncContrast };
    // Every operation runs through Manipulate, which asks first only for the actions in `asking`,
    // shows any exception, then redraws the view from IS1. ActRotate270 and ActCrop are not in
    // that list, so they run without asking.
    ConnectPictureOperations(OperationActions(), this, [this, asking](QAction* action, TPictureOperation operation) {
        Manipulate(asking.contains(action), [this, operation] { operation(*Img); });
    });
    connect(ActUndo, &QAction::triggered, this, &TWarpWindow::ActUndoExecute);
    connect(ActMagic, &QAction::triggered, this, &TWarpWindow::ActMagicExecute);
    connect(ActHelp, &QAction::triggered, this, &TWarpWindow::ActHelpExecute);
    connect(Exit1, &QAction::triggered, this, &TWarpWindow::ExitTool);
    // Printing changes nothing, so the shown picture is left as it is.
    connect(ActPrint, &QAction::triggered, this, [this] {
        try {
            Img->Print();
        } catch (const std::exception& error) {
            TApplication::ShowException(error);
        }
    });
}

void TWarpWindow::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ ActOpen, ActSave, ActPrint, Exit1 });
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    AddImageSubmenus(image);
    image->addAction(ActCrop);
    QMenu* special = image->addMenu(QStringLiteral("Special effects"));
    special->addActions(EffectActions());
    special->addAction(ActUndo);
    AddMenuBarCommand(menuBar(), ActCrop);
    AddMenuBarCommand(menuBar(), ActHelp);
    CreatePopImage(this);
    ToolBar1 = CreatePictureToolBar(this, { ActOpen, ActSave }, { nullptr, ActPrint, nullptr, ActHelp });
}

void TWarpWindow::FormCreate()
{
    // The launcher's file argument is loaded as any other picture, so the
    // first drag warps it.
    PictureFolder = OpenLauncherArgument(m_host, this, ReadWarpPictureFolder());
    // Img wraps the hidden IS1, whose graphic the drag handler replaces with the warped picture
    // before saving or printing.
    Img = new TQBSImg(IS1);
}

void TWarpWindow::EnableActions()
{
    // Turns on every action the window owns, including the ones CreateActions disabled, once a
    // picture has loaded.
    for (QAction* action : findChildren<QAction*>())
        action->setEnabled(true);
}
