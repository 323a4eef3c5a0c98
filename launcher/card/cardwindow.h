#pragma once
// The greeting-card printer: one picture and an optional caption on a sheet
// folded in half, with the credit lines on the back. The picture can be
// edited through the picture object first, and saved.
#include "picturetoolform.h"

class QAction;
class TCaptionDialog;
class TPrintDialog;

class TCardWindow : public TPictureToolForm {
    Q_OBJECT
public:
    explicit TCardWindow(ToolHost* host, QWidget* parent = nullptr);

    void HelpCommand() override { ActHelpExecute(); }
    // Shows a picture file; one that cannot be read is told in a box and
    // leaves the picture and the current file as they were.
    bool LoadPicture(const QString& file) override;

    TPrintDialog* PrintDialog1;
    TCaptionDialog* CardForm3 = nullptr; // the caption dialog, made on first use

    QAction* ActPrint;
    QAction* ActCaption;
    QAction* ActHelp;
    QAction* ActClose;

    QString CardFolder;

private:
    void CreateActions();
    // The menus, the tool bar and the effects pop-up.
    void CreateMenus();
    void FormCreate();
    void EnableActions();
    void Operate(TPictureOperation operation);

    void ActCaptionExecute();
    void ActPrintExecute();
    void ActHelpExecute();
    void PrintFailed(const QString& reason);
};
