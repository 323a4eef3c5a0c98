// The album's grid: the cells' controls, their places, and the pages of
// thumbnails, which the shared loader decodes off the user-interface thread.
#include "albumwindow.h"

#include "albumgrid.h"
#include "dialogs.h"
#include "gauge.h"
#include "imagescrollbox.h"
#include "statusbar.h"
#include "thumbnailloader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <new>

namespace {
// Set to the cell index on each thumbnail view and its viewport; eventFilter recognises thumbnail
// mouse input by this property being present.
const char* const CellProperty = "albumCell";

// Both the labels and CellLabelHeight use this font, so the measured height matches what the
// labels draw; the style hint lets Qt pick a sans-serif face if the named family is absent.
QFont CellFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The labels are as tall as their font needs; the thumbnail keeps clear of
// them (2 pixels from the cell's edge, a pixel's gap and the frame).
int CellLabelHeight()
{
    return QFontMetrics(CellFont()).height();
}

int ThumbnailMargin()
{
    // Worked example: a font 13 pixels high gives 2 + 13 + 2 = 17, which is used; a font 10 high
    // gives 14, raised to the floor of 15.
    return std::max(15, 2 + CellLabelHeight() + 2);
}
} // namespace

TCellPanel::TCellPanel(QWidget* parent)
    : QFrame(parent)
    , m_clickTimer(new QTimer(this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    m_clickTimer->setSingleShot(true);
    // A single press is reported only when this single-shot timer runs out, with the button and
    // position saved at the press; a double-click stops it first, so a double-click never also
    // raises MouseDown.
    connect(m_clickTimer, &QTimer::timeout, this, [this] { emit MouseDown(this, m_clickButton, m_clickPosition); });
}

void TCellPanel::mousePressEvent(QMouseEvent* event)
{
    m_clickButton = event->button();
    m_clickPosition = event->position().toPoint();
    // Each press restarts the wait, which lasts the platform's double-click interval.
    m_clickTimer->start(QApplication::doubleClickInterval());
}

void TCellPanel::mouseDoubleClickEvent(QMouseEvent*)
{
    m_clickTimer->stop();
    // Tag is the cell index, set again by LayoutGrid and LoadPage.
    emit DoubleClicked(Tag);
}

TCellLabel::TCellLabel(QWidget* parent)
    : QLabel(parent)
{
    setFont(CellFont());
}

void TCellLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from reaching the parent panel, so the panel's click timer
    // never starts from a label.
    event->accept(); // not the panel's: no cell menu from a label
}

void TCellLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked(Tag);
}

// Builds CellsPerPage cells. If memory runs out, building stops with the cells made so far, and
// CellsBuilt records that count; the rest of the grid code loops over CellsBuilt, not
// CellsPerPage.
void TAlbumWindow::BuildGrid()
{
    try {
        for (int i = 0; i < CellsPerPage; ++i) {
            auto* panel = new TCellPanel(GridArea);
            panel->setObjectName(QStringLiteral("CellPanel%1").arg(i));
            panel->Tag = i;
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, Qt::white);
            panel->setPalette(palette);
            connect(panel, &TCellPanel::MouseDown, this, &TAlbumWindow::CellMouseDown);
            connect(panel, &TCellPanel::DoubleClicked, this, &TAlbumWindow::CellDoubleClick);

            auto* name = new TCellLabel(panel);
            name->setObjectName(QStringLiteral("NameLabel%1").arg(i));
            name->Tag = i;
            name->move(2, 2);
            connect(name, &TCellLabel::DoubleClicked, this, &TAlbumWindow::CellDoubleClick);
            auto* date = new TCellLabel(panel);
            date->setObjectName(QStringLiteral("DateLabel%1").arg(i));
            date->Tag = i;
            connect(date, &TCellLabel::DoubleClicked, this, &TAlbumWindow::CellDoubleClick);

            auto* view = new TImageScrollBox(panel);
            view->setObjectName(QStringLiteral("Thumb%1").arg(i));
            view->SetZoomMode(zmFullPage);
            view->SetScrollBarsVisible(false);
            view->SetColor(Qt::black);
            view->setFrameShape(QFrame::NoFrame);
            view->setGeometry(15, 15, 20, 20);
            view->setProperty(CellProperty, i);
            // The filter goes on the viewport because the viewport is the widget that receives the
            // scroll box's mouse events.
            view->viewport()->setProperty(CellProperty, i);
            view->viewport()->installEventFilter(this);

            auto* frame = new QFrame(panel);
            frame->setObjectName(QStringLiteral("CellFrame%1").arg(i));
            frame->setFrameShape(QFrame::Box);
            // Clicks pass through the frame to the thumbnail and panel beneath it.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);

            CellPanels.append(panel);
            NameLabels.append(name);
            DateLabels.append(date);
            Thumbs.append(view);
            CellFrames.append(frame);
            panel->show();
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(QStringLiteral("Out of memory"));
    }
    ActPrevious->setEnabled(true);
    ActNext->setEnabled(true);
    CellsBuilt = int(CellPanels.size());
    // -1 marks a cell with no picture assigned yet; ReloadThumbnailsForSize refuses to run while
    // any cell still holds -1.
    m_cellPictures = QList<int>(CellsBuilt, -1);
}

