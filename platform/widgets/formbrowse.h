#pragma once
// The browser window: an address box, back, forward, stop, refresh, a
// progress gauge and a status line over a web-browser control. A caller
// makes it, puts an address into EdUrl, shows it modally and frees it; the
// window navigates at every activation. The programs' copies differ only in
// caption, design height, help topic and the kind of control.
#include "browserparts.h"

#include <QDialog>
#include <functional>
#include <memory>

class QToolButton;

// What one program's copy of the window has of its own.
struct BrowserCopy {
    QString caption;
    int designHeight = 745;
    // The topic of the Help command; empty: help does nothing.
    THelpTopic help;
    BrowserControlMaker makeControl;
    // True while making the control takes seconds (the web engine's first
    // start): a plain page is shown first, painted, with a busy cursor.
    std::function<bool()> slowToMake = {};
};

class TFormBrowse : public QDialog {
    Q_OBJECT
public:
    // nullptr when the web-browser control cannot be made; the caller tells
    // the user.
    static std::unique_ptr<TFormBrowse> Create(const BrowserCopy& copy, QWidget* parent = nullptr);

    void FormActivate();
    void SpeedGoClick() { Parts->Navigate(); }

    // The control, address box, status line, gauge and actions.
    TBrowserParts* Parts = nullptr;
    QLineEdit* EdUrl = nullptr;
    QToolButton* SpeedGo = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    TFormBrowse(const BrowserCopy& copy, TCppWebBrowser* control, QWidget* parent);
    void buildLayout();

    // The plain page shown while the control was made; goes when the
    // window shows.
    std::unique_ptr<QWidget> m_starting;
};

// Makes a browser window without owner, shows it modally on an address and
// frees it. When the window cannot be made, says so and returns false.
bool ShowBrowserOn(const QString& address, const BrowserCopy& copy);

// What is said when the web-browser control cannot be made.
inline const char* const BrowserMissingMessage = "Sorry this function requires Internet Explorer 5 or later";
