#pragma once
// The live-preview tone dialogs: tint (a shift per colour channel),
// brightness (one shift for all) and contrast (steps up or down). Each
// slider moves with its spin edit, with opposite signs, so a slider moved
// up shows a positive value; every change shows its result on a copy of
// the picture at once. Only Cancel discards the preview.
#include "dibgraphic.h"
#include "help.h"
#include "tonepreview.h"

#include <QDialog>

class QAction;
class QHBoxLayout;
class QLabel;
class QSlider;
class QToolBar;
class QVBoxLayout;
class TCSpinEdit;
class TImageScrollBox;
class TStretchImage;

class TToneForm : public QDialog {
    Q_OBJECT
public:
    // The picture the dialog started from, at full size and bit count as
    // given (shared with the caller, not copied).
    TDibGraphic StartPicture;
    // StartPicture reduced to the screen's size, made once when the dialog
    // gets its picture: every preview is made from it, so a slider step
    // costs the same on any size of picture.
    TDibGraphic ScreenPicture;
    bool Cancelled = false;

    // Fills StartPicture, ScreenPicture (32 bpp, made straight from the
    // picture) and the preview.
    void SetPicture(const TDibGraphic& picture);
    // The tables the present values stand for.
    virtual ToneTables Tables() const = 0;
    // StartPicture through the present tables, at full size: what the
    // dialog hands back.
    TDibGraphic ResultPicture() const;
    // The largest preview a screen can show.
    static QSize ScreenLimit();

    void ActOkExecute();
    void ActCancelExecute();
    virtual void ActUndoExecute() = 0;
    void ActHelpExecute();

    QToolBar* ToolBar1 = nullptr;
    QAction* ActOk = nullptr;
    QAction* ActCancel = nullptr;
    QAction* ActUndo = nullptr;
    QAction* ActHelp = nullptr;

protected:
    TToneForm(const QString& caption, const THelpTopic& help, QWidget* parent);
    // Adds a vertical slider with its spin edit to the left panel; a change
    // of either moves the other and then calls changed.
    void AddSlider(QSlider*& slider, TCSpinEdit*& spin, const char* sliderName, const char* spinName, int range,
        int pageStep, const QString& top, const QString& bottom, void (TToneForm::*changed)());
    // The left panel and the preview's place.
    QVBoxLayout* LeftPanel() const { return m_leftPanel; }
    void SetPreview(QWidget* preview);
    // Puts a picture into the form's preview control.
    virtual void ShowPreview(const TDibGraphic& picture) = 0;
    // Shows ScreenPicture through the present tables.
    void UpdatePreview();
    void keyPressEvent(QKeyEvent* event) override;

private:
    THelpTopic m_help;
    QHBoxLayout* m_body = nullptr;
    QVBoxLayout* m_leftPanel = nullptr;
    QWidget* m_sliders = nullptr;
};

class TFormTint : public TToneForm {
    Q_OBJECT
public:
    explicit TFormTint(QWidget* parent = nullptr);
    ToneTables Tables() const override;
    void ActUndoExecute() override;
    void ShowPreview(const TDibGraphic& picture) override;
    void TBChange();

    TStretchImage* Image1 = nullptr;
    QSlider* TBRed = nullptr;
    QSlider* TBGreen = nullptr;
    QSlider* TBBlue = nullptr;
    TCSpinEdit* SpinRed = nullptr;
    TCSpinEdit* SpinGreen = nullptr;
    TCSpinEdit* SpinBlue = nullptr;
};

class TFormBrightness : public TToneForm {
    Q_OBJECT
public:
    explicit TFormBrightness(QWidget* parent = nullptr);
    ToneTables Tables() const override;
    void ActUndoExecute() override;
    void ShowPreview(const TDibGraphic& picture) override;
    void TBBrightChange();

    TStretchImage* Image1 = nullptr;
    QSlider* TBBright = nullptr;
    TCSpinEdit* SpinBright = nullptr;
};

class TFormContrast : public TToneForm {
    Q_OBJECT
public:
    explicit TFormContrast(QWidget* parent = nullptr);
    ToneTables Tables() const override;
    void ActUndoExecute() override;
    void ShowPreview(const TDibGraphic& picture) override;
    // The preview shows the picture after as many contrast steps as the
    // value says: up for a positive value, down for a negative one.
    void TBContrastChange();

    TImageScrollBox* IS1 = nullptr;
    QSlider* TBContrast = nullptr;
    TCSpinEdit* SpinContrast = nullptr;
};
