#pragma once
// The light page view: shows local HTML pages with their local pictures and
// runs no scripts. It reaches no network: an address or a link outside the
// local files is handed to the user's own web browser (OpenWithDesktop).
// Pages load on the event loop after DownloadBegin, as a real download would,
// so Stop can come between.
#include "cppwebbrowser.h"

#include <QPointer>

class QTextBrowser;

class TLightWebBrowser : public TCppWebBrowser {
    Q_OBJECT
public:
    explicit TLightWebBrowser(QWidget* parent = nullptr);

    void Navigate(const QString& address) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    QUrl LocationURL() const override;
    bool Busy() const override { return m_pending != Pending::None; }

    // The view itself, for the text shown.
    QTextBrowser* View() const { return m_view; }

    // A maker for forms.
    static TCppWebBrowser* Make(QWidget* parent) { return new TLightWebBrowser(parent); }

private:
    enum class Pending { None, Load, Back, Forward, Reload };
    void go(const QUrl& url);
    void begin(Pending what);
    void finish();
    void linkClicked(const QUrl& link);
    void showMissingPage(const QUrl& url);

    QTextBrowser* m_view = nullptr;
    Pending m_pending = Pending::None;
    QUrl m_target;
    quint64 m_loadCount = 0;
};
