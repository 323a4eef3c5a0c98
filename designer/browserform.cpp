/*
 * Builds the designer's picture browser, with a sortable list of source pictures above a thumbnail
 * pane, each held in vertical splitters that SplitRule filters size from the splitter's length.
 * Choosing a row sets m_currentPicture and decodes a thumbnail reduced to the pane's box.
 * PlaceThumbnail centres it inside a one-pixel bevel, and when the pane grows past the reduced
 * size, a 150 ms single-shot timer decodes it again once resizing pauses. Double-click, drag and
 * "Add all pictures" each go through the main form's ChoosePicture and pass ChosenPicture to the
 * editor. The header panels resize the table's columns and sort through the main form, which then
 * refills the list.
 */
#include "browserform.h"

#include "application.h"
#include "browserpanels.h"
#include "imagescrollbox.h"
#include "mainform.h"
#include "panelayout.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "sourcepicturemodel.h"
#include "text.h"
#include "thumbnailpicture.h"

#include <QCloseEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {
// Sizes a splitter's parts by a rule of its whole length (the handles left
// out): once, when it first has a real size, or at every resize.
class SplitRule : public QObject {
public:
    // First drops the filter after the first sizing with a positive length, so later handle drags
    // stay; Every reapplies the rule at each resize, replacing whatever the user dragged.
    enum class When { First, Every };
    // Parented to the splitter, so the rule is deleted with it.
    SplitRule(QSplitter* splitter, std::function<QList<int>(int)> sizes, When when)
        : QObject(splitter)
        , m_splitter(splitter)
        , m_sizes(std::move(sizes))
        , m_when(when)
    {
        splitter->installEventFilter(this);
    }

protected:
    // Always returns false, so the splitter still handles its own resize. Example: a vertical
    // splitter 603 px high with two parts and 3 px handles gives length 603 - 1 * 3 = 600.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_splitter || event->type() != QEvent::Resize)
            return false;
        const int total = m_splitter->orientation() == Qt::Horizontal ? m_splitter->width() : m_splitter->height();
        const int length = total - (m_splitter->count() - 1) * m_splitter->handleWidth();
        // A splitter not yet laid out has no length, so a First rule keeps waiting for a later
        // resize.
        if (length <= 0)
            return false;
        // Removing the filter here, before sizing, limits a First rule to this one call.
        if (m_when == When::First)
            m_splitter->removeEventFilter(this);
        m_splitter->setSizes(m_sizes(length));
        return false;
    }

private:
    QSplitter* m_splitter;
    std::function<QList<int>(int)> m_sizes;
    When m_when;
};

// The leading parts get these sizes once; the last part takes the rest.
void SetInitialSizes(QSplitter* splitter, QList<int> leading)
{
    // Example: leading {136, 120} at length 400 gives {136, 120, 144}; at length 200 the last part
    // gets max(0, -56) = 0.
    new SplitRule(
        splitter,
        [leading](int length) {
            QList<int> sizes = leading;
            int used = 0;
            for (int size : leading)
                used += size;
            sizes.append(std::max(0, length - used));
            return sizes;
        },
        SplitRule::When::First);
}

QSplitter* MakeSplitter(Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    // Parts can't be dragged shut, and the 3 px handle width enters SplitRule's length sum.
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(3);
    return splitter;
}
} // namespace

TPictureBrowser::TPictureBrowser(TDesignerWindow* mainForm)
    : m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Available files"));
    // A title bar without the default window buttons; closeEvent refuses closing anyway.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(331, 600);
    BuildComponents();
}

