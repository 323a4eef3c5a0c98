#pragma once
// The warp window: a drag on the picture pulls the content at the press
// point over to the release point. The picture object's operations (rotate,
// flip, tone, effects, crop, print, save) work on the hidden view IS1; the
// warp works on two pixel buffers of the picture as it was loaded.
#include "toolhost.h"
#include "warpengine.h"

#include <QPoint>
#include <functional>

class QAction;
class QMenu;
class QScrollArea;
class QToolBar;
class TCGauge;
class TImageScrollBox;
class TPTOpenDlg;
class TPTSaveDlg;
class TQBSImg;
class TStatusBar;
class TStretchImage;
struct TPictureMouse;

class TWarpForm1 : public TToolForm {
    Q_OBJECT
public:
    explicit TWarpForm1(ToolHost* host, QWidget* parent = nullptr);
    ~TWarpForm1() override;

    void HelpCommand() override { ActHelpExecute(); }
    // Loads a picture into the window; a file that cannot be loaded is told
    // in a box and leaves the picture, the buffers and the file name as they were.
    bool LoadPicture(const QString& file) override;

    // Components, named as the tests find them.
    TStretchImage* Image1; // the picture being warped; takes the mouse
    TStretchImage* Image2; // hidden: the warped result before it is shown
    TImageScrollBox* IS1; // hidden view of the picture object
    QToolBar* ToolBar1;
    TStatusBar* SB1;
    TStatusBar* SB2;
    TCGauge* CG1;
    TPTOpenDlg* OpenDialog1;
    TPTSaveDlg* SaveDialog1;
    QMenu* PopImage;

    QAction* ActOpen;
    QAction* ActSave;
    QAction* ActRot90;
    QAction* ActRot180;
    QAction* ActRotate270;
    QAction* ActRotArb;
    QAction* ActFlipHorz;
    QAction* ActFlipVert;
    QAction* ActDarken;
    QAction* ActBrighten;
    QAction* ActDecContrast;
    QAction* ActIncContrast;
    QAction* ActBlackAndWhite;
    QAction* ActEmboss;
    QAction* ActSharpen;
    QAction* ActSmooth;
    QAction* ActNegative;
    QAction* ActSepia1;
    QAction* ActSepia2;
    QAction* ActCrop;
    QAction* ActPrint;
    QAction* ActUndo;
    QAction* ActMagic;
    QAction* ActHelp;
    QAction* Exit1;

    QString PictureFolder;
    TWarpEngine Warp; // the source and warped pixel buffers
    QPoint StartPoint;
    QPoint EndPoint;
    QPoint LastPoint;
    bool Dragging = false;
    TQBSImg* Img = nullptr;

    int PicWidth() const { return Warp.Width(); }
    int PicHeight() const { return Warp.Height(); }

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void FormCreate();
    void FormActivate();
    void ToolActivated() override { FormActivate(); }
    void ReadPictureFolder();
    void EnableActions();
    bool ConfirmManipulation();
    // Runs a picture-object operation (after the question when `ask`), then
    // shows the view's picture.
    void Manipulate(bool ask, const std::function<void()>& operation);
    void ShowViewPicture();

    void Image1MouseDown(const TPictureMouse& mouse);
    void Image1MouseMove(const TPictureMouse& mouse);
    void Image1MouseUp(const TPictureMouse& mouse);

    void ActOpenExecute();
    void ActSaveExecute();
    void ActUndoExecute();
    void ActMagicExecute();
    void ActHelpExecute();
    void Exit1Click();

    ToolHost* m_host;
    QScrollArea* m_scroll;
    QList<QAction*> m_pictureActions; // disabled until a picture is loaded
};