void TAlbumWindow::FreeGrid()
{
    // The loader is cancelled before the widgets go; any result that still arrives is dropped by
    // ThumbnailLoaded's range check, since CellsBuilt becomes 0.
    m_loader->Cancel();
    for (TCellPanel* panel : std::as_const(CellPanels))
        delete panel; // its labels, view and frame with it
    CellPanels.clear();
    NameLabels.clear();
    DateLabels.clear();
    Thumbs.clear();
    CellFrames.clear();
    m_cellPictures.clear();
    MenuCellPanel = nullptr;
    CellsBuilt = 0;
}

QSize TAlbumWindow::ThumbnailBoxSize() const
{
    // The box the loader decodes to follows the current cell size; ReloadThumbnailsForSize
    // compares it with m_loadedBox.
    return ThumbnailBox(QSize(CellWidth, CellHeight), ThumbnailMargin());
}

void TAlbumWindow::PlaceThumbnail(int cell)
{
    TCellPanel* panel = CellPanels[cell];
    TImageScrollBox* view = Thumbs[cell];
    const QSize pictureSize(view->Graphic().Width(), view->Graphic().Height());
    // The place depends on the picture's own pixel size, so it is recomputed whenever a thumbnail
    // changes or is cleared.
    const QRect place = ThumbnailPlace(panel->size(), pictureSize, ThumbnailMargin());
    view->setGeometry(place);
    // The frame sits one pixel outside the thumbnail on every side.
    CellFrames[cell]->setGeometry(place.adjusted(-1, -1, 1, 1));
}

void TAlbumWindow::LayoutGrid()
{
    if (CellsBuilt == 0)
        return;
    const TAlbumGridLayout layout = LayoutAlbumGrid(GridArea->size(), 0, 0, Rows, Cols);
    CellWidth = layout.Cell.width();
    CellHeight = layout.Cell.height();
    // Bounded by both counts, so a layout with fewer positions than cells leaves the extra cells
    // where they are.
    for (int i = 0; i < CellsBuilt && i < layout.Positions.size(); ++i) {
        TCellPanel* panel = CellPanels[i];
        panel->setGeometry(QRect(layout.Positions[i], layout.Cell));
        panel->Tag = i;
        PlaceThumbnail(i);
        Thumbs[i]->SetColor(palette().color(QPalette::Button));
        // As tall as their font needs, so descenders and underscores show.
        const int labelHeight = CellLabelHeight();
        NameLabels[i]->setGeometry(2, 2, std::max(1, CellWidth - 4), labelHeight);
        // The date label hugs the bottom edge: a cell 100 high with labels 13 high puts it at y =
        // 100 - 2 - 13 = 85.
        DateLabels[i]->setGeometry(2, CellHeight - 2 - labelHeight, std::max(1, CellWidth - 4), labelHeight);
        panel->lower();
        Thumbs[i]->raise();
    }
}

void TAlbumWindow::ApplyCellColour(int cell, const QColor& colour)
{
    if (cell < 0 || cell >= CellsBuilt)
        return;
    QPalette palette = CellPanels[cell]->palette();
    palette.setColor(QPalette::Window, colour);
    CellPanels[cell]->setPalette(palette);
}

void TAlbumWindow::SetStatus(const QString& text)
{
    SB1->SetSimpleText(text);
}

