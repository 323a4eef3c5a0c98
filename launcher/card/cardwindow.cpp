/*
 * Sets up the card printer window: an image view with a status panel, the picture and card
 * actions, the File and Image menus, a tool bar, and the picture object that edits what the view
 * shows. The constructor runs CreateActions, then CreateMenus, then FormCreate; the menus and tool
 * bar use the actions made in the first step, and FormCreate makes Img, through which Operate
 * works. Loading a picture enables every action. Captions go through a dialog that is made on
 * first use and kept, and printing goes through ActPrintExecute.
 */
#include "cardwindow.h"

#include "application.h"
#include "captiondialog.h"
#include "cardsettings.h"
#include "dialogs.h"
#include "help.h"
#include "imagescrollbox.h"
#include "named.h"
#include "paths.h"
#include "printdialog.h"
#include "qbsimg.h"
#include "statusbar.h"
#include "statuspanel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

TCardWindow::TCardWindow(ToolHost* host, QWidget* parent)
    : TPictureToolForm(
        host, parent, "CardForm1", QStringLiteral("Morvell! card printer"), QSize(640, 480), 4, QStringLiteral("Card"))
{
    QVBoxLayout* column = MakeClientColumn(this);
    IS1 = Named<TImageScrollBox>("IS1", column->parentWidget());
    IS1->SetZoomMode(zmFullPage);
    column->addWidget(IS1, 1);
    column->addWidget(MakeStatusPanel(column->parentWidget(), 2, 2, SB1, SB2, CG1));
    PrintDialog1 = Named<TPrintDialog>("PrintDialog1", this);

    CreateActions();
    CreateMenus();
    FormCreate();
}

void TCardWindow::CreateActions()
{
    CreateOpenSave(this, Img);
    CreatePictureActions(this);
    ActCaption = MakeToolAction(this, "ActCaption", QStringLiteral("Caption"), QStringLiteral("Enter a caption"),
        "insert-text");
    ActPrint = MakePictureAction(this, "ActPrint", QStringLiteral("Print card"));
    ActHelp = MakePictureAction(this, "ActHelp");
    ActClose = MakeToolAction(this, "ActClose", QStringLiteral("E&xit"), QStringLiteral("Close card printer"),
        "application-exit");

    // Open, help, exit, caption and the effects work from the start; the
    // rest once a picture is loaded.
    for (QAction* action : { ActRot90, ActRot180, ActRotate270, ActRotArb, ActFlipHorz, ActFlipVert, ActDarken,
             ActBrighten, ActDecContrast, ActIncContrast, ActUndo, ActMagic, ActCrop, ActPrint })
        action->setEnabled(false);

    // Every effect action runs Operate with its own operation; the QAction that fired is ignored.
    ConnectPictureOperations(
        OperationActions(), this, [this](QAction*, TPictureOperation operation) { Operate(operation); });
    connect(ActUndo, &QAction::triggered, this, [this] { RevertPicture(IS1); });
    // The pop-up opens beneath the effects button's own tool-bar widget. ToolBar1 is set later, by
    // CreateMenus, and the lambda reads it only when the action fires.
    connect(ActMagic, &QAction::triggered, this, [this] { PopUpUnder(PopImage, ToolBar1->widgetForAction(ActMagic)); });
    connect(ActCaption, &QAction::triggered, this, &TCardWindow::ActCaptionExecute);
    connect(ActPrint, &QAction::triggered, this, &TCardWindow::ActPrintExecute);
    connect(ActHelp, &QAction::triggered, this, &TCardWindow::ActHelpExecute);
    connect(ActClose, &QAction::triggered, this, &TCardWindow::ExitTool);
}

void TCardWindow::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ ActOpen, ActSave, ActPrint, ActClose });
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    AddImageSubmenus(image);
    image->addActions({ ActCrop, ActUndo });
    CreatePopImage(this);
    ToolBar1 = CreatePictureToolBar(
        this, { ActOpen, ActSave }, { ActCrop, nullptr, ActCaption, ActPrint, nullptr, ActHelp });
}

void TCardWindow::FormCreate()
{
    // Img ties the picture object to the view and to both status items; Operate applies every
    // effect through it.
    Img = new TQBSImg(IS1, SB2, CG1);
    // CardFolder holds what OpenLauncherArgument returns for the designer's stored picture folder,
    // which is empty when unset.
    CardFolder = OpenLauncherArgument(m_host, this, ReadCardFolder());
}

void TCardWindow::EnableActions()
{
    // Only direct children are enabled: the actions this window made, not those held by menus or
    // the caption dialog. Actions that were never disabled are enabled again as well.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        action->setEnabled(true);
}

bool TCardWindow::LoadPicture(const QString& file)
{
    TDibGraphic picture;
    // A file that cannot be read returns here, before the view, the status bar or the actions are
    // touched.
    if (!ReadPictureOrTell(file, picture))
        return false;
    ShowPicture(file, picture, IS1, SB1);
    // What was said about the last picture ("Card printed") is not about this one.
    SB2->SetSimpleText(QString());
    EnableActions();
    return true;
}

void TCardWindow::Operate(TPictureOperation operation)
{
    try {
        // An operation that throws is reported through the application's exception box instead of
        // leaving the slot.
        operation(*Img);
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

void TCardWindow::ActCaptionExecute()
{
    // The dialog is made once and kept, so its text and font persist between visits and printing
    // can read them; until the first visit CardForm3 is null and the card prints without a
    // caption.
    if (!CardForm3)
        CardForm3 = new TCaptionDialog(this);
    ExecModal(*CardForm3);
}

void TCardWindow::ActHelpExecute()
{
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("using_card.htm") });
}
