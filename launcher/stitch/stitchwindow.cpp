#include "stitchwindow.h"

#include "application.h"
#include "dialogs.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "imagetransforms.h"
#include "named.h"
#include "paths.h"
#include "pictureactions.h"
#include "pictureopensave.h"
#include "qbsimg.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "statuspanel.h"
#include "stitchsettings.h"
#include "stretchimage.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QScrollBar* MakeBar(const char* name, Qt::Orientation orientation, int maximum, int small, int large, bool enabled)
{
    auto* bar = Named<QScrollBar>(name, orientation);
    bar->setRange(0, maximum);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    bar->setEnabled(enabled);
    return bar;
}
} // namespace

TStitchWindow::TStitchWindow(ToolHost* host, QWidget* parent)
    : TToolForm(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("StitchForm1"));
    setWindowTitle(QStringLiteral("Picture stitcher"));
    resize(800, 600);
    CreateComponents();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    // FormCreate
    Img = new TQBSImg(IS1, SB1, CG1);
    Selected = 1;
    FirstActivation = true;
    PanoramaMade = false;
}

TStitchWindow::~TStitchWindow()
{
    delete Img;
}

void TStitchWindow::CreateComponents()
{
    auto* client = new QWidget(this);
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    ClientPanel = Named<QWidget>("ClientPanel", client);
    Image1 = Named<TStretchImage>("Image1", ClientPanel);
    Image1->setGeometry(56, 64, ViewWidth, ViewHeight);
    Image2 = Named<TStretchImage>("Image2", ClientPanel);
    Image2->setGeometry(400, 64, ViewWidth, ViewHeight);
    connect(&Image1->Mouse(), &TPictureMouseEvents::Down, this, [this] { SelectView(1); });
    connect(&Image2->Mouse(), &TPictureMouseEvents::Down, this, [this] { SelectView(2); });
    grid->addWidget(ClientPanel, 0, 0);

    auto* panel2 = Named<QWidget>("Panel2", client);
    auto* bottom = new QHBoxLayout(panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    SBHorz1 = MakeBar("SBHorz1", Qt::Horizontal, 800, 10, 40, false);
    SBHorz1->setFixedWidth(392);
    SBHorz2 = MakeBar("SBHorz2", Qt::Horizontal, 100, 1, 1, false);
    bottom->addWidget(SBHorz1);
    bottom->addWidget(SBHorz2, 1);
    grid->addWidget(panel2, 1, 0);

    auto* panel3 = Named<QWidget>("Panel3", client);
    auto* right = new QVBoxLayout(panel3);
    right->setContentsMargins(0, 0, 0, 0);
    SBVert1 = MakeBar("SBVert1", Qt::Vertical, 800, 10, 40, true);
    SBVert1->setFixedHeight(264);
    SBVert2 = MakeBar("SBVert2", Qt::Vertical, 100, 1, 1, false);
    right->addWidget(SBVert1);
    right->addWidget(SBVert2, 1);
    grid->addWidget(panel3, 0, 1);

    grid->addWidget(MakeStatusPanel(client, 3, 1, SB1, SB2, CG1), 2, 0, 1, 2);
    setCentralWidget(client);

    // Each bar moves the selected view by the change of its position.
    connect(SBHorz1, &QScrollBar::valueChanged, this, [this] { BarMoved(SBHorz1, LastHorz1, true); });
    connect(SBHorz2, &QScrollBar::valueChanged, this, [this] { BarMoved(SBHorz2, LastHorz2, true); });
    connect(SBVert1, &QScrollBar::valueChanged, this, [this] { BarMoved(SBVert1, LastVert1, false); });
    connect(SBVert2, &QScrollBar::valueChanged, this, [this] { BarMoved(SBVert2, LastVert2, false); });

    IS1 = Named<TImageScrollBox>("IS1", this);
    IS1->SetZoomPercent(100);
    IS1->hide();

    OpenDialog1 = MakePictureOpenDialog(this);
    SaveDialog1 = MakePictureSaveDialog(this, QStringLiteral("Jpeg files (*.jpg)|*.jpg"));
}

void TStitchWindow::CreateActions()
{
    ActLoadLeft = MakeToolAction(this, "ActLoadLeft", QStringLiteral("Load &left"), QStringLiteral("Load left picture"),
        "go-first");
    ActLoadRight = MakeToolAction(this, "ActLoadRight", QStringLiteral("Load &right"), QStringLiteral("Load right picture"),
        "go-last");
    ActOk = MakeToolAction(this, "ActOk", QStringLiteral("Stitch &pictures"), QStringLiteral("Stitch"), "morvell-stitch");
    ActSave = MakePictureAction(this, "ActSave");
    ActCancel = MakeToolAction(this, "ActCancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel stitch"),
        "process-stop");
    ActFlipHorz = MakePictureAction(this, "ActFlipHorz");
    ActFlipVert = MakePictureAction(this, "ActFlipVert");
    ActDarken = MakePictureAction(this, "ActDarken");
    ActBrighten = MakePictureAction(this, "ActBrighten");
    ActDecContrast = MakePictureAction(this, "ActDecContrast");
    ActIncContrast = MakePictureAction(this, "ActIncContrast");
    ActUndo = MakePictureAction(this, "ActUndo", QStringLiteral("Undo changes to picture"));
    ActPrint = MakePictureAction(this, "ActPrint");
    ActHelp = MakePictureAction(this, "ActHelp");
    ActClose = MakeToolAction(this, "ActClose", QStringLiteral("E&xit"), QStringLiteral("Close program"),
        "application-exit");
    Magic1 = MakeToolAction(this, "Magic1", QStringLiteral("&Magic"), QStringLiteral("Magic"), "applications-graphics");
    Blackandwhite2 = MakeToolAction(this, "Blackandwhite2", QStringLiteral("Black and white"), QString());
    Emboss2 = MakeToolAction(this, "Emboss2", QStringLiteral("Emboss"), QString());
    Sharpen2 = MakeToolAction(this, "Sharpen2", QStringLiteral("Sharpen"), QString());
    Smooth2 = MakeToolAction(this, "Smooth2", QStringLiteral("Smooth"), QString());
    Negative2 = MakeToolAction(this, "Negative2", QStringLiteral("Negative"), QString());

    for (QAction* action : { ActOk, ActSave, ActCancel, ActFlipHorz, ActFlipVert, ActDarken, ActBrighten,
             ActDecContrast, ActIncContrast, ActUndo, ActPrint, Magic1 })
        action->setEnabled(false);

    const auto on = [this](QAction* action, auto handler) { connect(action, &QAction::triggered, this, handler); };
    on(ActLoadLeft, [this] { ActLoadLeftExecute(); });
    on(ActLoadRight, [this] { ActLoadRightExecute(); });
    on(ActOk, [this] { ActOkExecute(); });
    on(ActSave, [this] { ActSaveExecute(); });
    on(ActCancel, [this] { ActCancelExecute(); });
    on(ActUndo, [this] { ActUndoExecute(); });
    on(ActPrint, [this] { ActPrintExecute(); });
    on(ActHelp, [this] { ActHelpExecute(); });
    on(ActClose, [this] { ExitTool(); });
    on(Magic1, [this] { PopUpUnder(PopImage, ToolMagic); });

    // On the panorama or the selected view; flips report their errors, the
    // tone steps ignore theirs.
    const QList<QAction*> quiet = { ActDarken, ActBrighten, ActDecContrast, ActIncContrast };
    ConnectPictureOperations({ ActFlipHorz, ActFlipVert, ActDarken, ActBrighten, ActDecContrast, ActIncContrast }, this,
        [this, quiet](QAction* action, TPictureOperation operation) {
            Operate([this, operation, quiet = quiet.contains(action)] {
                try {
                    operation(*Img);
                } catch (const std::exception&) {
                    if (!quiet)
                        throw;
                }
            });
        });

    // The effects run the platform's transforms on the view directly.
    using Transform = bool (*)(TDibGraphic&, const TProgressEvent&, QString*);
    const struct {
        QAction* action;
        Transform transform;
    } effects[] = {
        { Blackandwhite2, &ConvertPictureToGrey },
        { Emboss2, &EmbossPicture },
        { Sharpen2, &SharpenPicture },
        { Smooth2, &SmoothPicture },
        { Negative2, &MakePictureNegative },
    };
    for (const auto& effect : effects) {
        const Transform transform = effect.transform;
        on(effect.action, [this, transform] {
            Operate([this, transform] {
                QString error;
                if (!transform(IS1->Graphic(), {}, &error))
                    throw std::runtime_error(error.toStdString());
                IS1->Redraw(true);
            });
        });
    }
}

