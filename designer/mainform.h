#pragma once
// The designer's main window "Create slide show": the frame that holds the
// picture browser and the show editor side by side, carries the show
// commands, keeps the designer settings, and is the hub that the designer's
// own windows and the launcher reach by posted messages.
#include "messagebus.h"
#include "showframe.h"
#include "sourcepictures.h"

#include <QMainWindow>
#include <QRgb>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class TAboutBox;
class TCGauge;
class TSlideShowWizard;
class TPictureBrowser;
class TShowEditor;
class TDesignerPreferencesDialog;
class TMCDBurner;
class TPTFolderBrowseDlg;
class TPTOpenDlg;
class TPTSaveDlg;
class TTimer;

class TDesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    // commandLineShowFile: the show file the program was started with, or empty.
    explicit TDesignerWindow(const QString& commandLineShowFile = QString(), QWidget* parent = nullptr);
    ~TDesignerWindow() override;

    // Components, named as the forms name them.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* Show1 = nullptr;
    QMenu* Options1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* About1 = nullptr;
    QToolBar* ToolCreate = nullptr;
    QToolButton* ToolFav = nullptr;
    QToolButton* ToolNew = nullptr;
    QToolButton* ToolOpen = nullptr;
    QToolButton* ToolSave = nullptr;
    QToolButton* ToolExport = nullptr;
    QToolButton* ToolSaver = nullptr;
    QToolButton* ToolView = nullptr;
    QToolButton* ToolTest = nullptr;
    QToolButton* ToolExportTest = nullptr;
    QToolButton* ToolCD = nullptr;
    QToolButton* ToolWizard = nullptr;
    QToolButton* ToolChangeFolder = nullptr;
    QToolButton* ToolInfo = nullptr;
    QToolButton* ToolHelp = nullptr;
    QToolButton* ToolExit = nullptr;
    QAction* ActNew = nullptr;
    QAction* ActOpen = nullptr;
    QAction* ActSave = nullptr;
    QAction* ActExport = nullptr;
    QAction* ActView = nullptr;
    QAction* ActTest = nullptr;
    QAction* ActScreen = nullptr;
    QAction* ActChangeFolder = nullptr;
    QAction* ActExportTest = nullptr;
    QAction* ActHelp = nullptr;
    QAction* ActCDExecute = nullptr;
    QMdiArea* MdiClient = nullptr;
    QWidget* Panel1 = nullptr;
    QStatusBar* SB1 = nullptr;
    TCGauge* CG1 = nullptr;
    TPTFolderBrowseDlg* FB1 = nullptr;
    TPTFolderBrowseDlg* FB2 = nullptr;
    TPTSaveDlg* SaveDialog1 = nullptr;
    TPTOpenDlg* OpenDialog1 = nullptr;
    TTimer* Timer1 = nullptr;
    // Writes the built show folder onto a CD. Tests add a "stdio:" drive
    // writing into a file with Burner1->AddPseudoDrive(path).
    TMCDBurner* Burner1 = nullptr;

    TSlideShowWizard* Wizard() const { return m_wizard; }
    TAboutBox* AboutBox() const { return m_aboutBox.get(); }
    // Null until the preferences are first opened.
    TDesignerPreferencesDialog* Preferences() const { return m_preferences; }
    TPictureBrowser* Browser() const { return m_browser; }
    TShowEditor* Editor() const { return m_editor; }

    // The picture folder and its pictures as the last scan found them.
    QString PictureFolder() const { return m_pictureFolder; }
    const TSourcePictureList& SourcePictures() const { return m_sourcePictures; }
    int PictureCount() const { return int(m_sourcePictures.size()); }
    // Sorts the list by a column, as a header click does; false when it
    // holds fewer than two pictures.
    bool SortSourcePictures(TPictureSortKey key);
    void ScanPictureFolder();

    // The picture the browser last chose for the show.
    QString ChosenPicture() const { return m_chosenPicture; }
    void ChoosePicture();
    // True when the show in the editor is the one last saved or opened: no
    // picture chosen since, and every frame's texts, transition, speed,
    // picture, edits and place as they were.
    bool Saved() const;
    // A show holding pictures whose present state is in no file.
    bool HasUnsavedShow() const;
    // The show file last opened or saved, or empty.
    QString ShowFile() const { return m_showFile; }
    // Where the save and open dialogs start: the show's folder, else the
    // pictures' folder (else the dialogs take the user's Pictures folder).
    QString ShowDialogFolder() const;
    bool LeftHand() const { return m_leftHand; }
    QRgb FrameColour() const;
    QString OutputFolder() const { return m_outputFolder; }
    int DefaultTransition() const { return m_defaultTransition; }
    int DefaultTransitionSpeed() const { return m_defaultTransitionSpeed; }
    // True after a build that wrote the whole show folder.
    bool Built() const { return m_built; }
    // The folder whose "forsshow" the builds copy: the program's own, or a
    // small one a test prepares.
    QString ProgramFolderPath() const { return m_programFolder; }
    void SetProgramFolderPath(const QString& folder) { m_programFolder = folder; }

    // Starts a program (a name is looked up along PATH) with an argument list
    // and waits until it ends. The window keeps repainting and the commands
    // stay disabled meanwhile. A failed start is told in the box captioned
    // "Execute " + command line + " failed "; then false.
    bool RunAndWait(const QString& program, const QStringList& arguments = {});
    // The text of the last failed platform call in a box with this caption.
    static void ShowSystemError(const QString& caption);
    // Marks `folder` as the last built show folder, as Build show does; for
    // tests that bring a folder of their own.
    void SetBuiltShowFolder(const QString& folder);
    // From Create CD until the burn has ended.
    bool BurningCd() const;

    // True once the start-up road (settings, wizard or command-line show)
    // has run: at the first activation, or right after the first show on a
    // desktop that does not activate new windows.
    bool StartupRoadRun() const { return !m_firstActivation; }

    void OpenShowFile(const QString& fileName);
    void CreatePanes();
    void LayoutPanes();
    void EnableShowCommands();
    void ReadDesignerSettings();
    void StorePictureFolder();
    void SetStatusText(const QString& text);

    // While a long command (open, save, adding pictures) runs, the commands
    // that change the column are disabled or refuse to start, and frame
    // requests that arrive meanwhile wait until it ends; so processing
    // pending messages inside it cannot start a second one halfway.
    class LongCommand {
    public:
        explicit LongCommand(TDesignerWindow* form);
        ~LongCommand();
        LongCommand(const LongCommand&) = delete;
        LongCommand& operator=(const LongCommand&) = delete;

    private:
        TDesignerWindow* m_form;
    };
    bool Busy() const { return m_busyDepth > 0; }

    // Command handlers.
    void ActNewExecute();
    void ActOpenExecute();
    void ActSaveExecute();
    void ActChangeFolderExecute();
    void ActHelpExecute();
    void ActExportExecute();
    void ActViewExecute();
    void ActTestExecute();
    void ActScreenExecute();
    void ActExportTestExecute();
    void ActCDExecuteExecute();
    void Timer1Timer();
    void Burner1WriteDone(bool success, const QString& errorText);
    void ToolExitClick();
    void Exit1Click();
    void ToolFavClick();
    void ToolInfoClick();
    void ToolWizardClick();

