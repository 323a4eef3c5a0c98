#include "cardwindow.h"

#include "application.h"
#include "captiondialog.h"
#include "cardsettings.h"
#include "dialogs.h"
#include "gauge.h"
#include "help.h"
#include "imagescrollbox.h"
#include "named.h"
#include "paths.h"
#include "picturefiles.h"
#include "printdialog.h"
#include "qbsimg.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
} // namespace

TCardForm1::TCardForm1(ToolHost* host, QWidget* parent)
    : TToolForm(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("CardForm1"));
    setWindowTitle(QStringLiteral("Morvell! card printer"));
    resize(640, 480);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    IS1 = Named<TImageScrollBox>("IS1", client);
    IS1->SetZoomMode(zmFullPage);
    layout->addWidget(IS1, 1);
    auto* panel = Named<QWidget>("Panel1", client);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    SB1 = Named<TStatusBar>("SB1", panel);
    SB1->SetSimplePanel(true);
    SB2 = Named<TStatusBar>("SB2", panel);
    SB2->SetSimplePanel(true);
    CG1 = Named<TCGauge>("CG1", panel);
    panelLayout->addWidget(SB1, 2);
    panelLayout->addWidget(SB2, 2);
    panelLayout->addWidget(CG1, 1);
    panel->setFixedHeight(22);
    layout->addWidget(panel);
    setCentralWidget(client);

    OpenDialog1 = Named<TPTOpenDlg>("OpenDialog1", this);
    OpenDialog1->Filter = QStringLiteral("Jpeg (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
    SaveDialog1 = Named<TPTSaveDlg>("SaveDialog1", this);
    SaveDialog1->DefaultExt = QStringLiteral("jpg");
    SaveDialog1->Filter = QStringLiteral(
        "JPEG (*.jpg)|*.jpg|TIFF file (*.tif)|*.tif|Bitmaps (*.bmp)|*.bmp|Portable Network (*.png)|*.png|"
        "Truevision Targa (*.tga)|*.tga|ZSoft PC Paintbrush (*.pcx)|*.pcx|Icons (*.ico)|*.ico|"
        "Metafiles (*.wmf)|*.wmf");
    PrintDialog1 = Named<TPrintDialog>("PrintDialog1", this);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    FormCreate();
}

TCardForm1::~TCardForm1()
{
    delete Img;
}

void TCardForm1::CreateActions()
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
    ActUndo = MakeToolAction(this, "ActUndo", QStringLiteral("&Undo"), QStringLiteral("Undo changes"), "edit-undo");
    ActMagic = MakeToolAction(
        this, "ActMagic", QStringLiteral("&Magic"), QStringLiteral("Special effects"), "applications-graphics");
    ActCrop = MakeToolAction(this, "ActCrop", QStringLiteral("&Crop"), QStringLiteral("Crop image"), "edit-cut");
    ActBlackAndWhite = MakeToolAction(
        this, "ActBlackAndWhite", QStringLiteral("Black and white"), QStringLiteral("Make image black and white"));
    ActEmboss = MakeToolAction(this, "ActEmboss", QStringLiteral("Emboss"), QStringLiteral("Emboss image"));
    ActSharpen = MakeToolAction(this, "ActSharpen", QStringLiteral("Sharpen"), QStringLiteral("Sharpen image"));
    ActSmooth = MakeToolAction(this, "ActSmooth", QStringLiteral("Smooth"), QStringLiteral("Smooth image"));
    ActNegative = MakeToolAction(this, "ActNegative", QStringLiteral("Negative"), QStringLiteral("Create negative"));
    ActSepia1 = MakeToolAction(this, "ActSepia1", QStringLiteral("Sepia1"), QStringLiteral("Create sepia image"));
    ActSepia2 = MakeToolAction(this, "ActSepia2", QStringLiteral("Sepia2"), QStringLiteral("Create sepia image"));
    ActCaption = MakeToolAction(this, "ActCaption", QStringLiteral("Caption"), QStringLiteral("Enter a caption"),
        "insert-text");
    ActPrint = MakeToolAction(this, "ActPrint", QStringLiteral("&Print"), QStringLiteral("Print card"), "document-print");
    ActHelp = MakeToolAction(this, "ActHelp", QStringLiteral("&Help"), QStringLiteral("Help"), "help-contents");
    ActClose = MakeToolAction(this, "ActClose", QStringLiteral("E&xit"), QStringLiteral("Close card printer"),
        "application-exit");

    // Open, help, exit, caption and the effects work from the start; the
    // rest once a picture is loaded.
    for (QAction* action : { ActSave, ActRot90, ActRot180, ActRotate270, ActRotArb, ActFlipHorz, ActFlipVert,
             ActDarken, ActBrighten, ActDecContrast, ActIncContrast, ActUndo, ActMagic, ActCrop, ActPrint })
        action->setEnabled(false);

    const auto on = [this](QAction* action, auto handler) { connect(action, &QAction::triggered, this, handler); };
    on(ActOpen, [this] { ActOpenExecute(); });
    on(ActSave, [this] { ActSaveExecute(); });
    on(ActUndo, [this] { ActUndoExecute(); });
    on(ActMagic, [this] { ActMagicExecute(); });
    on(ActCaption, [this] { ActCaptionExecute(); });
    on(ActPrint, [this] { ActPrintExecute(); });
    on(ActHelp, [this] { ActHelpExecute(); });
    on(ActClose, [this] { ActCloseExecute(); });
    const struct {
        QAction* action;
        void (TQBSImg::*operation)();
    } operations[] = {
        { ActRotArb, &TQBSImg::RotArb },
        { ActFlipHorz, &TQBSImg::FlipHorz },
        { ActFlipVert, &TQBSImg::FlipVert },
        { ActDarken, &TQBSImg::Darken },
        { ActBrighten, &TQBSImg::Brighten },
        { ActCrop, &TQBSImg::Crop },
        { ActBlackAndWhite, &TQBSImg::ToGrey },
        { ActEmboss, &TQBSImg::Emboss },
        { ActSharpen, &TQBSImg::Sharpen },
        { ActSmooth, &TQBSImg::Smooth },
        { ActNegative, &TQBSImg::Negative },
        { ActSepia1, &TQBSImg::Sepia1 },
        { ActSepia2, &TQBSImg::Sepia2 },
    };
    for (const auto& entry : operations) {
        const auto operation = entry.operation;
        on(entry.action, [this, operation] { Operate(operation); });
    }
    const auto guarded = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& error) {
            TApplication::ShowException(error);
        }
    };
    on(ActRot90, [this, guarded] { guarded([this] { Img->Rotate(90); }); });
    on(ActRot180, [this, guarded] { guarded([this] { Img->Rotate(180); }); });
    on(ActRotate270, [this, guarded] { guarded([this] { Img->Rotate(270); }); });
    on(ActDecContrast, [this, guarded] { guarded([this] { Img->Contrast(false); }); });
    on(ActIncContrast, [this, guarded] { guarded([this] { Img->Contrast(true); }); });
}

