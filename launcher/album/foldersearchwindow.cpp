/*
 * Builds a separate window over the album with actions, a toolbar, menus, a folder-only tree and a
 * result list, then drives a TPictureFolderSearch owned by the window. ActSearchExecute starts the
 * walk from the tree's current folder. The search's Searching and FolderFound signals feed the
 * status bar and the list, counting into FoldersFound. Its Finished signal goes to SearchEnded,
 * which restores the buttons and re-emits it as SearchFinished. A double-clicked result becomes
 * the album's PhotoSource, and the album then shows it.
 */
#include "foldersearchwindow.h"

#include "albumwindow.h"
#include "foldersearch.h"
#include "help.h"
#include "mdisupport.h"
#include "paths.h"
#include "statusbar.h"

#include <QAction>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

// Qt::Window with the album as parent makes this a top-level window that the album owns; the
// search object is parented to this window, so it is deleted with it.
TFolderSearchWindow::TFolderSearchWindow(TAlbumWindow* album)
    : QMainWindow(album, Qt::Window)
    , m_album(album)
    , m_search(new TPictureFolderSearch(this))
{
    setObjectName(QStringLiteral("AlbumForm5"));
    setWindowTitle(QStringLiteral("Morvell! search"));
    resize(524, 303);
    // This must follow resize, because rect() gives the new size: on a 1920x1040 available area at
    // (0,0), the centres (959,519) and (261,151) give a top-left of (698,368).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // WindowShortcut makes each action's shortcut work only while this window is the active one.
    auto action = [this](const char* name, const QString& text, const QString& hint, const QString& icon) {
        auto* a = new QAction(QIcon::fromTheme(icon), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    ActSearch = action("ActSearch", QStringLiteral("&Search"), QStringLiteral("Search now"),
        QStringLiteral("system-search"));
    ActSearch->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    ActCancel = action("ActCancel", QStringLiteral("&Cancel"), QStringLiteral("Stop search"),
        QStringLiteral("process-stop"));
    // Cancel stays disabled until a search has really started; ActSearchExecute and SearchEnded
    // switch the two buttons over.
    ActCancel->setEnabled(false);
    ActClose = action("ActClose", QStringLiteral("E&xit"), QStringLiteral("Exit program"),
        QStringLiteral("application-exit"));
    ActClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    ActHelp = action("ActHelp", QStringLiteral("&Help"), QStringLiteral("Help"), QStringLiteral("help-contents"));
    connect(ActSearch, &QAction::triggered, this, &TFolderSearchWindow::ActSearchExecute);
    connect(ActCancel, &QAction::triggered, this, &TFolderSearchWindow::ActCancelExecute);
    connect(ActClose, &QAction::triggered, this, &TFolderSearchWindow::ActCloseExecute);
    connect(ActHelp, &QAction::triggered, this, &TFolderSearchWindow::ActHelpExecute);
    // Adding the actions to the window itself keeps their Alt shortcuts working here, whatever the
    // toolbar and menus show.
    addActions({ ActSearch, ActCancel, ActClose, ActHelp });

    ToolBar1 = addToolBar(QStringLiteral("Search"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->addAction(ActSearch);
    ToolBar1->addAction(ActCancel);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActHelp);
    ToolBar1->addAction(ActClose);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(ActClose);
    AddMenuBarCommand(menuBar(), ActSearch);
    AddMenuBarCommand(menuBar(), ActCancel);
    AddMenuBarCommand(menuBar(), ActHelp);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    FolderModel = new QFileSystemModel(this);
    // Directories only, without "." and "..", so the tree holds folders and never files.
    FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    FolderModel->setRootPath(QStringLiteral("/"));
    ST1 = new QTreeView(Splitter1);
    ST1->setObjectName(QStringLiteral("ST1"));
    ST1->setModel(FolderModel);
    ST1->setRootIndex(FolderModel->index(QStringLiteral("/")));
    // Only column 0, the name, is kept; the size, type and date columns are hidden.
    for (int column = 1; column < FolderModel->columnCount(); ++column)
        ST1->hideColumn(column);
    ST1->header()->hide();
    auto* right = new QWidget(Splitter1);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    LB1 = new QListWidget(right);
    LB1->setObjectName(QStringLiteral("LB1"));
    LB1->setToolTip(QStringLiteral("Double click to select a folder"));
    connect(LB1, &QListWidget::itemDoubleClicked, this, &TFolderSearchWindow::LB1DblClick);
    column->addWidget(LB1, 1);
    SB1 = new TStatusBar(right);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->SetSimplePanel(true);
    SB1->setFixedHeight(20);
    column->addWidget(SB1);
    Splitter1->setSizes({ 220, 300 });
    setCentralWidget(Splitter1);
    // If the home folder is not in the model, nothing is selected and Search asks for a folder.
    SelectFolder(HomeFolder());

    connect(m_search, &TPictureFolderSearch::Searching, this,
        [this](const QString& folder) { SB1->SetSimpleText(QStringLiteral("Searching folder ") + folder); });
    // FoldersFound counts the rows added during the current run.
    connect(m_search, &TPictureFolderSearch::FolderFound, this, [this](const QString& folder) {
        LB1->addItem(folder);
        ++FoldersFound;
    });
    connect(m_search, &TPictureFolderSearch::Finished, this, &TFolderSearchWindow::SearchEnded);
}

TFolderSearchWindow::~TFolderSearchWindow()
{
    StopSearch();
}

QString TFolderSearchWindow::SelectedFolder() const
{
    const QModelIndex index = ST1->currentIndex();
    return index.isValid() ? FolderModel->filePath(index) : QString();
}

void TFolderSearchWindow::SelectFolder(const QString& folder)
{
    // QFileSystemModel gives an invalid index for a path it cannot resolve, so such a folder is
    // ignored without any message.
    const QModelIndex index = FolderModel->index(folder);
    if (!index.isValid())
        return;
    ST1->setCurrentIndex(index);
    ST1->scrollTo(index);
}

void TFolderSearchWindow::ActSearchExecute()
{
    const QString start = SelectedFolder();
    // A second Search while a walk is running does nothing; only a missing start folder gets a
    // status message.
    if (start.isEmpty() || m_search->Running()) {
        if (start.isEmpty())
            SB1->SetSimpleText(QStringLiteral("Select a folder to search"));
        return;
    }
    // The count and the list are reset before Start, so they belong to this run even when Start
    // fails and the buttons stay as they are.
    FoldersFound = 0;
    LB1->clear();
    if (!m_search->Start(start))
        return;
    ActSearch->setEnabled(false);
    ActCancel->setEnabled(true);
    SB1->SetSimpleText(QStringLiteral("Searching folder ") + start);
}

void TFolderSearchWindow::ActCancelExecute()
{
    // Cancel does not re-enable Search; that happens only in SearchEnded, once Finished arrives.
    m_search->Cancel();
    SB1->SetSimpleText(QStringLiteral("Operation aborted"));
}

void TFolderSearchWindow::SearchEnded(int count, bool cancelled)
{
    ActSearch->setEnabled(true);
    ActCancel->setEnabled(false);
    if (cancelled)
        SB1->SetSimpleText(QStringLiteral("Operation aborted"));
    else
        SB1->SetSimpleText(QString::number(count) + QStringLiteral(" files found"));
    // Re-emitted after the buttons and the status text are settled, so listeners see the window
    // idle.
    emit SearchFinished();
}

void TFolderSearchWindow::ActCloseExecute()
{
    close();
}

void TFolderSearchWindow::ActHelpExecute()
{
    ShowHelp({ QStringLiteral("picsearch.chm"), QStringLiteral("contents.htm") });
}

void TFolderSearchWindow::LB1DblClick()
{
    QListWidgetItem* item = LB1->currentItem();
    if (!item || item->text().isEmpty())
        return;
    // The album reads PhotoSource in ShowFolder, so it must be set first.
    m_album->PhotoSource = item->text();
    m_album->ShowFolder();
}

void TFolderSearchWindow::StopSearch()
{
    // Cancel comes before Wait, so Wait does not block until the walk finishes by itself.
    m_search->Cancel();
    m_search->Wait();
}
