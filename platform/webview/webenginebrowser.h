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

private slots:
    void onLoadStarted();
    void onLoadProgress(int percent);
    void onLoadFinished();

private:
    TWebEngineBrowser(QWidget* view, QWidget* parent);
    void finish();

    QWidget* m_view = nullptr;
    bool m_loading = false;
};
