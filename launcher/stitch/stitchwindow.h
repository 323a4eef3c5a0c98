#pragma once
// The panorama stitch window: a left and a right picture in two views of
// 320 x 240, moved by four scroll bars until they line up, then joined into
// one panorama that can be retouched, printed and saved as a JPEG file.
#include "jpeggraphic.h"
#include "stitchengine.h"
#include "toolhost.h"

#include <functional>

class QAction;
class QMenu;
class QScrollBar;
class QToolBar;
class QToolButton;
class TCGauge;
class TImageScrollBox;
class TPTOpenDlg;
class TPTSaveDlg;
class TQBSImg;
class TStatusBar;
class TStretchImage;

class TStitchWindow : public TToolForm {
    Q_OBJECT
public:
    explicit TStitchWindow(ToolHost* host, QWidget* parent = nullptr);
    ~TStitchWindow() override;

    void HelpCommand() override { ActHelpExecute(); }

    // The views' fixed size; each stretches its picture to it.
    static constexpr int ViewWidth = 320;
    static constexpr int ViewHeight = 240;

    TStretchImage* Image1; // the left view
    TStretchImage* Image2; // the right view
    TImageScrollBox* IS1;
    QWidget* ClientPanel; // the area the views move in
    QScrollBar* SBHorz1;
    QScrollBar* SBHorz2;
    QScrollBar* SBVert1;
    QScrollBar* SBVert2;
    TStatusBar* SB1;
    TStatusBar* SB2;
    TCGauge* CG1;
    TPTOpenDlg* OpenDialog1;
    TPTSaveDlg* SaveDialog1;
    QMenu* PopImage;
    QToolBar* ToolBar1;
    QToolButton* ToolMagic;

    QAction* ActLoadLeft;
    QAction* ActLoadRight;
    QAction* ActOk;
    QAction* ActSave;
    QAction* ActCancel;
    QAction* ActFlipHorz;
    QAction* ActFlipVert;
    QAction* ActDarken;
    QAction* ActBrighten;
    QAction* ActDecContrast;
    QAction* ActIncContrast;
    QAction* ActUndo;
    QAction* ActPrint;
    QAction* ActHelp;
    QAction* ActClose;
    QAction* Magic1;
    QAction* Blackandwhite2;
    QAction* Emboss2;
    QAction* Sharpen2;
    QAction* Smooth2;
    QAction* Negative2;

    int Selected = 1;
    bool FirstActivation = true;
    QString LeftFile;
    QString RightFile;
    QString PictureFolder;
    int LastHorz1 = 0;
    int LastVert1 = 0;
    int LastHorz2 = 0;
    int LastVert2 = 0;
    TStretchImage* Panorama = nullptr;
    bool PanoramaMade = false;
    TQBSImg* Img = nullptr;
    TJpegGraphic JpegOut;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateComponents();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void FormActivate();
    void ToolActivated() override { FormActivate(); }
    void FirstActivate();
    bool LoadView(TStretchImage* view);
    void UpdateActions();
    void SelectView(int view);
    void ResetBars();
    void PlaceBars();
    void BarMoved(QScrollBar* bar, int& last, bool horizontal);
    bool CheckLandscape();
    void DiscardPanorama();
    TStretchImage* Target();
    // Runs an operation on the view IS1 holding the target's picture, then
    // gives the target the result.
    void Operate(const std::function<void()>& operation);
    void SetStatus(const QString& text);
    // "Left picture selected" or "Right picture selected", by Selected.
    QString SelectedViewText() const;

    void ActLoadLeftExecute();
    void ActLoadRightExecute();
    void ActOkExecute();
    void ActSaveExecute();
    void ActCancelExecute();
    void ActUndoExecute();
    void ActPrintExecute();
    void ActHelpExecute();

    ToolHost* m_host;
};
