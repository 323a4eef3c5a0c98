#pragma once
// A tool window that works on one picture through its picture object, as
// the card and warp windows do: the picture commands and the Open/Save pair
// over Img, the tool bar, the view, the status panel's parts, and the
// launcher's Help > Substitute while the window is active. Each window adds
// its own commands and what it does with the picture.
#include "pictureactions.h"
#include "pictureopensave.h"
#include "toolhost.h"

class QToolBar;
class TCGauge;
class TImageScrollBox;
class TStatusBar;

class TPictureToolForm : public TToolForm, public TPictureActions, public TPictureOpenSave {
    Q_OBJECT
public:
    ~TPictureToolForm() override; // frees Img

    TImageScrollBox* IS1 = nullptr; // the picture object's view
    QToolBar* ToolBar1 = nullptr;
    TStatusBar* SB1 = nullptr; // the picture's name and size
    TStatusBar* SB2 = nullptr; // the picture object's status
    TCGauge* CG1 = nullptr;

protected:
    // The window's name, title and size; helpTag and helpCaption make its
    // Help > Substitute in the launcher.
    TPictureToolForm(ToolHost* host, QWidget* parent, const char* name, const QString& title, const QSize& size,
        int helpTag, const QString& helpCaption);
    void ToolActivated() override;

    ToolHost* const m_host; // null without the launcher

private:
    const int m_helpTag;
    const QString m_helpCaption;
};
