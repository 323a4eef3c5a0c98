#pragma once
// The web-browser control of the forms. Two kinds stand behind it: the full
// web view (platform/webview, Qt WebEngine) in the designer and the launcher,
// and the light page view (lightwebbrowser.h) in the player, which travels
// inside show folders and must not carry a web engine with it.
//
// Every DownloadBegin is followed by exactly one DownloadComplete; Stop
// sends it at once when a page was loading, so a form's "Operation aborted"
// written after Stop is never overwritten by a late "Complete".
// NavigateComplete names the page on screen whenever another one comes
// (an address, a link followed, Back or Forward), so a form's address box
// can follow it.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class TCppWebBrowser : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Goes to an address as a user types it: a URL, a local path or a bare
    // host name ("www.example.org").
    virtual void Navigate(const QString& address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    // The page shown (or being loaded).
    virtual QUrl LocationURL() const = 0;
    // True between DownloadBegin and DownloadComplete.
    virtual bool Busy() const = 0;

signals:
    void DownloadBegin();
    void ProgressChange(int progress, int progressMax);
    void DownloadComplete();
    // The page on screen is now `url` (also a page the control would not
    // show: its address, with the control's page saying why).
    void NavigateComplete(const QUrl& url);
};

// Makes the control inside a form; nullptr when it cannot be made.
using BrowserControlMaker = std::function<TCppWebBrowser*(QWidget* parent)>;

// The URL an address box's text stands for; empty for blank text.
QUrl AddressToUrl(const QString& address);
