#pragma once
// The picture commands of the tool windows, written once. Every command
// comes from one table (its name, caption, hint and icon, and the operation
// of the picture object it runs), so the card, warp, stitch and capture
// windows and the album's full view show a command the same way and run
// the same operation. A window that shows the whole set takes it as
// TPictureActions (the way a form takes its generated Ui class), puts the
// commands into its own menus and tool bar, and runs the operations its own
// way: straight, after a question, or on the view it has selected.
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QObject;
class QToolBar;
class QWidget;
class TQBSImg;

// What a picture command does to the picture object (and its view).
using TPictureOperation = void (*)(TQBSImg&);

// The named picture command ("ActRot90"), a child of owner, with the
// table's caption, icon and hint; a window with a hint of its own gives it.
QAction* MakePictureAction(QObject* owner, const char* name, const QString& hint = QString());

// The operation of a command of the table; null for one the window runs
// itself (Open, Undo, Magic, Help) and for a name not in the table.
TPictureOperation PictureOperation(const QString& name);

// Connects each of actions that has an operation to run(action, operation).
void ConnectPictureOperations(
    const QList<QAction*>& actions, QObject* context, const std::function<void(QAction*, TPictureOperation)>& run);

// Shows menu under button, as a drop-down of the tool bar.
void PopUpUnder(QMenu* menu, QWidget* button);

// The picture commands of a window that shows them all, over its picture
// object. The members are the window's components: tests find them by name.
class TPictureActions {
public:
    QAction* ActRot90 = nullptr;
    QAction* ActRot180 = nullptr;
    QAction* ActRotate270 = nullptr;
    QAction* ActRotArb = nullptr;
    QAction* ActFlipHorz = nullptr;
    QAction* ActFlipVert = nullptr;
    QAction* ActDarken = nullptr;
    QAction* ActBrighten = nullptr;
    QAction* ActDecContrast = nullptr;
    QAction* ActIncContrast = nullptr;
    QAction* ActCrop = nullptr;
    QAction* ActBlackAndWhite = nullptr;
    QAction* ActEmboss = nullptr;
    QAction* ActSharpen = nullptr;
    QAction* ActSmooth = nullptr;
    QAction* ActNegative = nullptr;
    QAction* ActSepia1 = nullptr;
    QAction* ActSepia2 = nullptr;
    QAction* ActUndo = nullptr;
    QAction* ActMagic = nullptr;
    QMenu* PopImage = nullptr; // the effects, shown by Magic
    TQBSImg* Img = nullptr; // made and freed by the window

protected:
    // The commands above, as children of owner (the window, or the list
    // that holds its picture commands).
    void CreatePictureActions(QObject* owner);
    // The effects, in the order of the menus.
    QList<QAction*> EffectActions() const;
    // The commands that run an operation of the picture object: all but
    // Undo and Magic.
    QList<QAction*> OperationActions() const;
    // The Rotate, Flip, Brightness and Contrast menus of an Image menu.
    void AddImageSubmenus(QMenu* image) const;
    // PopImage: the effects, a separator and Undo.
    void CreatePopImage(QWidget* parent);
    // ToolBar1, fixed at the top of window: the window's leading buttons,
    // the rotate, flip and tone groups, Undo and Magic (its button named
    // ToolMagic), then the window's trailing buttons. A null entry is a
    // separator.
    QToolBar* CreatePictureToolBar(
        QMainWindow* window, const QList<QAction*>& leading, const QList<QAction*>& trailing) const;
};
