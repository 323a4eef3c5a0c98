/*
 * Lets the user drag a rectangle over a picture and keeps that part. FitPicture scales Image1 down
 * to the window and sets both scale factors. The mouse handlers use those factors to turn widget
 * positions into picture pixels, draw the band on Image1's overlay while dragging, and on release
 * copy the chosen rectangle into Image2, which then replaces Image1 on screen. Fitted gates every
 * mouse handler, and Dragging and Selected stop later shows and resizes from refitting. OK accepts
 * with Image2 still holding its graphic; Undo empties it and brings Image1 back.
 */
#include "formcrop.h"

#include "imaginghelp.h"
#include "picturerect.h"
#include "stretchimage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>

namespace {
// FitPicture takes Panel1's height off the room for the picture even though the panel stays
// hidden.
constexpr int PanelHeight = 41;
constexpr int BandPenWidth = 3;
constexpr int GapBelowToolBar = 10;
} // namespace

// A customized window with only the title hint gets a title bar without the usual system buttons.
TFormCrop::TFormCrop(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormCrop"));
    setWindowTitle(QStringLiteral("Crop"));
    setWindowState(Qt::WindowMaximized);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The object name goes on the button the tool bar made for the action, not on the action
    // itself.
    const auto addTool = [this](const char* name, const QString& hint, void (TFormCrop::*handler)()) {
        QAction* action = ToolBar1->addAction(hint, this, handler);
        action->setToolTip(hint);
        ToolBar1->widgetForAction(action)->setObjectName(QLatin1String(name));
    };
    addTool("ToolButton1", QStringLiteral("OK"), &TFormCrop::OkClick);
    addTool("ToolButton2", QStringLiteral("Undo"), &TFormCrop::UndoClick);
    addTool("ToolButton3", QStringLiteral("Help"), &TFormCrop::HelpClick);
    addTool("ToolButton4", QStringLiteral("Close"), &QDialog::reject);

    Image1 = new TStretchImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new TStretchImage(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    // Only Image1 reports the mouse, so while a crop shows in Image2 no new drag can start until
    // Undo brings Image1 back.
    connect(&Image1->Mouse(), &TPictureMouseEvents::Down, this, &TFormCrop::Image1MouseDown);
    connect(&Image1->Mouse(), &TPictureMouseEvents::Move, this, &TFormCrop::Image1MouseMove);
    connect(&Image1->Mouse(), &TPictureMouseEvents::Up, this, &TFormCrop::Image1MouseUp);

    // The same commands as buttons, on a panel that stays hidden.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(PanelHeight);
    Panel1->hide();
    const auto addButton = [this](const char* name, const QString& caption, void (TFormCrop::*handler)()) {
        auto* button = new QPushButton(caption, Panel1);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    BitBtn1 = addButton("BitBtn1", QStringLiteral("OK"), &TFormCrop::OkClick);
    BitBtn3 = addButton("BitBtn3", QStringLiteral("Undo"), &TFormCrop::UndoClick);
    BitBtn2 = addButton("BitBtn2", QStringLiteral("&Help"), &TFormCrop::HelpClick);
    ButClose = addButton("ButClose", QStringLiteral("Close"), &QDialog::reject);
    auto* buttons = new QHBoxLayout(Panel1);
    for (QPushButton* button : { BitBtn1, BitBtn3, BitBtn2, ButClose })
        buttons->addWidget(button);
}

int TFormCrop::PictureTop() const
{
    return ToolBar1->sizeHint().height() + GapBelowToolBar;
}

// Example: a 4000x3000 picture in a 1600x941 window with the 41-pixel panel has a room of
// 1600x900. Then sx is 0.4 and sy is 0.3, so ScaleToScreen is 0.3, ScaleToPicture is about 3.33,
// and the shown size is 1200x900. A picture that fits keeps scale 1, so it is never enlarged.
void TFormCrop::FitPicture()
{
    const int width = Image1->Graphic().Width();
    const int height = Image1->Graphic().Height();
    // A window not yet at its size still leaves room for a pixel.
    const int roomWidth = std::max(1, this->width());
    const int roomHeight = std::max(1, this->height() - Panel1->height());
    // Reset first, so a picture that now fits shows at full size after an earlier shrink.
    ScaleToScreen = 1;
    ScaleToPicture = 1;
    if (width > roomWidth || height > roomHeight) {
        const float sx = width > roomWidth ? float(roomWidth) / float(width) : 1.0f;
        const float sy = height > roomHeight ? float(roomHeight) / float(height) : 1.0f;
        ScaleToScreen = std::min(sx, sy);
        ScaleToPicture = 1 / ScaleToScreen;
    }
    PicWidth = int(width * ScaleToScreen);
    PicHeight = int(height * ScaleToScreen);
    ToolBar1->setGeometry(0, 0, this->width(), ToolBar1->sizeHint().height());
    Image1->setGeometry(0, PictureTop(), PicWidth, PicHeight);
    // Mouse presses are ignored until this first fit has set the scale.
    Fitted = true;
}

void TFormCrop::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // No refit while a band is dragged or a crop is shown, because the band's start and Image2's
    // size were worked out with the current scale.
    if (!Dragging && !Selected)
        FitPicture();
}

void TFormCrop::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Maximising may size the window after it is shown.
    if (isVisible() && !Dragging && !Selected)
        FitPicture();
}

