#pragma once
// The album "Morvell! album": the pictures of one folder as a paged grid of
// thumbnails, a selection across pages and folders, and the commands that
// hand the selection to the other tools. A tool window of the launcher.
//
// The code is split by concern: albumwindow.cpp (life, settings, folder, help),
// albumwindowlayout.cpp (components, actions, menus), albumgrid.cpp (cells, layout,
// paging), albumselection.cpp (selection and cell menu), albumcommands.cpp
// (full view, printing, annotations, new album and hand-overs).
#include "albumselection.h"
#include "albumsettings.h"
#include "toolhost.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QPlainTextEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QTimer;
class QToolBar;
class TCGauge;
class TColorDialog;
class TFontDialog;
class TImageScrollBox;
class TPrintDialog;
class TPTFolderBrowseDlg;
class TPTOpenDlg;
class TPTSaveDlg;
class TQBSImg;
class TStatusBar;
class ThumbnailLoader;
struct ThumbnailResult;
class TAlbumPreferencesDialog;
class TFolderSearchWindow;

// A cell's panel. Its caption carries the real file name of its picture (it
// is never drawn); its Tag is the cell index. A click on its own surface
// counts only once the double-click time has passed without a second one,
// so a double-click opens the picture and never pops the cell menu (which
// would swallow the second click) nor toggles the selection on the way.
class TCellPanel : public QFrame {
    Q_OBJECT
public:
    explicit TCellPanel(QWidget* parent);
    int Tag = 0;
    QString Caption;
signals:
    void MouseDown(TCellPanel* panel, Qt::MouseButton button, QPoint position);
    void DoubleClicked(int tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QTimer* m_clickTimer;
    Qt::MouseButton m_clickButton = Qt::NoButton;
    QPoint m_clickPosition;
};

// A cell's name or date label. It takes its own mouse input: a click on it
// does nothing, a double-click opens the cell's picture.
class TCellLabel : public QLabel {
    Q_OBJECT
public:
    explicit TCellLabel(QWidget* parent);
    int Tag = 0;
signals:
    void DoubleClicked(int tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TAlbumWindow : public TToolForm {
    Q_OBJECT
public:
    // host may be null (a window on its own, in tests).
    explicit TAlbumWindow(ToolHost* host, QWidget* parent = nullptr);
    ~TAlbumWindow() override;

    void HelpCommand() override;
    void StopWork() override;
    // The design size, which an MDI sub-window takes when the album is put in it.
    QSize sizeHint() const override { return { 763, 528 }; }

    // ---- components ----
    QMenuBar* AlbumMenu = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Thumbnails1 = nullptr;
    QMenu* Selection1 = nullptr;
    QMenu* Configure1 = nullptr;
    QMenu* Image1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Search1 = nullptr; // "&Search for pictures"
    QAction* Exit1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* GridArea = nullptr; // the client area under the tool bar, where cells stand
    QWidget* Panel1 = nullptr;
    TStatusBar* SB1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    TCGauge* CG1 = nullptr;
    // Full view (hidden until a picture opens).
    QFrame* PanIS1 = nullptr;
    TImageScrollBox* IS1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QToolBar* TBIO = nullptr;
    QWidget* Panel2 = nullptr;
    TStatusBar* SBPan = nullptr;
    TCGauge* CGPan = nullptr;
    QMenu* PopImage = nullptr;
    // Annotation panel (hidden until used).
    QFrame* PanAnnotate = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QPlainTextEdit* MemAnnotate = nullptr;
    // Cell menu.
    QMenu* PanMenu = nullptr;
    QAction* Select1 = nullptr;
    QAction* Deselect1 = nullptr;
    QAction* Removepicture1 = nullptr;
    QAction* Annotate1 = nullptr;
    QAction* Viewannotation1 = nullptr;
    // Dialogs.
    TPTFolderBrowseDlg* FB1 = nullptr;
    TPTFolderBrowseDlg* FB2 = nullptr;
    TPTSaveDlg* SaveDialog1 = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TPTOpenDlg* OpenDialog1 = nullptr;
    TAlbumPreferencesDialog* AlbumForm2 = nullptr; // preferences
    TFolderSearchWindow* AlbumForm5 = nullptr; // picture-folder search

    // Task commands (ActTask), in tool-bar order.
    QList<QAction*> ActTask;
    QAction* ActViewPics = nullptr;
    QAction* ActPrevious = nullptr;
    QAction* ActNext = nullptr;
    QAction* ActSearch = nullptr;
    QAction* ActMorvell = nullptr;
    QAction* ActAlbum = nullptr;
    QAction* ActSaver = nullptr;
    QAction* ActCard = nullptr;
    QAction* ActThumb = nullptr;
    QAction* ActWarp = nullptr;
    QAction* ActSelectAll = nullptr;
    QAction* ActInvertSelection = nullptr;
    QAction* ActClearSelections = nullptr;
    QAction* ActPrintSelected = nullptr;
    QAction* ActPreferences = nullptr;
    QAction* ActHelp = nullptr;
    // Picture commands of the full view (ActionList1).
    QList<QAction*> ActionList1;
    QAction* ActWallpaper = nullptr;

    // ---- members ----
    int DefTransition = 0;
    int DefSpeed = 20;
    int CellsBuilt = 0;
    int CellsPerPage = 12;
    int Rows = 3;
    int Cols = 4;
    // The pictures of the photo source by their real names, in name order
    // without regard to case; PictureDates at the same index.
    QStringList Pictures;
    QStringList PictureDates;
    int PageStart = 0;
    int CurrentCell = 0;
    int CellHeight = 0;
    int CellWidth = 0;
    int MenuCell = 0;
    int MenuCellTop = 0;
    int MenuCellLeft = 0;
    bool GridShown = false;
    QString StartFile;
    bool SaveStart = true;
    QColor BackColour;
    QColor SelColour;
    QColor UnselColour;
    TQBSImg* QBSImg1 = nullptr;
    QString AlbumFolder;
    QString CurrentPicName; // real name of the menu cell's picture
    TCellPanel* MenuCellPanel = nullptr;
    QString AnnotationPath;
    QList<TImageScrollBox*> Thumbs;
    QList<TCellPanel*> CellPanels;
    QList<TCellLabel*> NameLabels;
    QList<TCellLabel*> DateLabels;
    QList<QFrame*> CellFrames;
    TAlbumSelection Selection;
    QString ProgramDir; // the launcher's folder, ending with "/"
    QString PhotoSource;
    int SelectedCount = 0;
    // The designer program the show goes to, and how long the album waits
    // for its window "Create slide show".
    QString DesignerProgram = QStringLiteral("kestrum");
    int DesignerWaitMs = 30000;

    // ---- operations ----
    void ReadSettings();
    void ScanFolder();
    void BuildGrid();
    void FreeGrid();
    void LayoutGrid();
    void LoadPage();
    bool CellIsSelected(int cell) const;
    bool InSelection(const QString& name) const;
    void ColourSelected(int cell);
    void ColourUnselected(int cell);
    void EnableTasks(bool enable);
    // Shows PhotoSource afresh (the search window sets it first) and
    // records it among the preferences' recent folders.
    void ShowFolder();
    // The full view, printing, annotations and the new album.
    void ShowFullView(const QString& path);
    void CloseFullView();
    bool FullViewShown() const;
    void PrintSelection();
    bool CreateAlbum(bool showMessage);
    bool ChooseAlbumFolder();
    void ReadAnnotationFont();
    // The box each cell's picture is fitted into, clear of the cell's labels.
    QSize ThumbnailBoxSize() const;
    // The full path of a picture of the photo source.
    QString PicturePath(const QString& name) const;
    // The picture index each cell of the page on screen shows (-1: none).
    const QList<int>& CellPictures() const { return m_cellPictures; }
    ThumbnailLoader& Loader() { return *m_loader; }
    ToolHost* Host() const { return m_host; }

    // Task command handlers.
    void ActViewPicsExecute();
    void ActPreviousExecute();
    void ActNextExecute();
    void ActSearchExecute();
    void ActPreferencesExecute();
    void ActHelpExecute();
    void ActSelectAllExecute();
    void ActInvertSelectionExecute();
    void ActClearSelectionsExecute();
    void Select1Click();
    void Deselect1Click();
    void Removepicture1Click();

signals:
    // A page's pictures have all arrived (or failed).
    void PageLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // albumwindowlayout.cpp
    void CreateComponents();
    void CreateTaskActions();
    void CreatePictureActions();
    void CreateMenus();
    void CreateFullView();
    void CreateCellMenu();
    // albumgrid.cpp
    void ThumbnailLoaded(const ThumbnailResult& result);
    void ThumbnailPageDone();
    void PlaceThumbnail(int cell);
    void GridResized();
    void ReloadThumbnailsForSize();
    void SetStatus(const QString& text);
    void ApplyCellColour(int cell, const QColor& colour);
    // albumselection.cpp
    void CellMouseDown(TCellPanel* panel, Qt::MouseButton button, QPoint position);
    void CellDoubleClick(int cell);
    // Takes a picture that has left the folder off the list and the page.
    void RemoveFromGrid(const QString& name);
    void ShowSelectionStatus();
    // albumwindow.cpp
    void FormActivate();
    void EnablePaging();

    // albumcommands.cpp (hand-overs), albumfullview.cpp, albumprint.cpp,
    // albumannotate.cpp, albumnew.cpp.
    void ActMorvellExecute();
    void ActAlbumExecute();
    void ActSaverExecute();
    void ActCardExecute();
    void ActThumbExecute();
    void ActWarpExecute();
    void ActPrintSelectedExecute();
    void Annotate1Click();
    void PictureCommand(const QString& actionName);
    void LayoutFullView();
    void CreateAnnotationPanel();
    void ToolOpenClick();
    void ToolSaveAnnotationClick();
    void ToolFontClick();
    void ToolCloseAnnotationClick();
    void DockStartedDesigner(const QString& showFile);

    ToolHost* m_host = nullptr;
    ThumbnailLoader* m_loader = nullptr;
    QList<int> m_cellPictures;
    QSize m_loadedBox; // the box the page on screen was loaded for
    QTimer* m_resizeTimer = nullptr;
    bool m_subwindowHooked = false;
    QObject* m_fullViewWatcher = nullptr;
};
