#pragma once
// The screen-capture tool: grabs the screen (or opens a JPEG or BMP file),
// lets the user mark a rectangle with a rubber band and saves the marked part
// as N.bmp and N.jpg.
#include <QWidget>

class QToolBar;
class QToolButton;
class TImageScrollBox;
class TPTOpenDlg;
class TPTSaveDlg;
class TStretchImage;
struct TPictureMouse;

class TSnapgrabWindow : public QWidget {
    Q_OBJECT
public:
    explicit TSnapgrabWindow(QWidget* parent = nullptr);

    // How long the windows below are given to paint what the hidden tool
    // covered before the screen is grabbed.
    static constexpr int GrabSettleMs = 350;
    // True from "Capture" until the grab is in and the tool is back.
    bool Grabbing() const { return m_grabbing; }

    QToolBar* ToolBar1;
    QToolButton* ToolCatch;
    QToolButton* ToolCrop;
    QToolButton* ToolSave;
    QToolButton* ToolOpen;
    QToolButton* ToolButton1;
    TStretchImage* Image2;
    TPTSaveDlg* SaveDialog1;
    TPTOpenDlg* OpenDialog1;
    TStretchImage* Image1;
    TImageScrollBox* IS1;

private:
    void FormCreate();
    void PlaceAtStart();
    void ToolCatchClick();
    void GrabScreen();
    void ToolCropClick();
    void ToolSaveClick();
    void ToolOpenClick();
    void ToolButton1Click();
    void Image1MouseDown(const TPictureMouse& mouse);
    void Image1MouseMove(const TPictureMouse& mouse);
    void Image1MouseUp(const TPictureMouse& mouse);
    void ShowRubberBand();

    QWidget* m_client; // everything below the tool bar
    QPoint m_cropStart;
    QPoint m_cropEnd;
    bool m_cropArmed = false;
    bool m_dragging = false;
    bool m_rectangleDrawn = false;
    bool m_fileOpened = false;
    bool m_grabbing = false;
};
