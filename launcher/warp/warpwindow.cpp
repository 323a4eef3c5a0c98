#include "warpwindow.h"

#include "application.h"
#include "dialogs.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "mdisupport.h"
#include "named.h"
#include "paths.h"
#include "picturefiles.h"
#include "programstart.h"
#include "qbsimg.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "stretchimage.h"
#include "text.h"
#include "warpsettings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
} // namespace

TWarpForm1::TWarpForm1(ToolHost* host, QWidget* parent)
    : TToolForm(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("WarpForm1"));
    setWindowTitle(QStringLiteral("Morvell! warp"));
    resize(638, 478);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The picture is drawn at its own size from the top-left corner, so a
    // point of the control is a picture pixel; a large picture scrolls.
    m_scroll = Named<QScrollArea>("ScrollBox1", client);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = Named<TStretchImage>("Image1");
    Image1->SetStretch(false);
    Image1->SetAutoSize(true);
    Image1->resize(0, 0);
    m_scroll->setWidget(Image1);
    layout->addWidget(m_scroll, 1);

    auto* panel = Named<QWidget>("Panel1", client);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    SB1 = Named<TStatusBar>("SB1", panel);
    SB1->SetSimplePanel(true);
    SB2 = Named<TStatusBar>("SB2", panel);
    SB2->SetSimplePanel(true);
    CG1 = Named<TCGauge>("CG1", panel);
    panelLayout->addWidget(SB1, 3);
    panelLayout->addWidget(SB2, 1);
    panelLayout->addWidget(CG1, 1);
    panel->setFixedHeight(22);
    layout->addWidget(panel);
    setCentralWidget(client);

    Image2 = Named<TStretchImage>("Image2", this);
    Image2->SetStretch(false);
    Image2->hide();
    IS1 = Named<TImageScrollBox>("IS1", this);
    IS1->SetZoomPercent(100);
    IS1->hide();

    OpenDialog1 = Named<TPTOpenDlg>("OpenDialog1", this);
    OpenDialog1->Filter = QStringLiteral("Jpeg (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
    SaveDialog1 = Named<TPTSaveDlg>("SaveDialog1", this);
    SaveDialog1->DefaultExt = QStringLiteral("jpg");
    SaveDialog1->Filter = QStringLiteral(
        "JPEG (*.jpg)|*.jpg|TIFF file (*.tif)|*.tif|Bitmaps (*.bmp)|*.bmp|Portable Network (*.png)|*.png|"
        "Truevision Targa (*.tga)|*.tga|ZSoft PC Paintbrush (*.pcx)|*.pcx|Icons (*.ico)|*.ico|"
        "Metafiles (*.wmf)|*.wmf");

    CreateActions();
    CreateMenus();
    CreateToolBar();

    connect(&Image1->Mouse(), &TPictureMouseEvents::Down, this, [this](const TPictureMouse& m) { Image1MouseDown(m); });
    connect(&Image1->Mouse(), &TPictureMouseEvents::Move, this, [this](const TPictureMouse& m) { Image1MouseMove(m); });
    connect(&Image1->Mouse(), &TPictureMouseEvents::Up, this, [this](const TPictureMouse& m) { Image1MouseUp(m); });
    FormCreate();
}

TWarpForm1::~TWarpForm1()
{
    delete Img;
}