signals:
    // The window closed; the program ends.
    void Closed();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildComponents();
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusPanel();
    void BuildBurner();
    QString FirstCdWriter();
    bool WaitForDisc();
    bool StartBurn();
    void EndBurn(const QString& status);
    bool ConfirmCloseWhileBurning();
    bool ConfirmCloseUnsaved();
    void MarkShowSaved(const QString& showFile);
    void FormShow();
    void FormActivate();
    void RunStartupRoad();
    void RequestDocking();
    // The start-up wizard stays centred on the window while it is placed.
    void FollowWithWizard();
    void HubMessage(const WindowMessage& message);
    void RunFrameMessage(const WindowMessage& message);
    void WizardClosed();
    void ApplyPreferences();
    void ApplyCommandState();
    bool ConfirmShowFolder(const QString& picturesFolder, const QStringList& usersPictures);
    bool MoveUsersPicturesToTrash(const QStringList& usersPictures);
    bool WritePictures(const QString& statusText, bool showGauge, const std::function<void()>& write);
    void ShowGauge(int maximum);
    void HideGauge();
    int ClientHeight() const;
    int ClientWidth() const;
    int AvailableHeight() const;
    int EditorWantedWidth() const;
    // Places both panes for the client area's width; the editor also takes
    // the available height when fullHeight, else keeps its own.
    void PlacePanes(bool fullHeight);

    TSlideShowWizard* m_wizard = nullptr;
    std::unique_ptr<TAboutBox> m_aboutBox;
    TDesignerPreferencesDialog* m_preferences = nullptr;
    TPictureBrowser* m_browser = nullptr;
    TShowEditor* m_editor = nullptr;

    bool m_firstActivation = true;
    bool m_hubInstalled = false;
    bool m_saved = false;
    // The frames as the last save or open left them.
    std::vector<TFrameContent> m_savedShow;
    QString m_showFile;
    bool m_readingFreshShow = false;
    int m_defaultTransition = 0;
    int m_defaultTransitionSpeed = 20;
    QString m_commandLineShowFile;
    bool m_wizardRunning = false;
    int m_sections = 0;
    bool m_leftHand = false;
    bool m_built = false;
    int m_frameColour = 0;
    QString m_outputFolder;
    QString m_chosenPicture;
    TSourcePictureList m_sourcePictures;
    QString m_programFolder;
    QString m_pictureFolder;

    bool m_showCommandsEnabled = false;
    bool m_cdCommandRunning = false;
    bool m_closedWhileBurning = false;
    qint64 m_burnGaugeBytes = 0;
    int m_busyDepth = 0;
    std::vector<WindowMessage> m_deferredFrameMessages;
};