void TCardForm1::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({ ActOpen, ActSave, ActPrint, ActClose });
    QMenu* image = menuBar()->addMenu(QStringLiteral("&Image"));
    image->addMenu(QStringLiteral("&Rotate"))->addActions({ ActRot90, ActRot180, ActRotate270, ActRotArb });
    image->addMenu(QStringLiteral("&Flip"))->addActions({ ActFlipHorz, ActFlipVert });
    image->addMenu(QStringLiteral("&Brightness"))->addActions({ ActBrighten, ActDarken });
    image->addMenu(QStringLiteral("C&ontrast"))->addActions({ ActIncContrast, ActDecContrast });
    image->addActions({ ActCrop, ActUndo });

    PopImage = Named<QMenu>("PopImage", this);
    PopImage->addActions(
        { ActBlackAndWhite, ActEmboss, ActSharpen, ActSmooth, ActNegative, ActSepia1, ActSepia2 });
    PopImage->addSeparator();
    PopImage->addAction(ActUndo);
}

void TCardForm1::CreateToolBar()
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
    ToolBar1->addActions({ ActUndo, ActMagic, ActCrop });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActCaption, ActPrint });
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActHelp);
    ToolBar1->widgetForAction(ActMagic)->setObjectName(QStringLiteral("ToolMagic"));
}

void TCardForm1::FormCreate()
{
    CardFolder = ReadCardFolder();
    Img = new TQBSImg(IS1, SB2, CG1);
    const QStringList arguments = m_host ? m_host->ProgramArguments() : QStringList();
    if (!arguments.isEmpty() && !arguments.first().isEmpty()) {
        CardFolder = ExtractFilePath(arguments.first());
        LoadPicture(arguments.first());
    }
    OpenDialog1->InitialDir = CardFolder;
}

void TCardForm1::FormActivate()
{
    if (m_host)
        m_host->SetSubstitute(4, QStringLiteral("Card"));
}

void TCardForm1::EnableActions()
{
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        action->setEnabled(true);
}

bool TCardForm1::LoadPicture(const QString& file)
{
    TDibGraphic picture;
    QString error;
    if (!LoadPictureFile(file, picture, &error)) {
        TApplication::ShowException(file + QStringLiteral(": ") + error);
        return false;
    }
    OpenDialog1->FileName = file;
    IS1->Graphic() = picture;
    IS1->Redraw(true);
    SB1->SetSimpleText(QStringLiteral("%1 (%2*%3)").arg(ExtractFileName(file)).arg(picture.Width()).arg(picture.Height()));
    // What was said about the last picture ("Card printed") is not about this one.
    SB2->SetSimpleText(QString());
    EnableActions();
    return true;
}

void TCardForm1::Operate(void (TQBSImg::*operation)())
{
    try {
        (Img->*operation)();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

void TCardForm1::ActOpenExecute()
{
    if (OpenDialog1->Execute())
        LoadPicture(OpenDialog1->FileName);
}

void TCardForm1::ActSaveExecute()
{
    SaveDialog1->InitialDir = ExtractFilePath(OpenDialog1->FileName);
    if (!SaveDialog1->Execute())
        return;
    try {
        Img->SaveFile(SaveDialog1->FileName);
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

void TCardForm1::ActUndoExecute()
{
    // Every edit is dropped: the current file is read again.
    const QString file = OpenDialog1->FileName;
    if (!IS1->LoadFromFile(file)) {
        TApplication::ShowException(file + QStringLiteral(": ") + IS1->ErrorText());
        return;
    }
    IS1->Redraw(true);
}

void TCardForm1::ActMagicExecute()
{
    QWidget* button = ToolBar1->widgetForAction(ActMagic);
    PopImage->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TCardForm1::ActCaptionExecute()
{
    if (!CardForm3)
        CardForm3 = new TCardForm3(this);
    ExecModal(*CardForm3);
}

void TCardForm1::ActHelpExecute()
{
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("using_card.htm") });
}

void TCardForm1::ActCloseExecute()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    else
        close();
}
