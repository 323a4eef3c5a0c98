#pragma once
// The full web view behind TCppWebBrowser in the designer and the launcher,
// on Qt WebEngine. Only those programs link it: the player travels inside
// show folders and carries no web engine.
#include "cppwebbrowser.h"

class QWebEngineView;

// Call before the QApplication is made: the web engine shares OpenGL
// contexts between its views, and Chromium's sandbox refuses to start for
// root, so it is turned off for a program run as root (and only then).
void PrepareWebEngine();
// True when the web engine's helper process is installed.
bool WebEngineAvailable();

class TWebEngineBrowser : public TCppWebBrowser {
    Q_OBJECT
public:
    explicit TWebEngineBrowser(QWidget* parent = nullptr);

    void Navigate(const QString& address) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    QUrl LocationURL() const override;
    bool Busy() const override { return m_loading; }

    QWebEngineView* View() const { return m_view; }

    // A maker for forms: nullptr when the web engine is not installed.
    static TCppWebBrowser* Make(QWidget* parent);

private:
    void finish();

    QWebEngineView* m_view = nullptr;
    bool m_loading = false;
};
