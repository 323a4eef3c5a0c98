#pragma once
// The live-preview tone dialogs: tint (a shift per colour channel),
// brightness (one shift for all) and contrast (steps up or down). Each
// slider moves with its spin edit, with opposite signs, so a slider moved
// up shows a positive value; every change shows its result on a copy of
// the picture at once. Only Cancel discards the preview.
#include "dibgraphic.h"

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
    // The picture every preview starts from, 32 bpp.
    TDibGraphic StartPicture;
    bool Cancelled = false;

    // Fills StartPicture and the preview.
    virtual void SetPicture(const TDibGraphic& picture32) = 0;
    // The picture the preview shows.
    virtual const TDibGraphic& PreviewPicture() const = 0;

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
    TToneForm(const QString& caption, const QString& helpText, QWidget* parent);
    // Adds a vertical slider with its spin edit to the left panel; a change
    // of either moves the other and then calls changed.
    void AddSlider(QSlider*& slider, TCSpinEdit*& spin, const char* sliderName, const char* spinName, int range,
        int pageStep, const QString& top, const QString& bottom, void (TToneForm::*changed)());
    // The left panel and the preview's place.
    QVBoxLayout* LeftPanel() const { return m_leftPanel; }
    void SetPreview(QWidget* preview);
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_helpText;
    QHBoxLayout* m_body = nullptr;
    QVBoxLayout* m_leftPanel = nullptr;
    QWidget* m_sliders = nullptr;
};

class TFormTint : public TToneForm {
    Q_OBJECT
public:
    explicit TFormTint(QWidget* parent = nullptr);
    void SetPicture(const TDibGraphic& picture32) override;
    const TDibGraphic& PreviewPicture() const override;
    void ActUndoExecute() override;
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
    void SetPicture(const TDibGraphic& picture32) override;
    const TDibGraphic& PreviewPicture() const override;
    void ActUndoExecute() override;
    void TBBrightChange();

    TStretchImage* Image1 = nullptr;
    QSlider* TBBright = nullptr;
    TCSpinEdit* SpinBright = nullptr;
};

class TFormContrast : public TToneForm {
    Q_OBJECT
public:
    explicit TFormContrast(QWidget* parent = nullptr);
    void SetPicture(const TDibGraphic& picture32) override;
    const TDibGraphic& PreviewPicture() const override;
    void ActUndoExecute() override;
    // The preview shows StartPicture after as many contrast steps as the
    // value says: up for a positive value, down for a negative one.
    void TBContrastChange();

    TImageScrollBox* IS1 = nullptr;
    QSlider* TBContrast = nullptr;
    TCSpinEdit* SpinContrast = nullptr;
};
