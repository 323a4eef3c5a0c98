#pragma once
// The capture window: brings pictures in from a scanner or camera, one at a
// time or as a batch from a document feeder, opens picture files, edits the
// picture through its picture object, and hands it to the card, thumbnail
// and warp windows. It configures the suite at its first use and registers
// the launcher once as the opener of picture files.
#include "dibgraphic.h"
#include "pictureactions.h"
#include "toolhost.h"

#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;
class QToolButton;
class TCGauge;
class TImageScrollBox;
class TScanner;
class TStatusBar;
class TTiffGraphic;

class TCaptureWindow : public TToolForm, public TPictureActions {
    Q_OBJECT
public:
    // host may be null (no hand-overs, no Help substitute, no argument).
    explicit TCaptureWindow(ToolHost* host, QWidget* parent = nullptr);
    ~TCaptureWindow() override;

    void HelpCommand() override;
    // Cancels a scan and waits for the scanner's worker to let it go.
    void StopWork() override;

    // The pages a batch scan runs to at most.
    static constexpr int BatchPageLimit = 500;

    // What the window keeps, beside its picture object Img.
    TScanner* Scanner = nullptr;
    QString ProgramFolder; // the running program's folder, ending in "/"
    QString PictureFolder; // taken at start-up, written back at close
    QStringList PageFiles; // the saved pages of the last batch, in order
    int CurrentPage = 0;
    QString Extension; // of the last acquired picture
    struct TBatchRecord {
        bool BatchActive = false;
        TTiffGraphic* BatchGraphic = nullptr; // owned; takes each batch page
        int BatchCount = 0;
    } Batch;
    // The name of the picture on show, for reloading and handing over.
    QString CurrentFileName;

    // Components.
    TImageScrollBox* IS1 = nullptr;
    QWidget* Panel3 = nullptr;
    TStatusBar* SB1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    TCGauge* CG1 = nullptr;
    QToolBar* TBScan = nullptr;
    QToolBar* TBIO = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QObject* ActionList1 = nullptr; // picture commands
    QObject* ActionList2 = nullptr; // scan and file commands
    QToolButton* ToolSelect = nullptr;
    QToolButton* ToolAcquireSingle = nullptr;
    QToolButton* ToolAcquireMultiple = nullptr;
    QToolButton* ToolMagic = nullptr;
    QAction* Single1 = nullptr; // menu items of the acquisitions
    QAction* Batch1 = nullptr;

    // Scan and file commands.
    QAction* ActSelect = nullptr;
    QAction* ActConfigure = nullptr;
    QAction* ActAcquireSingle = nullptr;
    QAction* ActAcquireMultiple = nullptr;
    QAction* ActCancelScan = nullptr;
    QAction* ActOpenImageFile = nullptr;
    QAction* ActSaveFile = nullptr;
    QAction* ActPrintImage = nullptr;
    QAction* ActPreferences = nullptr;
    QAction* ActHelp = nullptr;
    QAction* ActExit = nullptr;
    // Picture commands beside those of TPictureActions.
    QAction *ActFitWindow = nullptr, *ActFitHeight = nullptr, *ActFitWidth = nullptr, *ActOriginalSize = nullptr;
    QAction *ActScale = nullptr, *ActTint = nullptr, *ActBrightness = nullptr, *ActContrast = nullptr;
    QAction *ActWallpaper = nullptr, *ActPrint = nullptr;
    QAction *ActFirst = nullptr, *ActPrevious = nullptr, *ActNext = nullptr, *ActLast = nullptr;
    QAction *ActDelete = nullptr, *ActObverse = nullptr;
    QAction *ActCard = nullptr, *ActThumb = nullptr, *ActWarp = nullptr;

    // Event handlers.
    void FormShow();
    void FormActivate();
    void FormClose();
    void ActSelectExecute();
    void ActConfigureExecute();
    void ActAcquireSingleExecute();
    void ActAcquireMultipleExecute();
    void ActOpenImageFileExecute();
    void ActUndoExecute();
    void ActMagicExecute();
    void ActFirstExecute();
    void ActPreviousExecute();
    void ActNextExecute();
    void ActLastExecute();
    void ActDeleteExecute();
    void ActCardExecute();
    void ActThumbExecute();
    void ActWarpExecute();

    // The page callback of the scanner.
    void ScanPage(const TDibGraphic& picture, int xDpi, int yDpi, void* userData);
    bool Scanning() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Activated as a window or as the launcher's sub-window.
    void ToolActivated() override { FormActivate(); }

private:
    void CreateComponents();
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void RegisterFileTypes();
    // Applies the picture object's scanner settings; false (and told) when
    // they cannot be used.
    bool ApplyScannerSettings();
    bool StartAcquisition(bool batch);
    void AcquisitionFinished(const QString& errorText);
    void SetScanning(bool on);
    void EnablePictureActions();
    // The page commands by the saved pages and the page on show.
    void UpdatePageActions();
    void ShowBatchPage();
    void HandOver(ToolKind tool, QAction* action);
    void ShowError(const QString& text);
    // Runs a command, showing what it throws.
    void Guarded(const std::function<void()>& command);
    QWidget* Frame();

    ToolHost* m_host = nullptr;
    bool m_shown = false;
    bool m_batchScan = false;
    int m_pagesScanned = 0; // pages filed by the scan under way or the last one
    bool m_singleEnabled = false; // the acquire tool buttons, between scans
    bool m_multipleEnabled = false;
    QList<QAction*> m_missingTools; // hand-overs this launcher cannot take
};