void TFormCrop::Image1MouseDown(const TPictureMouse& mouse)
{
    if (!Fitted)
        return;
    StartX = LastX = ToPicture(mouse.Widget.x());
    StartY = LastY = ToPicture(mouse.Widget.y());
    Dragging = true;
}

void TFormCrop::Image1MouseMove(const TPictureMouse& mouse)
{
    if (!Fitted || !Dragging)
        return;
    EndX = ToPicture(mouse.Widget.x());
    EndY = ToPicture(mouse.Widget.y());
    LastX = EndX;
    LastY = EndY;
    // The overlay inverts the screen under the band and never the picture.
    Image1->Overlay().SetRubberBand(QPoint(StartX, StartY), QPoint(LastX, LastY), BandPenWidth);
    BandShown = true;
}

void TFormCrop::Image1MouseUp(const TPictureMouse& mouse)
{
    // The band is removed in every case, even for a click with no move.
    Image1->Overlay().ClearRubberBand();
    // Only a move sets BandShown, so a click without a drag selects nothing.
    if (Fitted && Dragging && BandShown) {
        const TDibGraphic& picture = Image1->Graphic();
        // The unclamped, unswapped start is kept for the no-area case below.
        const int startX = StartX, startY = StartY;
        // The end is clamped to 0..Width inclusive because it is an edge, not a pixel, and the
        // rectangle's width is EndX - StartX.
        EndX = std::clamp(ToPicture(mouse.Widget.x()), 0, picture.Width());
        EndY = std::clamp(ToPicture(mouse.Widget.y()), 0, picture.Height());
        StartX = std::clamp(StartX, 0, picture.Width());
        StartY = std::clamp(StartY, 0, picture.Height());
        // A drag towards the top or the left selects the same rectangle.
        if (EndX < StartX)
            std::swap(StartX, EndX);
        if (EndY < StartY)
            std::swap(StartY, EndY);
        // A line or a drag back to its start has no area: nothing is selected.
        if (EndX == StartX || EndY == StartY) {
            StartX = startX;
            StartY = startY;
            Dragging = false;
            BandShown = false;
            return;
        }
        // Example: a drag from picture point (300,200) back to (100,50) is swapped to start
        // (100,50) and end (300,200). That copies QRect(100,50,200,150), which Image2 shows at
        // 60x45 at scale 0.3.
        Image2->SetGraphic(CopyPictureRect(picture, QRect(StartX, StartY, EndX - StartX, EndY - StartY)));
        Image2->setGeometry(0, PictureTop(), ToScreen(EndX - StartX), ToScreen(EndY - StartY));
        Image1->hide();
        Image2->show();
        // Stops show and resize from refitting Image1 while the crop is shown.
        Selected = true;
    }
    Dragging = false;
    BandShown = false;
}

void TFormCrop::OkClick()
{
    // Image2 is hidden but keeps its graphic: the crop, or the empty one Undo left.
    Image1->show();
    Image2->hide();
    accept();
}

void TFormCrop::UndoClick()
{
    // The selection is dropped: OK after Undo leaves the picture whole.
    Image1->show();
    Image2->hide();
    Image2->SetGraphic(TDibGraphic());
    Selected = false;
}

void TFormCrop::HelpClick()
{
    ShowImagingHelp({ QStringLiteral("capture.chm"), QStringLiteral("crop.htm") });
}
