#pragma once
// One picture of the show in the editor's column: its name, texts, files,
// transition and speed, and a small view of the picture that the tool bar and
// the popup menu edit. Every edit is applied to the shown picture and kept in
// the frame's edit record and edit list, so the show file can store it and
// the full-size picture can be made from the source later.
#include "showframe.h"

#include <QFrame>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class TCSpinEdit;
class TImageScrollBox;
class TPTOpenDlg;

// The box text for a picture that could not be loaded: it names the file,
// since boxes of pictures decoded in the background may come one after
// another.
QString PictureLoadError(const QString& path, const QString& error);

class TKest : public QFrame {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 585;
    static constexpr int DesignHeight = 270;

    explicit TKest(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EdName = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EdCat = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EdCaption = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* MemDesc = nullptr;
    QLabel* LabVideo = nullptr;
    QLineEdit* EdVideo = nullptr;
    QToolButton* SpeedVidBrowse = nullptr;
    QLabel* Wp = nullptr;
    QLineEdit* EdWp = nullptr;
    QToolButton* SpeedWpBrowse = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* EdSound = nullptr;
    QToolButton* SpeedSoundBrowse = nullptr;
    QLabel* Transition = nullptr;
    QComboBox* CBTrans = nullptr;
    QLabel* Label6 = nullptr;
    TCSpinEdit* EdSpeed = nullptr;
    TImageScrollBox* IS1 = nullptr;
    QLabel* ImgDel = nullptr;

    QAction* ToolRot90 = nullptr;
    QAction* ToolRot180 = nullptr;
    QAction* ToolRot270 = nullptr;
    QAction* ToolFlipHorz = nullptr;
    QAction* ToolFlipVert = nullptr;
    QAction* ToolDarken = nullptr;
    QAction* ToolBrighten = nullptr;
    QAction* ToolDecCont = nullptr;
    QAction* ToolIncCont = nullptr;
    QAction* ToolMagic = nullptr;
    QAction* ToolDelete = nullptr;
    QAction* ToolUndelete = nullptr;
    QAction* ToolDown = nullptr;
    QAction* ToolUp = nullptr;

    QMenu* PopImage = nullptr;
    QAction* Blackandwhite2 = nullptr;
    QAction* Emboss2 = nullptr;
    QAction* Sharpen2 = nullptr;
    QAction* Smooth2 = nullptr;
    QAction* Negative2 = nullptr;
    QAction* sEPIA11 = nullptr;
    QAction* Sepia21 = nullptr;
    QAction* Undo2 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    TPTOpenDlg* OpenVid = nullptr;
    TPTOpenDlg* OpenWp = nullptr;
    TPTOpenDlg* OpenSound = nullptr;

    // The frame's state beside its components' texts.
    QString SourcePath;
    // Asked before a dropped picture is loaded; the editor refuses a drop on
    // its trailing frame when the column is full (and says so).
    std::function<bool()> CanTakePicture;
    TEditRecord Record;
    TEditList Edits; // every edit since the last load, in order
    int FrameNumber = 0;
    bool Deleted = false;
    // The ticket of the small picture being made for this content on the
    // editor's loader, 0 when none is on its way. It travels with the
    // content when frames swap, and any picture loaded here cancels it.
    quint64 PendingPicture = 0;

    QString Name() const;
    void SetName(const QString& name);
    // The texts, files, transition, speed, source, edits, number and
    // deleted state, as one value.
    TFrameContent Content() const;
    void SetContent(const TFrameContent& content);
    // Takes a content with its shown picture, tool-bar state and the ticket
    // of a picture still on its way.
    void Assign(
        const TFrameContent& content, const TDibGraphic& shown, bool toolBarEnabled, quint64 pendingPicture = 0);

    // Loads the source picture at the size the frame shows it and enables the
    // tool bar; the error is shown and false returned when it cannot.
    bool LoadPicture();
    // The same with the picture already loaded (or its error) by a batch.
    bool ShowLoadedPicture(bool loaded, const TDibGraphic& picture, const QString& error);
    // Waits for the picture made elsewhere under `ticket`: the view stays
    // empty and the tool bar disabled until ShowArrivedPicture.
    void AwaitPicture(quint64 ticket);
    // The awaited picture, already carrying the frame's edit list.
    void ShowArrivedPicture(const TDibGraphic& picture);
    // The picture as the frame shows it (small; see FullSizePicture).
    const TDibGraphic& ShownPicture() const;
    // Shown, or on its way: a frame the show folder can take.
    bool HasPicture() const { return PendingPicture != 0 || !ShownPicture().IsEmpty(); }
    // The source picture at full size with the frame's edits applied.
    bool FullSizePicture(TDibGraphic& picture, QString* errorText = nullptr) const;

    // Clears the edit record and the edit list and the deleted flag.
    void ResetEdits();
    // The edit operations. Each changes the shown picture and then the
    // record; Rotate leaves the rotation sum to its caller.
    bool Rotate(int degrees);
    bool FlipHorizontal();
    bool FlipVertical();
    bool ChangeBrightness(int percent);
    bool ChangeContrast(bool increase);
    bool MakeGrey();
    bool Emboss();
    bool Sharpen();
    bool Smooth();
    bool MakeNegative();
    bool Sepia(const TEditKind kind);
    // Any of the above by its step; Rotate leaves the sum alone here too.
    bool ApplyStep(const TEditStep& step) { return Edit(step); }

    // Shows the frame as deleted or not (the editor's delete, the undelete).
    void ShowDeleted(bool deleted);

    void ToolRot90Click() { RotateAndCount(90); }
    void ToolRot180Click() { RotateAndCount(180); }
    void ToolRot270Click() { RotateAndCount(270); }
    void Undo2Click();
    void ToolMagicClick();
    void IS1DragDrop();
    void SpeedVidBrowseClick();
    void SpeedWpBrowseClick();
    void SpeedSoundBrowseClick();
    void ToolDeleteClick();
    void ToolDownClick();
    void ToolUpClick();
    void ToolUndeleteClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void BuildToolBar();
    void BuildMenus();
    void BuildFields();
    void Connect();
    bool Edit(const TEditStep& step);
    void RotateAndCount(int degrees);
    void Browse(TPTOpenDlg* dialog, const char* folderValue, QLineEdit* target);
    void PostToMainWindow(quint32 message, qint64 wParam);
};
