#pragma once
// The warp window: a drag on the picture pulls the content at the press
// point over to the release point. The picture object's operations (rotate,
// flip, tone, effects, crop, print, save) work on the hidden view IS1; the
// warp works on two pixel buffers of the picture as it was loaded.
#include "picturetoolform.h"
#include "warpengine.h"

#include <QPoint>
#include <functional>

class QAction;
class QScrollArea;
class TStretchImage;
struct TPictureMouse;

class TWarpWindow : public TPictureToolForm {
    Q_OBJECT
public:
    explicit TWarpWindow(ToolHost* host, QWidget* parent = nullptr);

    void HelpCommand() override { ActHelpExecute(); }
    // Loads a picture into the window; a file that cannot be loaded is told
    // in a box and leaves the picture, the buffers and the file name as they were.
    bool LoadPicture(const QString& file) override;

    // Components, named as the tests find them.
    TStretchImage* Image1; // the picture being warped; takes the mouse
    TStretchImage* Image2; // hidden: the warped result before it is shown
    // IS1, the picture object's view, is hidden.

    QAction* ActPrint;
    QAction* ActHelp;
    QAction* Exit1;

    QString PictureFolder;
    TWarpEngine Warp; // the source and warped pixel buffers
    QPoint StartPoint;
    QPoint EndPoint;
    QPoint LastPoint;
    bool Dragging = false;

    int PicWidth() const { return Warp.Width(); }
    int PicHeight() const { return Warp.Height(); }

private:
    void CreateActions();
    // The menus, the tool bar and the effects pop-up.
    void CreateMenus();
    void FormCreate();
    void EnableActions();
    bool ConfirmManipulation();
    // Runs a picture-object operation (after the question when `ask`), then
    // shows the view's picture.
    void Manipulate(bool ask, const std::function<void()>& operation);
    void ShowViewPicture();

    void Image1MouseDown(const TPictureMouse& mouse);
    void Image1MouseMove(const TPictureMouse& mouse);
    void Image1MouseUp(const TPictureMouse& mouse);

    void ActUndoExecute();
    void ActMagicExecute();
    void ActHelpExecute();

    QScrollArea* m_scroll;
};