void TWarpForm1::CreateActions()
{
    ActOpen = MakeToolAction(this, "ActOpen", QStringLiteral("&Open file"), QStringLiteral("Open image file"), "document-open");
    ActSave = MakeToolAction(this, "ActSave", QStringLiteral("&Save"), QStringLiteral("Save file"), "document-save");
    ActRot90 = MakeToolAction(this, "ActRot90", QStringLiteral("Rotate &90"), QStringLiteral("Rotate 90"), "object-rotate-left");
    ActRot180 = MakeToolAction(this, "ActRot180", QStringLiteral("Rotate &180"), QStringLiteral("Rotate 180"), "morvell-rotate-180");
    ActRotate270 = MakeToolAction(
        this, "ActRotate270", QStringLiteral("Rotate &270"), QStringLiteral("Rotate 270"), "object-rotate-right");
    ActRotArb = MakeToolAction(
        this, "ActRotArb", QStringLiteral("&Specify rotation"), QStringLiteral("Specify rotation"), "transform-rotate");
    ActFlipHorz = MakeToolAction(this, "ActFlipHorz", QStringLiteral("Flip &horizontally"),
        QStringLiteral("Flip horizontally"), "object-flip-horizontal");
    ActFlipVert = MakeToolAction(this, "ActFlipVert", QStringLiteral("Flip &vertically"), QStringLiteral("Flip vertically"),
        "object-flip-vertical");
    ActDarken = MakeToolAction(this, "ActDarken", QStringLiteral("&Darken"), QStringLiteral("Darken"), "morvell-brightness-decrease");
    ActBrighten = MakeToolAction(this, "ActBrighten", QStringLiteral("&Brighten"), QStringLiteral("Brighten"), "morvell-brightness-increase");
    ActDecContrast = MakeToolAction(this, "ActDecContrast", QStringLiteral("D&ecrease contrast"),
        QStringLiteral("Decrease contrast"), "morvell-contrast-decrease");
    ActIncContrast = MakeToolAction(this, "ActIncContrast", QStringLiteral("&Increase contrast"),
        QStringLiteral("Increase contrast"), "morvell-contrast-increase");
    ActBlackAndWhite = MakeToolAction(
        this, "ActBlackAndWhite", QStringLiteral("Black and white"), QStringLiteral("Make image black and white"));
    ActEmboss = MakeToolAction(this, "ActEmboss", QStringLiteral("Emboss"), QStringLiteral("Emboss image"));
    ActSharpen = MakeToolAction(this, "ActSharpen", QStringLiteral("Sharpen"), QStringLiteral("Sharpen image"));
    ActSmooth = MakeToolAction(this, "ActSmooth", QStringLiteral("Smooth"), QStringLiteral("Smooth image"));
    ActNegative = MakeToolAction(this, "ActNegative", QStringLiteral("Negative"), QStringLiteral("Create negative"));
    ActSepia1 = MakeToolAction(this, "ActSepia1", QStringLiteral("Sepia1"), QStringLiteral("Create sepia image"));
    ActSepia2 = MakeToolAction(this, "ActSepia2", QStringLiteral("Sepia2"), QStringLiteral("Create sepia image"));
    ActCrop = MakeToolAction(this, "ActCrop", QStringLiteral("&Crop"), QStringLiteral("Crop image"), "edit-cut");
    ActPrint = MakeToolAction(
        this, "ActPrint", QStringLiteral("&Print"), QStringLiteral("Print selected image"), "document-print");
    ActUndo = MakeToolAction(this, "ActUndo", QStringLiteral("&Undo"), QStringLiteral("Undo changes"), "edit-undo");
    ActMagic = MakeToolAction(
        this, "ActMagic", QStringLiteral("&Magic"), QStringLiteral("Special effects"), "applications-graphics");
    ActHelp = MakeToolAction(this, "ActHelp", QStringLiteral("&Help"), QStringLiteral("Help"), "help-contents");
    Exit1 = MakeToolAction(this, "Exit1", QStringLiteral("E&xit"), QStringLiteral("Close warp"), "application-exit");

    m_pictureActions = { ActSave, ActRot90, ActRot180, ActRotate270, ActRotArb, ActFlipHorz, ActFlipVert, ActDarken,
        ActBrighten, ActDecContrast, ActIncContrast, ActUndo, ActMagic, ActPrint, ActCrop };
    for (QAction* action : m_pictureActions)
        action->setEnabled(false);

    const auto on = [this](QAction* action, auto handler) { connect(action, &QAction::triggered, this, handler); };
    on(ActOpen, [this] { ActOpenExecute(); });
    on(ActSave, [this] { ActSaveExecute(); });
    on(ActUndo, [this] { ActUndoExecute(); });
    on(ActMagic, [this] { ActMagicExecute(); });
    on(ActHelp, [this] { ActHelpExecute(); });
    on(Exit1, [this] { Exit1Click(); });

    // The picture object's operations; those marked true ask first, since
    // the next warp rebuilds the picture from the buffers and drops them.
    const struct {
        QAction* action;
        bool ask;
        std::function<void(TQBSImg&)> run;
    } operations[] = {
        { ActRot90, true, [](TQBSImg& img) { img.Rotate(90); } },
        { ActRot180, true, [](TQBSImg& img) { img.Rotate(180); } },
        { ActRotate270, false, [](TQBSImg& img) { img.Rotate(270); } },
        { ActRotArb, true, [](TQBSImg& img) { img.RotArb(); } },
        { ActFlipHorz, true, [](TQBSImg& img) { img.FlipHorz(); } },
        { ActFlipVert, true, [](TQBSImg& img) { img.FlipVert(); } },
        { ActDarken, true, [](TQBSImg& img) { img.Darken(); } },
        { ActBrighten, true, [](TQBSImg& img) { img.Brighten(); } },
        { ActDecContrast, true, [](TQBSImg& img) { img.Contrast(false); } },
        { ActIncContrast, true, [](TQBSImg& img) { img.Contrast(true); } },
        { ActBlackAndWhite, false, [](TQBSImg& img) { img.ToGrey(); } },
        { ActEmboss, false, [](TQBSImg& img) { img.Emboss(); } },
        { ActSharpen, false, [](TQBSImg& img) { img.Sharpen(); } },
        { ActSmooth, false, [](TQBSImg& img) { img.Smooth(); } },
        { ActNegative, false, [](TQBSImg& img) { img.Negative(); } },
        { ActSepia1, false, [](TQBSImg& img) { img.Sepia1(); } },
        { ActSepia2, false, [](TQBSImg& img) { img.Sepia2(); } },
        { ActCrop, false, [](TQBSImg& img) { img.Crop(); } },
    };
    for (const auto& operation : operations) {
        const auto run = operation.run;
        const bool ask = operation.ask;
        on(operation.action, [this, run, ask] { Manipulate(ask, [this, run] { run(*Img); }); });
    }
    // Printing changes nothing, so the shown picture is left as it is.
    on(ActPrint, [this] {
        try {
            Img->Print();
        } catch (const std::exception& error) {
            TApplication::ShowException(error);
        }
    });
}