void TStitchWindow::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ ActLoadLeft, ActLoadRight, ActOk, ActSave, ActCancel, ActPrint, ActClose });
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    image->addMenu(QStringLiteral("&Flip"))->addActions({ ActFlipHorz, ActFlipVert });
    image->addMenu(QStringLiteral("&Brightness"))->addActions({ ActDarken, ActBrighten });
    image->addMenu(QStringLiteral("&Contrast"))->addActions({ ActDecContrast, ActIncContrast });
    image->addAction(Magic1);
    image->addAction(ActUndo);

    PopImage = Named<QMenu>("PopImage", this);
    PopImage->addActions({ Blackandwhite2, Emboss2, Sharpen2, Smooth2, Negative2 });
    PopImage->addSeparator();
    PopImage->addAction(ActUndo);
}

void TStitchWindow::CreateToolBar()
{
    ToolBar1 = Named<QToolBar>("ToolBar1", this);
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(22, 22));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToolBar1->addActions({ ActLoadLeft, ActLoadRight, ActOk, ActSave, ActCancel });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActFlipHorz, ActFlipVert });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActDarken, ActBrighten, ActDecContrast, ActIncContrast });
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActUndo);
    ToolMagic = Named<QToolButton>("ToolMagic", ToolBar1);
    ToolMagic->setToolTip(QStringLiteral("Magic"));
    ToolMagic->setIcon(Magic1->icon());
    ToolMagic->setText(QStringLiteral("Magic"));
    ToolMagic->setAutoRaise(true);
    ToolMagic->setMenu(PopImage);
    ToolMagic->setPopupMode(QToolButton::InstantPopup);
    ToolMagic->setEnabled(false);
    ToolBar1->addWidget(ToolMagic);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActPrint);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActHelp);
}

void TStitchWindow::showEvent(QShowEvent* event)
{
    TToolForm::showEvent(event);
    // A desktop without a window manager never activates the window.
    if (FirstActivation)
        FormActivate();
}

void TStitchWindow::FormActivate()
{
    if (FirstActivation) {
        // Cleared first: the open dialogs below activate the window again.
        FirstActivation = false;
        // The dialogs run once the activation is over, not inside it.
        QTimer::singleShot(0, this, [this] { FirstActivate(); });
    }
    if (m_host)
        m_host->SetSubstitute(5, QStringLiteral("Stitch"));
}

void TStitchWindow::FirstActivate()
{
    PictureFolder = ReadStitchPictureFolder();
    OpenDialog1->InitialDir = PictureFolder;
    SetStatus(QStringLiteral("Select left picture"));
    ActLoadLeft->trigger();
    SetStatus(QStringLiteral("Select right picture"));
    ActLoadRight->trigger();
    PlaceBars();
}

void TStitchWindow::SetStatus(const QString& text)
{
    SB1->SetSimpleText(text);
}