// BuildListPart must run before the context menu is wired, because the menu connection uses SG1.
// The redecode timer is set up last.
void TPictureBrowser::BuildComponents()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* split = MakeSplitter(Qt::Vertical, content);
    split->setObjectName(QStringLiteral("Splitter1"));
    column->addWidget(split);
    split->addWidget(BuildListPart());
    split->addWidget(BuildThumbnailPart());
    // The stretch factor only matters between resizes; the Every rule below resets both heights
    // from SplitBrowserPane at each resize.
    split->setStretchFactor(1, 1);
    // The list and the thumbnail share the pane's height at every size.
    new SplitRule(
        split,
        [](int length) {
            const TBrowserSplit parts = SplitBrowserPane(length);
            return QList<int> { parts.List, parts.Thumbnail };
        },
        SplitRule::When::Every);
    setWidget(content);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Refresh1 = PopupMenu1->addAction(QStringLiteral("&Refresh"), this, &TPictureBrowser::Refresh1Click);
    Refresh1->setObjectName(QStringLiteral("Refresh1"));
    Addallpictures1
        = PopupMenu1->addAction(QStringLiteral("&Add all pictures"), this, &TPictureBrowser::Addallpictures1Click);
    Addallpictures1->setObjectName(QStringLiteral("Addallpictures1"));
    SG1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's point is in viewport coordinates, so it is mapped from the viewport, not from
    // the table.
    connect(SG1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& point) { PopupMenu1->popup(SG1->viewport()->mapToGlobal(point)); });

    // Restarted on each qualifying resize, so a decode happens only after 150 ms without one. It
    // uses m_thumbnailPath, which is cleared on a failed load, so nothing is decoded then.
    m_redecode = new QTimer(this);
    m_redecode->setSingleShot(true);
    m_redecode->setInterval(150);
    connect(m_redecode, &QTimer::timeout, this, [this] {
        if (!m_thumbnailPath.isEmpty())
            ShowThumbnail(m_thumbnailPath);
    });
}

QWidget* TPictureBrowser::BuildListPart()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header row is itself a splitter of three panels, standing in for the table's hidden
    // header.
    auto* header = MakeSplitter(Qt::Horizontal, Panel1);
    Panel3 = header;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(20);
    const auto headerPanel = [header](const char* name, const QString& caption) {
        auto* panel = new THeaderPanel(caption, header);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumWidth(8);
        header->addWidget(panel);
        return panel;
    };
    PanName = headerPanel("PanName", QStringLiteral("Name"));
    PanDate = headerPanel("PanDate", QStringLiteral("Date"));
    PanSize = headerPanel("PanSize", QStringLiteral("Size"));
    header->setStretchFactor(2, 1);
    // Name and Date get 136 and 120 px at the first real width, and Size, the stretching part,
    // takes the rest.
    SetInitialSizes(header, { 136, 120 });
    column->addWidget(Panel3);

    SG1 = new QTableView(Panel1);
    SG1->setObjectName(QStringLiteral("SG1"));
    m_model = new TSourcePictureModel(SG1);
    SG1->setModel(m_model);
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    // The minimum is lowered so the 15 px row height holds whatever the style's minimum is.
    SG1->verticalHeader()->setMinimumSectionSize(1);
    SG1->verticalHeader()->setDefaultSectionSize(15);
    QFont small = SG1->font();
    small.setPixelSize(11);
    SG1->setFont(small);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setSelectionMode(QAbstractItemView::SingleSelection);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG1->setWordWrap(false);
    SG1->setToolTip(QStringLiteral("Double click to add picture to slide show"));
    // These widths hold until a header panel emits Resized; the connections below then copy the
    // panel's width to the column.
    SG1->setColumnWidth(0, 128);
    SG1->setColumnWidth(1, 120);
    SG1->setColumnWidth(2, 50);
    column->addWidget(SG1, 1);

    // Row changes decode the thumbnail. SelectRow blocks these signals, so FillBrowser calls
    // SG1SelectCell itself.
    connect(SG1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { SG1SelectCell(current.row()); });
    connect(SG1, &QAbstractItemView::doubleClicked, this, [this] { SG1DblClick(); });
    connect(PanName, &THeaderPanel::Clicked, this, [this] { SortBy(TPictureSortKey::Name); });
    connect(PanDate, &THeaderPanel::Clicked, this, [this] { SortBy(TPictureSortKey::Time); });
    connect(PanSize, &THeaderPanel::Clicked, this, [this] { SortBy(TPictureSortKey::Size); });
    connect(PanName, &THeaderPanel::Resized, this, [this](int width) { SG1->setColumnWidth(0, width); });
    connect(PanDate, &THeaderPanel::Resized, this, [this](int width) { SG1->setColumnWidth(1, width); });
    connect(PanSize, &THeaderPanel::Resized, this, [this](int width) { SG1->setColumnWidth(2, width); });
    return Panel1;
}

