#pragma once
// "Morvell! search": finds the folders that hold pictures below the folder
// picked in the tree, lists them, and shows a listed folder in the album.
// The walk runs on a thread of its own (see foldersearch.h); the window
// stays responsive and Cancel stops it.
#include <QMainWindow>

class QAction;
class QFileSystemModel;
class QListWidget;
class QSplitter;
class QToolBar;
class QTreeView;
class TAlbumWindow;
class TPictureFolderSearch;
class TStatusBar;

class TFolderSearchWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TFolderSearchWindow(TAlbumWindow* album);
    ~TFolderSearchWindow() override;

    QTreeView* ST1 = nullptr;
    QFileSystemModel* FolderModel = nullptr;
    QSplitter* Splitter1 = nullptr;
    QListWidget* LB1 = nullptr;
    TStatusBar* SB1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QAction* ActSearch = nullptr;
    QAction* ActCancel = nullptr;
    QAction* ActClose = nullptr;
    QAction* ActHelp = nullptr;

    int FoldersFound = 0;
    TPictureFolderSearch& Search() { return *m_search; }

    // The folder selected in the tree ("" when none).
    QString SelectedFolder() const;
    void SelectFolder(const QString& folder);

    void ActSearchExecute();
    void ActCancelExecute();
    void ActCloseExecute();
    void ActHelpExecute();
    void LB1DblClick();
    // Cancels a walk under way and waits for it.
    void StopSearch();

signals:
    void SearchFinished();

private:
    void SearchEnded(int count, bool cancelled);

    TAlbumWindow* m_album;
    TPictureFolderSearch* m_search;
};