void TAlbumWindow::LoadPage()
{
    if (Pictures.isEmpty()) {
        ShowMessage(QStringLiteral("No pictures found.  Please check your settings"));
        return;
    }
    if (CellsBuilt == 0)
        return;
    // The gauge runs from 0 to CellsBuilt - 1 and ThumbnailLoaded advances it by one for each
    // picture.
    CG1->SetMinValue(0);
    CG1->SetMaxValue(std::max(0, CellsBuilt - 1));
    CG1->SetProgress(0);

    // page.Pictures must hold at least CellsBuilt indices into Pictures, because the loop below
    // reads one per cell; NextStart becomes PageStart, so the next call shows the following page.
    const TAlbumPage page = FillAlbumPage(PageStart, CellsBuilt, int(Pictures.size()));
    const QSize box = ThumbnailBoxSize();
    QList<ThumbnailRequest> requests;
    for (int i = 0; i < CellsBuilt; ++i) {
        const int index = page.Pictures[i];
        const QString& name = Pictures[index];
        CellPanels[i]->Caption = name;
        CellPanels[i]->Tag = i;
        // The label shows the name in lower case, while Caption keeps it as stored.
        NameLabels[i]->setText(name.toLower());
        DateLabels[i]->setText(PictureDates[index]);
        Thumbs[i]->Clear();
        Thumbs[i]->Redraw(true);
        PlaceThumbnail(i);
        if (CellIsSelected(i))
            ColourSelected(i);
        else
            ColourUnselected(i);
        requests.append({ i, PicturePath(name), box });
    }
    m_cellPictures = page.Pictures;
    PageStart = page.NextStart;
    // Recorded so that a later resize reloads only when the decoded box size actually changes.
    m_loadedBox = box;
    GridShown = true;
    // requests has one entry per cell and CellsBuilt is above zero here, so first() has an entry
    // to read.
    SetStatus(QStringLiteral("Loading ") + requests.first().path);
    // Pictures already decoded arrive before StartPage returns.
    m_loader->StartPage(requests);
}

void TAlbumWindow::ThumbnailLoaded(const ThumbnailResult& result)
{
    const int cell = result.cell;
    // Results name their cell by index; one outside the current grid is ignored.
    if (cell < 0 || cell >= CellsBuilt)
        return;
    TImageScrollBox* view = Thumbs[cell];
    if (result.ok)
        view->Graphic() = result.picture;
    else
        view->Clear();
    PlaceThumbnail(cell);
    view->Redraw(true);
    // Failed loads advance the gauge too, so it still reaches its end.
    CG1->AddProgress(1);
    SetStatus(QStringLiteral("Loading ") + result.path);
}

void TAlbumWindow::ThumbnailPageDone()
{
    SetStatus(QString());
    emit PageLoaded();
}

void TAlbumWindow::GridResized()
{
    if (!GridShown || CellsBuilt == 0)
        return;
    LayoutGrid();
    // Layout follows each resize at once, and each resize restarts m_resizeTimer.
    m_resizeTimer->start();
}

void TAlbumWindow::ReloadThumbnailsForSize()
{
    // A reload needs a shown grid whose every cell has been given a picture.
    if (!GridShown || CellsBuilt == 0 || m_cellPictures.size() != CellsBuilt || m_cellPictures.contains(-1))
        return;
    const QSize box = ThumbnailBoxSize();
    if (box == m_loadedBox)
        return;
    // The cells keep their pictures, zoomed, until the sharper ones arrive.
    QList<ThumbnailRequest> requests;
    for (int i = 0; i < CellsBuilt; ++i) {
        const int index = m_cellPictures[i];
        if (index >= 0 && index < Pictures.size())
            requests.append({ i, PicturePath(Pictures[index]), box });
    }
    // Set before starting, so another resize to the same size finds nothing to do.
    m_loadedBox = box;
    CG1->SetProgress(0);
    if (!requests.isEmpty())
        m_loader->StartPage(requests);
}

bool TAlbumWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridArea && event->type() == QEvent::Resize) {
        GridResized();
    } else if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::MouseButtonRelease) {
        // The thumbnail takes its own mouse input: a press on it is not the
        // panel's, a double-click opens the cell's picture.
        const QVariant cell = watched->property(CellProperty);
        if (cell.isValid()) {
            event->accept();
            if (event->type() == QEvent::MouseButtonDblClick)
                CellDoubleClick(cell.toInt());
            // Returning true stops press, release and double-click on a thumbnail from reaching
            // its panel.
            return true;
        }
    }
    return TToolForm::eventFilter(watched, event);
}