QWidget* TPictureBrowser::BuildThumbnailPart()
{
    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* column = new QVBoxLayout(Panel2);
    column->setContentsMargins(0, 0, 0, 0);
    auto* split = MakeSplitter(Qt::Vertical, Panel2);
    split->setObjectName(QStringLiteral("Splitter2"));
    column->addWidget(split);

    // IS1, the bevel and the name label are placed by hand inside PanIS1, not by a layout.
    PanIS1 = new TDragPanel(split);
    PanIS1->setObjectName(QStringLiteral("PanIS1"));
    PanIS1->setAutoFillBackground(true);
    PanIS1->setToolTip(QStringLiteral("Drag here to add to show"));
    // Created before IS1, so IS1, a later sibling, is stacked above the bevel.
    Bevel1 = new QFrame(PanIS1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->hide();
    IS1 = new TImageScrollBox(PanIS1);
    IS1->setObjectName(QStringLiteral("IS1"));
    IS1->SetScrollBarsVisible(false);
    IS1->SetZoomMode(zmFullPage);
    IS1->setToolTip(QStringLiteral(
        "To add this picture to the show  position your cursor on the picture frame and drag to the picture panel"));
    IS1->hide();
    PanIS1->WatchChild(IS1->viewport());
    PanThumbName = new QLabel(PanIS1);
    PanThumbName->setObjectName(QStringLiteral("PanThumbName"));
    PanThumbName->setAlignment(Qt::AlignCenter);
    QFont bold = PanThumbName->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    PanThumbName->setFont(bold);
    // Empty; the Every rule below keeps its size at 0.
    Panel4 = new QWidget(split);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    split->addWidget(PanIS1);
    split->addWidget(Panel4);
    split->setStretchFactor(0, 1);
    // The thumbnail takes the whole lower part; the empty panel stays closed.
    new SplitRule(
        split,
        [](int length) {
            return QList<int> { length, 0 };
        },
        SplitRule::When::Every);

    connect(PanIS1, &TDragPanel::Resized, this, &TPictureBrowser::PanIS1Resize);
    connect(PanIS1, &TDragPanel::StartDrag, this, [this] {
        // No drag while the main form is busy or no picture is chosen. ChoosePicture runs first,
        // so ChosenPicture gives the dragged file's URL; exec blocks until the drop ends.
        if (m_mainForm->Busy() || m_currentPicture.isEmpty())
            return;
        PanIS1StartDrag();
        auto* drag = new QDrag(PanIS1);
        auto* mime = new QMimeData;
        mime->setUrls({ QUrl::fromLocalFile(m_mainForm->ChosenPicture()) });
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    });
    return Panel2;
}

void TPictureBrowser::SetFrameColour(QRgb colour)
{
    QPalette palette = PanIS1->palette();
    palette.setColor(QPalette::Window, QColor(colour));
    PanIS1->setPalette(palette);
}

QString TPictureBrowser::PathOfRow(int row) const
{
    return JoinPath(m_mainForm->PictureFolder(), m_model->NameAt(row));
}

// Events are processed after the model is refilled and before a thumbnail is decoded. An empty
// list clears every picture state, so no stale path remains for a drag, the timer or a resize.
void TPictureBrowser::FillBrowser()
{
    m_model->SetPictures(m_mainForm->SourcePictures());
    TApplication::ProcessMessages();
    if (m_model->rowCount() == 0) {
        m_currentPicture.clear();
        m_thumbnailPath.clear();
        PanThumbName->clear();
        IS1->Clear();
        IS1->hide();
        Bevel1->hide();
        return;
    }
    SelectRow(0);
    SG1SelectCell(0);
}

void TPictureBrowser::SelectRow(int row)
{
    // Blocks currentRowChanged, so selecting a row here does not decode a thumbnail by itself.
    const QSignalBlocker quiet(SG1->selectionModel());
    SG1->setCurrentIndex(m_model->index(row, 0));
}

void TPictureBrowser::SG1SelectCell(int row)
{
    // A cleared selection reports row -1, which leaves the current picture as it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_currentPicture = PathOfRow(row);
    PanThumbName->setText(m_model->NameAt(row));
    ShowThumbnail(m_currentPicture);
}

QSize TPictureBrowser::ThumbnailBox() const
{
    // The leading :: calls the free function of the same name, not this member.
    const TBox box = ::ThumbnailBox(PanIS1->width(), PanIS1->height());
    return QSize(box.Width, box.Height);
}

void TPictureBrowser::ShowThumbnail(const QString& path)
{
    // A pending redecode is stopped, because this decode supersedes it. The original size is kept
    // so PanIS1Resize can tell whether a larger decode would help.
    m_redecode->stop();
    TDibGraphic picture;
    QSize originalSize;
    QString error;
    if (!LoadThumbnailPicture(path, ThumbnailBox(), picture, &originalSize, &error)) {
        // No picture under a name it does not belong to.
        m_thumbnailPath.clear();
        IS1->Clear();
        IS1->hide();
        Bevel1->hide();
        TApplication::ShowException(PictureLoadError(path, error));
        return;
    }
    m_thumbnailPath = path;
    m_thumbnailOriginalSize = originalSize;
    IS1->Graphic() = picture;
    PlaceThumbnail();
}

// Does nothing without a picture. IS1 gets the full box before ZoomPercent is read, then it is cut
// to the picture's shown size. Example: 400 x 300 at 69 percent gives 276 x 207, centred in the
// panel.
void TPictureBrowser::PlaceThumbnail()
{
    const TDibGraphic& picture = IS1->Graphic();
    if (picture.IsEmpty())
        return;
    IS1->SetAlignClient(false);
    IS1->resize(ThumbnailBox());
    const double percent = IS1->ZoomPercent();
    const int width = int(std::lround(picture.Width() * percent / 100));
    const int height = int(std::lround(picture.Height() * percent / 100));
    const TBox shown = CentredThumbnail(PanIS1->width(), PanIS1->height(), width, height);
    IS1->setGeometry(shown.Left, shown.Top, shown.Width, shown.Height);
    IS1->show();
    // The bevel sits one pixel outside IS1 on every side.
    Bevel1->setGeometry(IS1->geometry().adjusted(-1, -1, 1, 1));
    Bevel1->show();
    IS1->Redraw(true);
}

void TPictureBrowser::PanIS1Resize()
{
    // The name label spans the panel's bottom strip and is raised above the picture and bevel.
    PanThumbName->setGeometry(0, PanIS1->height() - ThumbnailNameHeight, PanIS1->width(), ThumbnailNameHeight);
    PanThumbName->raise();
    if (IS1->Graphic().IsEmpty())
        return;
    PlaceThumbnail();
    // A panel grown past the reduced picture gets it decoded again, once the
    // resizing has settled.
    const QSize held(IS1->Graphic().Width(), IS1->Graphic().Height());
    const QSize wanted = FittedSize(m_thumbnailOriginalSize, ThumbnailBox());
    // Example: a 6000 x 4000 original held at 276 x 184 in a box that now fits 400 wide restarts
    // the timer. A picture held at full size never does.
    if (held.width() < m_thumbnailOriginalSize.width() && wanted.width() > held.width())
        m_redecode->start();
}

void TPictureBrowser::SortBy(TPictureSortKey key)
{
    // The list is refilled only when the main form reports that it sorted.
    if (m_mainForm->SortSourcePictures(key))
        FillBrowser();
}

void TPictureBrowser::SG1DblClick()
{
    TShowEditor* editor = m_mainForm->Editor();
    if (m_mainForm->Busy() || !editor || m_currentPicture.isEmpty())
        return;
    // The main form is marked busy for the rest of this call.
    TDesignerWindow::LongCommand busy(m_mainForm);
    m_mainForm->ChoosePicture();
    editor->FillTrailingFrameLater(m_mainForm->ChosenPicture());
}

void TPictureBrowser::PanIS1StartDrag()
{
    m_mainForm->ChoosePicture();
}

void TPictureBrowser::Refresh1Click()
{
    m_mainForm->ScanPictureFolder();
    FillBrowser();
}

void TPictureBrowser::Addallpictures1Click()
{
    TShowEditor* editor = m_mainForm->Editor();
    if (m_mainForm->Busy() || !editor)
        return;
    TDesignerWindow::LongCommand busy(m_mainForm);
    // The shown path and the list are copied first, because m_currentPicture is changed for each
    // picture and the model may change meanwhile.
    const QString shown = m_currentPicture;
    const TSourcePictureList pictures = m_model->Pictures();
    QStringList paths;
    for (const TSourcePicture& picture : pictures)
        paths.append(JoinPath(m_mainForm->PictureFolder(), picture.Name));
    // The frames are made at once; their pictures follow as they are decoded.
    for (const QString& path : paths) {
        m_currentPicture = path;
        m_mainForm->ChoosePicture();
        // Stops at the first picture the editor refuses; the pictures before it keep their frames.
        if (!editor->FillTrailingFrameLater(m_mainForm->ChosenPicture()))
            break;
    }
    // The thumbnail still shows its picture, and a drag from it adds that one.
    m_currentPicture = shown;
}

void TPictureBrowser::closeEvent(QCloseEvent* event)
{
    // The browser lives as long as the program.
    event->ignore();
}
