#pragma once
// What a form around a web-browser control has: the address box EdUrl (Enter
// navigates; it follows the page on screen), the status line SB1 and gauge CG1 that follow the control's
// downloads, and the actions ActPrevious, ActNext, ActStop, ActRefresh,
// ActHelp and ActClose. The browser window and the player's splash share it.
#include "cppwebbrowser.h"
#include "help.h"

#include <QObject>

class QAction;
class QLineEdit;
class QStatusBar;
class TCGauge;

class TBrowserParts : public QObject {
    Q_OBJECT
public:
    // Makes the parts as children of form, around control (which it takes
    // into the form). help: the topic ActHelp opens; an empty one: none.
    TBrowserParts(QWidget* form, TCppWebBrowser* control, const THelpTopic& help);

    // Navigates the control to the text of EdUrl.
    void Navigate();
    void EdUrlKeyDown(int key);
    void Cpp1DownloadBegin();
    void Cpp1ProgressChange(int progress, int progressMax);
    void Cpp1DownloadComplete();
    // The address box takes the page now on screen, so the form's next
    // navigation to the box (its activation) stays where the user is.
    void Cpp1NavigateComplete(const QUrl& url);

    TCppWebBrowser* Cpp1 = nullptr;
    QLineEdit* EdUrl = nullptr;
    QStatusBar* SB1 = nullptr;
    TCGauge* CG1 = nullptr;
    QAction* ActPrevious = nullptr;
    QAction* ActNext = nullptr;
    QAction* ActStop = nullptr;
    QAction* ActRefresh = nullptr;
    QAction* ActHelp = nullptr;
    QAction* ActClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
