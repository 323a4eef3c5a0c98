/*
 * Implements the capture window, where the tool bar's clicks and the image's mouse events share a
 * few flags. Capture hides the window and any tool tips, waits GrabSettleMs, then paints the
 * screen grab into Image1 and shows the window maximised. Open loads a file into IS1, and a later
 * Crop moves that picture into Image1. After Crop, a left-button drag on Image1 shows a rubber
 * band clipped by CropRectangle, and the release copies the marked part into Image2. Save writes
 * Image2's picture as a .bmp and a .jpg under one chosen name and then closes the window.
 */
#include "snapgrabwindow.h"

#include "application.h"
#include "croprect.h"
#include "dialogs.h"
#include "help.h"
#include "imagescrollbox.h"
#include "named.h"
#include "paths.h"
#include "picturefiles.h"
#include "shelldialogs.h"
#include "stretchimage.h"
#include "windowbus.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Gives the new button an object name, a tool tip, a standard style icon and the flat auto-raise
// look, and puts it at the end of the bar, so buttons appear in call order.
QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* button = Named<QToolButton>(name, bar);
    button->setToolTip(hint);
    button->setIcon(bar->style()->standardIcon(glyph));
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// The part of a picture inside rect, as a picture of its own.
TDibGraphic CopyPart(const TDibGraphic& picture, const QRect& rect)
{
    // The part is cut from the QImage form of the picture and turned back into a picture of its
    // own size.
    return TDibGraphic::FromQImage(picture.ToQImage().copy(rect));
}
} // namespace

// The buttons' initialisers use ToolBar1, so ToolBar1 must stay declared before them in the class,
// because members are built in declaration order.
TSnapgrabWindow::TSnapgrabWindow(QWidget* parent)
    : QWidget(parent)
    , ToolBar1(Named<QToolBar>("ToolBar1", this))
    , ToolCatch(AddToolButton(ToolBar1, "ToolCatch", QStringLiteral("Capture"), QStyle::SP_DesktopIcon))
    , ToolCrop(AddToolButton(ToolBar1, "ToolCrop", QStringLiteral("Crop"), QStyle::SP_TitleBarNormalButton))
    , ToolSave(AddToolButton(ToolBar1, "ToolSave", QStringLiteral("Save"), QStyle::SP_DialogSaveButton))
    , ToolOpen(AddToolButton(ToolBar1, "ToolOpen", QStringLiteral("Open"), QStyle::SP_DialogOpenButton))
    , ToolButton1(AddToolButton(ToolBar1, "ToolButton1", QStringLiteral("Help"), QStyle::SP_DialogHelpButton))
    , m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Screenshot"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(m_client, 1);

    // The three picture widgets sit on m_client with no layout and are placed by setGeometry.
    // Siblings made later stack above earlier ones, so Image1 covers Image2 and IS1 covers both
    // while it is shown.
    Image2 = Named<TStretchImage>("Image2", m_client);
    Image2->SetStretch(false);
    SaveDialog1 = Named<TPTSaveDlg>("SaveDialog1", this);
    OpenDialog1 = Named<TPTOpenDlg>("OpenDialog1", this);
    OpenDialog1->Title = QStringLiteral("Open an image file");
    OpenDialog1->Filter = QStringLiteral("Jpeg files|*.jpg|Bitmap files|*.bmp|Either|*jpg;*.bmp");
    Image1 = Named<TStretchImage>("Image1", m_client);
    Image1->SetStretch(false);
    IS1 = Named<TImageScrollBox>("IS1", m_client);
    IS1->SetScrollBarsVisible(false);
    IS1->SetZoomPercent(100);
    IS1->hide();

    connect(ToolCatch, &QToolButton::clicked, this, [this] { ToolCatchClick(); });
    connect(ToolCrop, &QToolButton::clicked, this, [this] { ToolCropClick(); });
    connect(ToolSave, &QToolButton::clicked, this, [this] { ToolSaveClick(); });
    connect(ToolOpen, &QToolButton::clicked, this, [this] { ToolOpenClick(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    // The mouse events carry the position in picture coordinates (TPictureMouse::Picture), which
    // the crop uses directly.
    connect(&Image1->Mouse(), &TPictureMouseEvents::Down, this, [this](const TPictureMouse& m) { Image1MouseDown(m); });
    connect(&Image1->Mouse(), &TPictureMouseEvents::Move, this, [this](const TPictureMouse& m) { Image1MouseMove(m); });
    connect(&Image1->Mouse(), &TPictureMouseEvents::Up, this, [this](const TPictureMouse& m) { Image1MouseUp(m); });
    // The launcher waits for a window of this caption.
    WindowBus::Attach(this);
    // The crop flags are cleared first. Placement comes last so that sizeHint already counts the
    // tool bar and its buttons.
    FormCreate();
    PlaceAtStart();
}

void TSnapgrabWindow::PlaceAtStart()
{
    // Wide enough for the title beside the window manager's buttons (its
    // title font is not known here: a bold application font, with room
    // for an icon and three buttons), and in the middle of the screen,
    // clear of the menu bars along the top of the desktop's windows.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // Takes the larger of the size hint's width and the title width plus ten line heights. For
    // example, a title 80 pixels wide with 15-pixel lines asks for 230.
    const int width = std::max(sizeHint().width(), title.horizontalAdvance(windowTitle()) + 10 * title.height());
    resize(width, sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width / 2, height() / 2));
}

void TSnapgrabWindow::FormCreate()
{
    m_cropArmed = m_dragging = m_rectangleDrawn = false;
}

void TSnapgrabWindow::ToolCatchClick()
{
    // A second click during the settle delay would hide the window again and queue a second grab.
    if (m_grabbing)
        return;
    // The tool and its tool tips leave the screen first, so the grab holds
    // what lies under them.
    m_grabbing = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowType() == Qt::ToolTip)
            window->hide();
    hide();
    // The timer has this window as its context, so the grab is dropped if the window is destroyed
    // first.
    QTimer::singleShot(GrabSettleMs, this, [this] { GrabScreen(); });
}

