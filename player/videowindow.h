#pragma once
// The video window: a stay-on-top dialog over the main window with a movie
// control between its top and bottom panels and a Close button. It is made
// once and shown modally per video; each showing makes a new movie control.
// At the clip's end, with AutoClose set, it shrinks about its centre by the
// closing steps and closes.
#include "activemovie.h"
#include "videoclose.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QFrame;
class QPushButton;

class TVideoWindow : public QDialog {
    Q_OBJECT
public:
    // Time between two passes of the closing animation.
    static constexpr int CloseStepIntervalMs = 10;

    explicit TVideoWindow(QWidget* owner);

    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Set before showing.
    bool AutoClose = false;
    QString VideoFile;

    // The movie control of the current showing, or null.
    TActiveMovie* Movie() const { return m_movie; }

    void FormActivate();
    void FormClose();
    void BitBtn1Click();
    // The movie's end of stream: the closing animation when AutoClose is set.
    void MovieEndOfStream();
    // Runs the closing animation now, whatever AutoClose says.
    void StartClosingAnimation();
    bool IsClosingDown() const { return m_closeTimer.isActive(); }

signals:
    // One pass of the closing animation: its index from 0 and the rectangle
    // the window was given.
    void CloseStepShown(int index, const QRect& rect);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NextCloseStep();

    QPointer<TActiveMovie> m_movie;
    QTimer m_closeTimer;
    VideoCloseSteps m_closeSteps { QRect() };
    int m_closeStep = 0;
};
