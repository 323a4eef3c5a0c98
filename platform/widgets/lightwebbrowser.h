#pragma once
// The light page view: shows local HTML pages with their local pictures and
// runs no scripts. It reaches no network: an address or a link outside the
// local files is handed to the user's own web browser (OpenWithDesktop).
// Pages load on the event loop after DownloadBegin, as a real download would,
// so Stop can come between. A page that is no regular file, lies outside the
// root folder or passes TLightPageLimits is not shown; a message says why.
#include "cppwebbrowser.h"

#include <QImage>
#include <QPointer>

class QTextBrowser;

// Pages come with show folders from anywhere, and the view lays a page out
// on the user-interface thread, with costs that grow steeply with nested
// tables (twice per level). So a page is shown only when it is small and
// plain enough; pictures only when they are of a sane size.
struct TLightPageLimits {
    static constexpr qint64 MaxPageBytes = 256 * 1024; // pages and style sheets
    static constexpr int MaxTags = 10000;
    static constexpr int MaxTableNesting = 8;
    // Each table costs 2^(its nesting level) units of layout work.
    static constexpr qint64 MaxTableWork = 4096;
    static constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
    static constexpr qint64 MaxPicturePixels = 16'000'000;
    static constexpr qint64 MaxPagePicturePixels = 32'000'000; // all pictures of one page
};

// Why an HTML page is too big or too deeply nested to be laid out, or empty
// when it can be shown. Opening tags are counted wherever they stand, and a
// table is taken as closed only by a plain "</table>" outside comments,
// quoted values and style or script text, so the count never falls short
// of what the view would build.
QString LightPageProblem(const QString& html);

// What the view shows in place of a picture it does not show (no plain
// file, outside the folder, too large, broken).
QImage RefusedPicture();

class TLightWebBrowser : public TCppWebBrowser {
    Q_OBJECT
public:
    explicit TLightWebBrowser(QWidget* parent = nullptr);

    // Pages, style sheets and pictures are shown only when they are regular
    // files whose real path lies inside this folder; empty (the default):
    // any regular local file.
    void SetRootFolder(const QString& folder);
    QString RootFolder() const;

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
    void showMissingPage(const QUrl& url, const QString& reason = QString());

    QTextBrowser* m_view = nullptr;
    Pending m_pending = Pending::None;
    QUrl m_target;
    quint64 m_loadCount = 0;
};