void TSnapgrabWindow::GrabScreen()
{
    // Falls back to the primary screen. With neither, the grab stays null and the failure branch
    // runs.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QPixmap grab = screen ? screen->grabWindow(0) : QPixmap();
    // Cleared before the null check, so a failed grab still lets Capture run again.
    m_grabbing = false;
    if (grab.isNull()) {
        show();
        ShowMessage(QStringLiteral("The screen cannot be captured here"));
        return;
    }
    // The image control holds a picture of its own size, so the grab is cut
    // to what the maximised window can show.
    const QSize shown(qMax(0, screen->size().width() - 10), qMax(0, screen->size().height() - 50));
    Image1->setGeometry(QRect(QPoint(0, 0), shown));
    QImage picture(shown, QImage::Format_RGB32);
    // The white fill shows wherever the grab does not reach.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, grab.toImage());
    painter.end();
    Image1->SetGraphic(TDibGraphic::FromQImage(picture).ConvertedTo24());
    // A file opened before would otherwise stay in front of the new grab.
    IS1->hide();
    showMaximized();
    activateWindow();
    setWindowTitle(QStringLiteral("Screenshot - active window control"));
    // Cleared so that a following Crop works on this grab instead of copying IS1's picture over
    // it.
    m_fileOpened = false;
}

void TSnapgrabWindow::ToolCropClick()
{
    // Crop is armed even with no opened file; the drag then works on whatever Image1 holds.
    m_cropArmed = true;
    if (!m_fileOpened)
        return;
    // The opened picture is shown at its own size, so drag positions match its pixels.
    const TDibGraphic& opened = IS1->Graphic();
    Image1->setGeometry(0, 0, opened.Width(), opened.Height());
    Image1->SetGraphic(opened);
    IS1->hide();
}

