#pragma once
// The greeting-card printer: one picture and an optional caption on a sheet
// folded in half, with the credit lines on the back. The picture can be
// edited through the picture object first, and saved.
#include "toolhost.h"

class QAction;
class QMenu;
class QToolBar;
class TCardForm3;
class TCGauge;
class TImageScrollBox;
class TPTOpenDlg;
class TPTSaveDlg;
class TPrintDialog;
class TQBSImg;
class TStatusBar;

class TCardForm1 : public TToolForm {
    Q_OBJECT
public:
    explicit TCardForm1(ToolHost* host, QWidget* parent = nullptr);
    ~TCardForm1() override;

    void HelpCommand() override { ActHelpExecute(); }
    // Shows a picture file; one that cannot be read is told in a box and
    // leaves the picture and the current file as they were.
    bool LoadPicture(const QString& file) override;

    TImageScrollBox* IS1;
    QToolBar* ToolBar1;
    TStatusBar* SB1; // picture name and size
    TStatusBar* SB2; // the picture object's status
    TCGauge* CG1;
    TPTOpenDlg* OpenDialog1; // its FileName is the current picture
    TPTSaveDlg* SaveDialog1;
    TPrintDialog* PrintDialog1;
    QMenu* PopImage;
    TCardForm3* CardForm3 = nullptr; // the caption dialog, made on first use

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
    QAction* ActUndo;
    QAction* ActMagic;
    QAction* ActCrop;
    QAction* ActBlackAndWhite;
    QAction* ActEmboss;
    QAction* ActSharpen;
    QAction* ActSmooth;
    QAction* ActNegative;
    QAction* ActSepia1;
    QAction* ActSepia2;
    QAction* ActCaption;
    QAction* ActPrint;
    QAction* ActHelp;
    QAction* ActClose;

    QString CardFolder;
    TQBSImg* Img = nullptr;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void FormCreate();
    void FormActivate();
    void ToolActivated() override { FormActivate(); }
    void EnableActions();
    void Operate(void (TQBSImg::*operation)());

    void ActOpenExecute();
    void ActSaveExecute();
    void ActUndoExecute();
    void ActMagicExecute();
    void ActCaptionExecute();
    void ActPrintExecute();
    void ActHelpExecute();
    void ActCloseExecute();
    void PrintFailed(const QString& reason);

    ToolHost* m_host;
};
