#pragma once
// The player's main window "Slide show": a maximized window with three tool
// bars (one shown), the caption panel, the picture frame, the description
// below it and a status bar. It reads the show folder, steps through the
// pictures on its timer and switches the display to 1024 x 768 while the
// show plays.
#include "bmpgraphic.h"
#include "framepanel.h"
#include "imagescrollbox.h"
#include "pictureactions.h"
#include "showfolder.h"
#include "showloop.h"
#include "toolbuttons.h"

#include <QMainWindow>
#include <deque>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class TBackgroundCheck;
class QPlainTextEdit;
class TAboutBox;
class TCGauge;
class TPlayerOptionsDialog;
class TExportDialog;
class TFormPrint;
class TPlayerMedia;
class TStatusBar;
class TTimer;

class TPlayerWindow : public QMainWindow, private IShowStage, private IShowTimer {
    Q_OBJECT
public:
    // picturesFolder: the show to play (the program's own "Pictures" folder).
    explicit TPlayerWindow(const QString& picturesFolder, QWidget* parent = nullptr);
    ~TPlayerWindow() override;

    QToolBar* ToolSmall = nullptr;
    QToolBar* ToolMedium = nullptr;
    QToolBar* ToolLarge = nullptr;
    QLabel* PanCaption = nullptr;
    TFramePanel* PanFrame = nullptr;
    QWidget* PanFooter = nullptr;
    QPlainTextEdit* MemDescription = nullptr;
    QWidget* Panel1 = nullptr;
    TStatusBar* SB1 = nullptr;
    TCGauge* CG1 = nullptr;
    TTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // The show.
    const TShowFolder& Show() const { return m_show; }
    TShowLoop& Loop() { return m_loop; }
    QString PicturesFolder() const { return m_show.Folder(); }

    // Settings in force (see playersettings.h) and the look's values.
    TPlayerSettings Settings;
    int Transition = 0;
    int TransitionSpeed = 20;
    int MaxEnlarge = 150;
    int FitLeft = 0;
    int FitTop = 0;
    bool FirstActivation = true;
    bool VideoAvailable = false;
    bool LayeredAvailable = false;
    int StartScreenWidth = 0;
    int StartScreenHeight = 0;
    QString VideoFile, WavFile, MidFile;
    TBitmapGraphic WorkBitmap; // working copy of the picture on screen (wallpaper)
    bool SavedImage2Visible = false;
    bool SavedFadeVisible = false;
    bool SavedViewVisible = false;
    int SavedImage1Height = 0;
    int SavedImage1Width = 0;

    void ReadPlayerSettings();
    void ReadShowLook();
    void BuildPictureList();
    // A show with clips asks the media back end whether they can play, on a
    // worker thread: the window paints and answers keys meanwhile, and a
    // step whose picture has a clip goes on once the answer is in.
    void CheckVideoPlayer();
    // Asked, and not answered yet.
    bool VideoCheckPending() const;
    // GStreamer starts under way on a worker thread: the video check, or
    // for a show with sounds and no clips the start alone (StartMediaBackEnd).
    bool MediaStartPending() const;
    void ProbeLayeredWindows();
    void SetToolbarSize();
    void SwitchTo1024x768();
    void RestoreDisplayMode();
    // After a display switch the window takes its screen's new size where no
    // window manager does it, so the picture is laid out for what shows.
    void FollowScreenGeometry(const QRect& screenGeometry);
    void SaveState();
    void ShowStep() { m_loop.ShowStep(); }
    // Fits the picture of IS1 into the frame and plays its transition; the
    // frames play from the event loop, and `placed` runs once the picture
    // stands in place. One play at a time: asked while frames play, it
    // follows them.
    void FitAndTransition(Continuation placed = nullptr) override;
    void EndShrink(Continuation done) override;

    // The tool buttons of the three bars.
    void ToolClick(TToolAction action);