void TWarpForm1::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ ActOpen, ActSave, ActPrint, Exit1 });
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    image->addMenu(QStringLiteral("&Rotate"))->addActions({ ActRot90, ActRot180, ActRotate270, ActRotArb });
    image->addMenu(QStringLiteral("&Flip"))->addActions({ ActFlipHorz, ActFlipVert });
    image->addMenu(QStringLiteral("&Brightness"))->addActions({ ActBrighten, ActDarken });
    image->addMenu(QStringLiteral("C&ontrast"))->addActions({ ActIncContrast, ActDecContrast });
    image->addAction(ActCrop);
    const QList<QAction*> effects = { ActBlackAndWhite, ActEmboss, ActSharpen, ActSmooth, ActNegative, ActSepia1,
        ActSepia2 };
    QMenu* special = image->addMenu(QStringLiteral("Special effects"));
    special->addActions(effects);
    special->addAction(ActUndo);
    AddMenuBarCommand(menuBar(), ActCrop);
    AddMenuBarCommand(menuBar(), ActHelp);

    PopImage = Named<QMenu>("PopImage", this);
    PopImage->addActions(effects);
    PopImage->addSeparator();
    PopImage->addAction(ActUndo);
}

void TWarpForm1::CreateToolBar()
{
    ToolBar1 = Named<QToolBar>("ToolBar1", this);
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(22, 22));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToolBar1->addActions({ ActOpen, ActSave });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActRot90, ActRot180, ActRotate270, ActRotArb });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActFlipHorz, ActFlipVert });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActDarken, ActBrighten, ActDecContrast, ActIncContrast });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActUndo, ActMagic });
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActPrint);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActHelp);
    ToolBar1->widgetForAction(ActMagic)->setObjectName(QStringLiteral("ToolMagic"));
}

void TWarpForm1::FormCreate()
{
    ReadPictureFolder();
    // The launcher's file argument is loaded as any other picture, so the
    // first drag warps it.
    const QStringList arguments = m_host ? m_host->ProgramArguments() : QStringList();
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        PictureFolder = ExtractFilePath(arguments.first());
        LoadPicture(arguments.first());
    }
    OpenDialog1->InitialDir = PictureFolder;
    Img = new TQBSImg(IS1);
}

void TWarpForm1::ReadPictureFolder()
{
    PictureFolder = ReadWarpPictureFolder();
}

void TWarpForm1::FormActivate()
{
    if (m_host)
        m_host->SetSubstitute(6, QStringLiteral("Warp"));
}

void TWarpForm1::EnableActions()
{
    for (QAction* action : findChildren<QAction*>())
        action->setEnabled(true);
}
