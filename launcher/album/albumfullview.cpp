// The full view: one picture of the grid opened over the album window, where
// the picture object retouches, scales, prints, saves or sets it as wallpaper.
#include "albumwindow.h"

#include "dialogs.h"
#include "imagescrollbox.h"
#include "outsidefile.h"
#include "pictureactions.h"
#include "picturefiles.h"
#include "qbsimg.h"
#include "statusbar.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace {
// Closes the full view on a double-click outside the picture and lays it out
// again when the album's client area changes size.
class TFullViewWatcher : public QObject {
public:
    TFullViewWatcher(TAlbumWindow* album, std::function<void()> relayout)
        : QObject(album)
        , m_album(album)
        , m_relayout(std::move(relayout))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_album->PanIS1 && event->type() == QEvent::MouseButtonDblClick) {
            m_album->CloseFullView();
            return true;
        }
        if (watched == m_album->GridArea && event->type() == QEvent::Resize && m_album->FullViewShown())
            m_relayout();
        return false;
    }

private:
    TAlbumWindow* m_album;
    std::function<void()> m_relayout;
};

// The picture object reads JPEG, TIFF and BMP by their content.
bool PictureObjectReads(const QString& path)
{
    QFile file(path);
    if (!OutsideFileProblem(path, MaxPictureFileBytes).isEmpty() || !file.open(QIODevice::ReadOnly))
        return true; // let the picture object tell why it cannot be opened
    const int type = DetectPictureType(file);
    return type == 0 || type == 1 || type == 2;
}
} // namespace

bool TAlbumWindow::FullViewShown() const
{
    return PanIS1->isVisible();
}

void TAlbumWindow::ShowFullView(const QString& path)
{
    if (!m_fullViewWatcher) {
        m_fullViewWatcher = new TFullViewWatcher(this, [this] { LayoutFullView(); });
        PanIS1->installEventFilter(m_fullViewWatcher);
        GridArea->installEventFilter(m_fullViewWatcher);
    }
    // Load first: a picture that cannot be read leaves the album as it was.
    if (PictureObjectReads(path)) {
        QBSImg1->CurrentFile.clear();
        try {
            QBSImg1->LoadFile(path, 1, 1, 0);
        } catch (const std::exception& error) {
            MessageBox(QString::fromUtf8(error.what()), QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
            return;
        }
        if (QBSImg1->CurrentFile.isEmpty())
            return; // the picture object has told why
    } else {
        TDibGraphic picture;
        QString error;
        if (!LoadPictureFile(path, picture, &error)) {
            MessageBox(error, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
            return;
        }
        IS1->Graphic() = std::move(picture);
        QBSImg1->CurrentFile = path;
        QBSImg1->LoadedType = ltNone;
        QBSImg1->PageCount = 1;
        SBPan->SetSimpleText(QStringLiteral("%1 Page 1 of 1").arg(QBSImg1->CurrentFile));
    }
    EnableTasks(false);
    IS1->SetAlignClient(false);
    PanIS1->setGeometry(GridArea->rect());
    PanIS1->show();
    PanIS1->raise();
    if (CurrentCell >= 0 && CurrentCell < NameLabels.size())
        SBPan->SetSimpleText(NameLabels[CurrentCell]->text() + QStringLiteral("  ") + DateLabels[CurrentCell]->text());
    LayoutFullView();
    IS1->show();
    Image1->setEnabled(true);
}

void TAlbumWindow::LayoutFullView()
{
    PanIS1->setGeometry(GridArea->rect());
    const int barHeight = TBIO->sizeHint().height();
    TBIO->setGeometry(0, 0, PanIS1->width(), barHeight);
    const int statusHeight = std::max(Panel2->sizeHint().height(), 20);
    Panel2->setGeometry(0, PanIS1->height() - statusHeight, PanIS1->width(), statusHeight);
    // The view first takes the whole room, so that its zoom mode finds its
    // percentage; then it shrinks to the picture at that zoom, centred.
    const QSize room(std::max(PanIS1->width() - 20, 1), std::max(PanIS1->height() - statusHeight - barHeight - 20, 1));
    IS1->SetScrollBarsVisible(false);
    IS1->resize(room);
    IS1->Redraw(true);
    const TDibGraphic& picture = IS1->Graphic();
    const double zoom = IS1->ZoomPercent();
    const int width = std::max(1, int(picture.Width() * zoom / 100));
    const int height = std::max(1, int(picture.Height() * zoom / 100));
    const bool larger = width > room.width() || height > room.height();
    const QSize shown(std::min(width, room.width()), std::min(height, room.height()));
    const int top = barHeight + 10 + (room.height() - shown.height()) / 2;
    IS1->setGeometry((PanIS1->width() - shown.width()) / 2, top, shown.width(), shown.height());
    Bevel1->setGeometry(IS1->x() - 1, IS1->y() - 1, IS1->width() + 2, IS1->height() + 2);
    Bevel1->lower();
    IS1->raise();
    // A picture larger than the room shows its middle, and scroll bars reach
    // every part of it.
    IS1->SetScrollBarsVisible(larger);
    IS1->Redraw(true);
    if (larger) {
        QScrollBar* across = IS1->horizontalScrollBar();
        QScrollBar* down = IS1->verticalScrollBar();
        across->setValue((across->minimum() + across->maximum()) / 2);
        down->setValue((down->minimum() + down->maximum()) / 2);
    }
}

void TAlbumWindow::CloseFullView()
{
    Image1->setEnabled(false);
    PanIS1->hide();
    IS1->lower();
    EnableTasks(true);
}

void TAlbumWindow::PictureCommand(const QString& actionName)
{
    if (!FullViewShown())
        return;
    if (actionName == QLatin1String("ActClose")) {
        CloseFullView();
        return;
    }
    if (actionName == QLatin1String("ActMagic")) {
        QWidget* button = TBIO->findChild<QWidget*>(QStringLiteral("ToolMagic"));
        if (button)
            PopUpUnder(PopImage, button);
        else
            PopImage->popup(QCursor::pos());
        return;
    }
    const TPictureOperation operation = PictureOperation(actionName);
    if (!operation)
        return;
    try {
        operation(*QBSImg1);
    } catch (const std::exception& error) {
        MessageBox(QString::fromUtf8(error.what()), QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
    }
    // Rotations, crops, scales and zooms change the picture's shown size.
    LayoutFullView();
}