    // Dialogs and picture actions (playerwindowactions.cpp). The options, export,
    // print options dialogs and the about box live as long as the window.
    TPlayerOptionsDialog* Form2 = nullptr;
    TExportDialog* Form3 = nullptr;
    TFormPrint* FormPrint = nullptr;
    TAboutBox* AboutBox = nullptr;
    // The folder of the show's own pages (the splash): the one holding "Pictures".
    QString ShowPagesFolder() const;
    void ToolFavClick();
    void FillOptionsDialog();
    void ShowSplash();
    // The end dialog "The end": true when the viewer chose Close.
    bool RunEndDialog();
    // Runs an edit on the picture on screen and brings the result on screen.
    void EditPicture(TPictureEdit edit);
    void RefreshLayers();
    void PrintPicture();
    void ToolExportClick();
    void ExportPicture(const QString& name);
    void ToolWallpaperClick();
    void ToolInfoClick();

    // --- Sound and video (playerwindowmedia.cpp) ---
    // The hidden sound player "MP1" and the video window.
    TPlayerMedia* Media = nullptr;
    // The step waits for its sound ("WaitSounds"): it goes on when the sound stops.
    bool WaitingForSound() const { return m_waitingForSound; }
    // The step waits for GStreamer's start in the background: for the
    // answer of CheckVideoPlayer for its clip, or for its sound, which
    // would start GStreamer on this thread and stop it until that is done.
    bool WaitingForMediaStart() const { return m_waitingForMediaStart; }
    // The "Show video" buttons: the show pauses while the video window is
    // open and afterwards runs again unless it was paused before.
    void ToolVideoClick();
    // Shows VideoFile in the video window over the picture on screen;
    // returns when the window has closed.
    void OpenVideoWindow();

private:
    void CreateMedia();
    // A show with sounds and no clips starts GStreamer on a worker thread,
    // as the video check does for a show with clips; a show with neither
    // never starts it.
    void StartMediaBackEnd();
    // Runs `then` once GStreamer's start in the background is over.
    void WhenMediaStarted(std::function<void()> then);
    // The answer of CheckVideoPlayer: without video, "Show video
    // automatically" is off and a box says so, after the splash.
    void TakeVideoAnswer();
    void AnnounceNoVideo();
    // The picture's "Show video" buttons, and its clip opened when the show
    // opens clips by itself.
    void CheckVideoNow(const QString& entry);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_refitAfterFrames = false;
    bool m_fitQueued = false;
    bool m_bevelPlaced = false;
    // The show timer was asked to run while frames played; it runs once they end.
    bool m_timerHeld = false;
    bool m_waitingForSound = false;
    bool m_waitingForMediaStart = false;
    // Why the last picture could not be loaded.
    QString m_loadFailure;
    TBackgroundCheck* m_videoCheck = nullptr;
    TBackgroundCheck* m_mediaStart = nullptr;
    bool m_splashShowing = false;
    bool m_noVideoToAnnounce = false;
    // What was asked while frames played, in order; it runs once they end.
    std::deque<std::function<void()>> m_afterFrames;
    void RunAfterFrames();
    void PlaceFittedPicture(const QRect& fitted);
    void FinishEndShrink();
    void CreateComponents();
    void CreateDialogs();
    // The tool actions handled with the dialogs and picture actions.
    void PictureActionClick(TToolAction action);
    // The options dialog's check boxes are the live video and sound settings.
    void TakeLiveOptions();
    void FormActivate();
    void FormKeyPress(QChar key);
    void PanFooterResize();
    void SetZoom(TZoomMode mode);

    // IShowStage: what a show step asks of the window.
    void ReportNoPictures() override;
    void ReportNoPicturesAndClose() override;
    void RestoreAfterEndShrink() override;
    void RequestClose() override;
    void StopSound() override;
    void ShowEntryName(const QString& entry) override;
    void ShowStateWord(const QString& word) override;
    void ShowCaption(const QString& entry) override;
    void ReadTransitionSettings(const QString& entry) override;
    bool LoadPicture(const QString& entry) override;
    void ReportLoadFailure(const QString& entry) override;
    void ShowCaptionAndDescription(const QString& entry) override;
    void ProcessMessages() override;
    void PlaySound(const QString& entry, Continuation done) override;
    void CheckVideo(const QString& entry, Continuation done) override;

    // IShowTimer over Timer1.
    void Start() override;
    void Stop() override;
    bool Running() const override;

    TShowFolder m_show;
    TShowLoop m_loop;
};
