#pragma once
// The crop dialog: the picture fitted into the window, a rubber band
// dragged over it, and the part inside shown alone until OK takes it.
// Coordinates are picture pixels; the screen shows them ScaleToScreen times.
#include <QDialog>

class QPushButton;
class QToolBar;
class QAction;
class QWidget;
class TStretchImage;
struct TPictureMouse;

class TFormCrop : public QDialog {
    Q_OBJECT
public:
    explicit TFormCrop(QWidget* parent = nullptr);

    bool Fitted = false;
    bool Dragging = false;
    bool BandShown = false;
    bool Selected = false;
    int LastX = 0; // the corner of the band drawn last
    int LastY = 0;
    float ScaleToScreen = 1;
    float ScaleToPicture = 1;
    int PicWidth = 0; // the picture's size, then its shown size
    int PicHeight = 0;
    int StartX = 0;
    int StartY = 0;
    int EndX = 0;
    int EndY = 0;

    // Fits the picture of Image1 into the room left by the tool bar and the
    // button panel. Done whenever the window's size changes before a drag,
    // always from the picture's own size.
    void FitPicture();

    void Image1MouseDown(const TPictureMouse& mouse);
    void Image1MouseMove(const TPictureMouse& mouse);
    void Image1MouseUp(const TPictureMouse& mouse);
    void OkClick();
    void UndoClick();
    void HelpClick();

    TStretchImage* Image1 = nullptr;
    TStretchImage* Image2 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* ButClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int ToPicture(int screen) const { return int(screen * ScaleToPicture); }
    int ToScreen(int picture) const { return int(picture * ScaleToScreen); }
    int PictureTop() const;
};
