#pragma once
// Asks how the wallpaper is to cover the screen: stretched, centred or tiled.
#include <QDialog>

class QRadioButton;
class QToolBar;
class QToolButton;

class TFormWallpaper : public QDialog {
    Q_OBJECT
public:
    explicit TFormWallpaper(QWidget* parent = nullptr);

    bool Cancelled = false;

    void ToolButton1Click(); // accept and set the wallpaper
    void ToolButton2Click(); // cancel

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QRadioButton* RadStretch = nullptr;
    QRadioButton* RadCentre = nullptr;
    QRadioButton* RadTile = nullptr;

    // Every way out but the accept command cancels: Escape, and a close by
    // the window manager, which offers one even without a close box.
    void reject() override;

protected:
    // Enter accepts and Escape cancels, wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;
};
