#include "webenginebrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <unistd.h>

namespace {
void TurnSandboxOffForRoot()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
} // namespace

void PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TurnSandboxOffForRoot();
}

bool WebEngineAvailable()
{
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty())
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess";
    const QFileInfo info(helper);
    return info.isFile() && info.isExecutable();
}

TCppWebBrowser* TWebEngineBrowser::Make(QWidget* parent)
{
    if (!WebEngineAvailable())
        return nullptr;
    TurnSandboxOffForRoot();
    return new TWebEngineBrowser(parent);
}

TWebEngineBrowser::TWebEngineBrowser(QWidget* parent)
    : TCppWebBrowser(parent)
    , m_view(new QWebEngineView(this))
{
    m_view->setObjectName("WebView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        if (m_loading)
            finish();
        m_loading = true;
        emit DownloadBegin();
    });
    connect(m_view, &QWebEngineView::loadProgress, this, [this](int percent) {
        if (m_loading)
            emit ProgressChange(percent, 100);
    });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool) {
        if (m_loading)
            finish();
    });
}

void TWebEngineBrowser::Navigate(const QString& address)
{
    const QUrl url = AddressToUrl(address);
    if (!url.isEmpty())
        m_view->load(url);
}

void TWebEngineBrowser::GoBack()
{
    m_view->back();
}

void TWebEngineBrowser::GoForward()
{
    m_view->forward();
}

void TWebEngineBrowser::Stop()
{
    m_view->stop();
    if (m_loading)
        finish();
}

void TWebEngineBrowser::Refresh()
{
    m_view->reload();
}

QUrl TWebEngineBrowser::LocationURL() const
{
    return m_view->url();
}

void TWebEngineBrowser::finish()
{
    m_loading = false;
    emit DownloadComplete();
}