void TSnapgrabWindow::Image1MouseDown(const TPictureMouse& mouse)
{
    // Start and end begin equal, so the rectangle is empty until the mouse moves.
    if (!m_cropArmed || mouse.Button != Qt::LeftButton)
        return;
    m_cropStart = m_cropEnd = mouse.Picture;
    m_dragging = true;
}

void TSnapgrabWindow::Image1MouseMove(const TPictureMouse& mouse)
{
    // Moves with no armed press behind them are ignored.
    if (!m_cropArmed || !m_dragging)
        return;
    m_cropEnd = mouse.Picture;
    ShowRubberBand();
    // Records that at least one move happened, so a plain click without movement crops nothing on
    // release.
    m_rectangleDrawn = true;
}

void TSnapgrabWindow::ShowRubberBand()
{
    const TDibGraphic& picture = Image1->Graphic();
    // Clipping to the picture keeps the band on the picture even when the drag leaves it.
    const QRect marked = CropRectangle(m_cropStart, m_cropEnd, QSize(picture.Width(), picture.Height()));
    if (marked.isEmpty())
        Image1->Overlay().ClearRubberBand();
    else
        Image1->Overlay().SetRubberBand(marked.topLeft(), marked.bottomRight());
}

void TSnapgrabWindow::Image1MouseUp(const TPictureMouse& mouse)
{
    // A release of another button leaves a drag in progress untouched.
    if (mouse.Button != Qt::LeftButton)
        return;
    Image1->Overlay().ClearRubberBand();
    if (m_cropArmed && m_dragging && m_rectangleDrawn) {
        // The end comes from the release position, which can differ from the last move.
        m_cropEnd = mouse.Picture;
        const TDibGraphic& picture = Image1->Graphic();
        const QRect marked = CropRectangle(m_cropStart, m_cropEnd, QSize(picture.Width(), picture.Height()));
        // A drag that marks no pixel crops nothing and leaves the grab in view.
        if (!marked.isEmpty()) {
            // Image2 is sized to the marked part, so the cropped picture is shown at pixel size.
            Image2->setGeometry(QRect(QPoint(0, 0), marked.size()));
            Image2->SetGraphic(CopyPart(picture, marked));
            Image1->hide();
            Image2->show();
        }
    }
    // Each crop needs a new Crop click, because all three flags are cleared on every left release.
    m_cropArmed = m_dragging = m_rectangleDrawn = false;
}

void TSnapgrabWindow::ToolSaveClick()
{
    const TDibGraphic& cropped = Image2->Graphic();
    // A width of zero means nothing has been cropped into Image2 yet.
    if (cropped.Width() == 0) {
        ShowMessage(QStringLiteral("Nothing to save"));
        return;
    }
    // A cancelled dialog skips saving but still reaches close() below.
    if (SaveDialog1->Execute()) {
        const QString name = SaveDialog1->FileName;
        QString error;
        // The .bmp is written first. If it fails, the .jpg is not tried, the error is shown and
        // the window stays open.
        if (!SavePictureFile(cropped, name + QStringLiteral(".bmp"), 0, &error)
            || !SavePictureFile(cropped, name + QStringLiteral(".jpg"), 1, &error)) {
            TApplication::ShowException(error);
            return;
        }
    }
    close();
}

void TSnapgrabWindow::ToolOpenClick()
{
    // Cancelling the dialog changes nothing.
    if (!OpenDialog1->Execute())
        return;
    // Opened by its name as it is on disk; a file that cannot be read leaves
    // everything as it was.
    const QString fileName = OpenDialog1->FileName;
    if (!IS1->LoadFromFile(fileName)) {
        TApplication::ShowException(fileName + QStringLiteral(": ") + IS1->ErrorText());
        return;
    }
    // Marks that the next Crop should copy IS1's picture into Image1.
    m_fileOpened = true;
    IS1->show();
    showMaximized();
    IS1->SetAlignClient(true);
    IS1->Redraw(true);
}

void TSnapgrabWindow::ToolButton1Click()
{
    // Opens the help file at the topic for screenshots.
    ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("screenshots.htm") });
}
