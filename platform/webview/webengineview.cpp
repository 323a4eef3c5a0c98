// The one piece of the suite that links Qt WebEngine, built as a module of
// its own. The designer and the launcher load it only when a window first
// shows a web page, so the engine and its graphics stack stay out of their
// start-up.
#include <QDir>
#include <QFileInfo>
#include <QQuickWidget>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <utility>

namespace {
// Lets a page load only local files inside one folder (by their real path,
// so a link out of it is caught too); every other request is blocked.
class FolderInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    FolderInterceptor(const QString& folder, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_folder(QFileInfo(folder).canonicalFilePath())
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        // A data address holds all it shows and reaches nothing (the
        // refusal page below is one).
        if (info.requestUrl().scheme() == QLatin1String("data") || Inside(info.requestUrl()))
            return;
        info.block(true);
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            m_refusedPage = info.requestUrl();
    }

    QString Folder() const { return m_folder; }
    // The page address refused last, once: empty after it was taken.
    QUrl TakeRefusedPage() { return std::exchange(m_refusedPage, QUrl()); }

private:
    bool Inside(const QUrl& url) const
    {
        if (!url.isLocalFile() || m_folder.isEmpty())
            return false;
        const QFileInfo file(url.toLocalFile());
        // A missing file is judged by its cleaned path; it loads nothing anyway.
        const QString path = file.exists() ? file.canonicalFilePath() : QDir::cleanPath(file.absoluteFilePath());
        return path.startsWith(m_folder + u'/');
    }

    QString m_folder;
    QUrl m_refusedPage;
};

// What stands in place of a page the confinement refused; without it the
// view stays blank and the load looks complete.
QString RefusedPage(const QUrl& url, const QString& folder)
{
    const QString address = url.toDisplayString(QUrl::PreferLocalFile).toHtmlEscaped();
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Not opened</title></head><body>"
                          "<h3>The address was not opened</h3><p>%1</p>"
                          "<p>This window shows only the web album in %2: its own pages and pictures, "
                          "nothing else from this computer and nothing from the network.</p></body></html>")
        .arg(address, folder.toHtmlEscaped());
}
} // namespace

// The view, with its page's downloads handed to the widget that holds it:
// its slot "DownloadRequested(QObject*)" accepts or cancels the request
// while the signal runs. A view held by nothing cancels its downloads.
extern "C" Q_DECL_EXPORT QWidget* MorvellMakeWebEngineView(QWidget* parent)
{
    auto* view = new QWebEngineView(parent);
    QWebEnginePage* page = view->page();
    QObject::connect(page->profile(), &QWebEngineProfile::downloadRequested, view,
        [view, page](QWebEngineDownloadRequest* request) {
            if (request->page() != page)
                return;
            QObject* holder = view->parent();
            if (!holder
                || !QMetaObject::invokeMethod(holder, "DownloadRequested", Qt::DirectConnection,
                    Q_ARG(QObject*, request)))
                request->cancel();
        });
    return view;
}

// Readies the window that will show the view, before it is shown: the
// window gets a hidden render widget of its own, so that Qt makes it for
// such widgets from the start, and the view's page starts, which puts the
// engine's render widget into the view. Without this, that widget comes
// into a window Qt made without one, Qt replaces the shown window by a new
// one at its first paint, and a modal window replaced so loses its
// modality: it stays behind the dialog that opened it and takes no input.
// (Qt learns of render widgets put into a form inside other widgets only
// when they are made there.)
extern "C" Q_DECL_EXPORT void MorvellStartWebEngineView(QWidget* widget)
{
    auto* view = qobject_cast<QWebEngineView*>(widget);
    if (!view)
        return;
    QWidget* window = view->window();
    if (window != view && !window->findChild<QQuickWidget*>(QStringLiteral("WebEngineSurface"), Qt::FindDirectChildrenOnly)) {
        auto* surface = new QQuickWidget(window);
        surface->setObjectName(QStringLiteral("WebEngineSurface"));
        surface->hide();
    }
    view->page()->history();
}

// Shows only the local pages of one folder: no scripts, no remote
// addresses, no file outside the folder. Local pages keep their access to
// file URLs (without it the engine refuses even the pictures beside the
// page); the interceptor is what keeps them to the folder.
extern "C" Q_DECL_EXPORT void MorvellConfineWebEngineView(QWidget* widget, const QString& folder)
{
    auto* view = qobject_cast<QWebEngineView*>(widget);
    if (!view)
        return;
    QWebEnginePage* page = view->page();
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    auto* interceptor = new FolderInterceptor(folder, page);
    page->setUrlRequestInterceptor(interceptor);
    QObject::connect(
        page, &QWebEnginePage::loadingChanged, page, [page, interceptor](const QWebEngineLoadingInfo& info) {
            if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
                return;
            const QUrl refused = interceptor->TakeRefusedPage();
            if (!refused.isEmpty() && refused == info.url())
                page->setHtml(RefusedPage(refused, QDir::toNativeSeparators(interceptor->Folder())), refused);
        });
}
