#include "albumwindow.h"

#include "albumpreferencesdialog.h"
#include "foldersearchwindow.h"
#include "albumgrid.h"
#include "dialogs.h"
#include "help.h"
#include "paths.h"
#include "qbsimg.h"
#include "regstore.h"
#include "shelldialogs.h"
#include "statusbar.h"
#include "text.h"
#include "thumbnailloader.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>

TAlbumWindow::TAlbumWindow(ToolHost* host, QWidget* parent)
    : TToolForm(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("AlbumForm1"));
    setWindowTitle(QStringLiteral("Morvell! album"));
    resize(763, 528);

    m_loader = new ThumbnailLoader(this);
    connect(m_loader, &ThumbnailLoader::Loaded, this, &TAlbumWindow::ThumbnailLoaded);
    connect(m_loader, &ThumbnailLoader::PageDone, this, &TAlbumWindow::ThumbnailPageDone);
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(150);
    connect(m_resizeTimer, &QTimer::timeout, this, &TAlbumWindow::ReloadThumbnailsForSize);

    CreateComponents();
    ReadSettings();
    ScanFolder();
    QBSImg1 = new TQBSImg(IS1, SBPan, CGPan);
    ProgramDir = ProgramFolder();

    AlbumForm2 = new TAlbumPreferencesDialog(this);
    AlbumForm5 = new TFolderSearchWindow(this);
}

TAlbumWindow::~TAlbumWindow()
{
    StopWork();
    delete QBSImg1;
    QBSImg1 = nullptr;
    if (SaveStart) {
        if (const auto index = StartFileIndex(PageStart, int(Pictures.size())))
            WriteStartFile(Pictures[*index]);
    }
}

void TAlbumWindow::StopWork()
{
    m_resizeTimer->stop();
    m_loader->Cancel();
    if (AlbumForm5)
        AlbumForm5->StopSearch();
}

void TAlbumWindow::ReadSettings()
{
    const TAlbumSettings s = ReadAlbumSettings();
    Rows = s.Rows;
    Cols = s.Cols;
    PhotoSource = s.PhotoSource;
    StartFile = s.StartFile;
    SaveStart = s.SaveStart;
    BackColour = QColor(RgbFromAlbumColour(s.Background));
    SelColour = QColor(RgbFromAlbumColour(s.Selected));
    UnselColour = QColor(RgbFromAlbumColour(s.Unselected));
    CellsPerPage = Rows * Cols;
    QPalette palette = PanIS1->palette();
    palette.setColor(QPalette::Window, UnselColour);
    PanIS1->setPalette(palette);
    palette = GridArea->palette();
    palette.setColor(QPalette::Window, BackColour);
    GridArea->setPalette(palette);
}

void TAlbumWindow::ScanFolder()
{
    const QList<TAlbumPicture> pictures = ScanAlbumFolder(PhotoSource);
    Pictures.clear();
    PictureDates.clear();
    for (const TAlbumPicture& picture : pictures) {
        Pictures.append(picture.Name);
        PictureDates.append(picture.Date);
    }
    PageStart = StartIndexFor(pictures, StartFile);
}

QString TAlbumWindow::PicturePath(const QString& name) const
{
    return JoinPath(PhotoSource, name);
}

void TAlbumWindow::EnableTasks(bool enable)
{
    ToolBar1->setVisible(enable);
    for (QAction* action : std::as_const(ActTask))
        action->setEnabled(enable);
    // The picture commands (also "Set as wallpaper" on the Selection menu)
    // work on the full view's picture: off while the grid shows.
    for (QAction* action : std::as_const(ActionList1))
        action->setEnabled(!enable);
}

void TAlbumWindow::EnablePaging()
{
    ActPrevious->setEnabled(true);
    ActNext->setEnabled(true);
    ActSearch->setVisible(true);
    ActSearch->setEnabled(true);
}

void TAlbumWindow::ShowFolder()
{
    PageStart = 0;
    FreeGrid();
    BuildGrid();
    LayoutGrid();
    ScanFolder();
    LoadPage();
    AlbumForm2->TakeFolder(PhotoSource);
    EnablePaging();
}

void TAlbumWindow::ActViewPicsExecute()
{
    if (CellsBuilt > 0)
        FreeGrid();
    BuildGrid();
    ScanFolder();
    LayoutGrid();
    LoadPage();
    GridShown = true;
    EnablePaging();
}

void TAlbumWindow::ActPreviousExecute()
{
    if (CellsBuilt == 0)
        return;
    if (const auto start = PreviousPageStart(PageStart, CellsPerPage, int(Pictures.size())))
        PageStart = *start;
    LoadPage();
}

void TAlbumWindow::ActNextExecute()
{
    if (CellsBuilt == 0)
        return;
    LoadPage();
}

void TAlbumWindow::ActSearchExecute()
{
    AlbumForm5->show();
    AlbumForm5->raise();
    AlbumForm5->activateWindow();
}

void TAlbumWindow::ActPreferencesExecute()
{
    if (ExecModal(*AlbumForm2) == QDialog::Accepted) {
        ReadSettings();
        if (CellsBuilt != CellsPerPage) {
            FreeGrid();
            BuildGrid();
        }
        LayoutGrid();
        ScanFolder();
        LoadPage();
    }
    EnablePaging();
}

void TAlbumWindow::ActHelpExecute()
{
    ShowHelp({ ProgramDir + QStringLiteral("morvell.chm"), QStringLiteral("managepics.htm") });
}

void TAlbumWindow::HelpCommand()
{
    ActHelpExecute();
}

void TAlbumWindow::FormActivate()
{
    if (m_host)
        m_host->SetSubstitute(1, QStringLiteral("Album"));
}

void TAlbumWindow::showEvent(QShowEvent* event)
{
    TToolForm::showEvent(event);
    if (event->spontaneous())
        return;
    QPalette palette = GridArea->palette();
    palette.setColor(QPalette::Window, BackColour);
    GridArea->setPalette(palette);
    if (PhotoSource.isEmpty()) {
        FB1->SelectedFolder.clear();
        if (FB1->Execute() && !FB1->SelectedFolder.isEmpty()) {
            PhotoSource = FB1->SelectedFolder;
            WritePhotoSource(PhotoSource);
        }
    }
}

void TAlbumWindow::closeEvent(QCloseEvent* event)
{
    // The album keeps its state: closing it only minimizes it.
    event->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    else
        showMinimized();
}

bool TAlbumWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::ParentChange:
        // As an MDI child the album is activated through its sub-window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !m_subwindowHooked) {
            m_subwindowHooked = true;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                        FormActivate();
                });
        }
        break;
    default:
        break;
    }
    return TToolForm::event(event);
}
