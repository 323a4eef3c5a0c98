#pragma once
// The full web view behind TCppWebBrowser in the designer and the launcher,
// on Qt WebEngine. Only those programs use it: the player travels inside
// show folders and carries no web engine.
//
// The engine lives in the module "libmorvellwebengine.so" beside the
// program, loaded when the first web view is made; nothing of it is loaded
// at start-up.
#include "cppwebbrowser.h"

// Call before the QApplication is made: Chromium's sandbox refuses to start
// for root, so it is turned off for a program run as root (and only then).
void PrepareWebEngine();
// True when the web engine's module and its helper process are installed.
bool WebEngineAvailable();
// Loads the module and gives the engine the shared graphics context it
// needs; false (and nothing loaded) when either cannot be had. Made once.
bool StartWebEngine();
// True once the first web view was made: later views come quickly, while
// the first one starts the engine, which takes seconds.
bool WebEngineStarted();

class TWebEngineBrowser : public TCppWebBrowser {
    Q_OBJECT
public:
    void Navigate(const QString& address) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    QUrl LocationURL() const override;
    bool Busy() const override { return m_loading; }

    // The engine's own view (a QWebEngineView).
    QWidget* View() const { return m_view; }

    // A maker for forms: nullptr when the web engine cannot be started.
    static TCppWebBrowser* Make(QWidget* parent);
    // A view for the local pages of one folder (a web album the suite
    // wrote): it runs no scripts and loads nothing but files inside the
    // folder (its subfolders included); remote addresses and other files
    // are blocked.
    static TCppWebBrowser* MakeConfined(QWidget* parent, const QString& folder);

public slots:
    // A download the page asks for (a link to a file): the user chooses
    // where to save it; cancelled, nothing is saved. Called by the view
    // while the engine waits for the answer.
    void DownloadRequested(QObject* request);

protected:
    bool event(QEvent* event) override;

private slots:
    void onLoadStarted();
    void onLoadProgress(int percent);
    void onLoadFinished();
    void onDownloadFinished();

private:
    TWebEngineBrowser(QWidget* view, QWidget* parent);
    void finish();

    QWidget* m_view = nullptr;
    bool m_loading = false;
    bool m_started = false;
};
