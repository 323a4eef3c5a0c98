#include "webenginebrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <unistd.h>

// Qt's own setter of the context that every GL context shares with (QtGui
// exports it; the engine reads it back when it starts). Setting
// Qt::AA_ShareOpenGLContexts instead would make that context, and load the
// graphics stack, at every start of the program.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
using ViewMaker = QWidget* (*)(QWidget*);

QString ModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libmorvellwebengine.so");
}

void TurnSandboxOffForRoot()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

ViewMaker LoadedMaker()
{
    static const ViewMaker maker = []() -> ViewMaker {
        if (!QOpenGLContext::globalShareContext()) {
            // Set even when no GL can be had (no display): the engine then
            // draws in software, as it does when Qt makes this context.
            auto* shared = new QOpenGLContext(qApp);
            shared->create();
            qt_gl_set_global_share_context(shared);
        }
        QLibrary module(ModulePath());
        // The engine cannot be unloaded once started: keep it to the end.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        return reinterpret_cast<ViewMaker>(module.resolve("MorvellMakeWebEngineView"));
    }();
    return maker;
}
} // namespace

void PrepareWebEngine()
{
    TurnSandboxOffForRoot();
}

bool WebEngineAvailable()
{
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty())
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess";
    const QFileInfo info(helper);
    return info.isFile() && info.isExecutable() && QFileInfo(ModulePath()).isFile();
}

bool StartWebEngine()
{
    if (!WebEngineAvailable())
        return false;
    TurnSandboxOffForRoot();
    return LoadedMaker() != nullptr;
}

TCppWebBrowser* TWebEngineBrowser::Make(QWidget* parent)
{
    if (!StartWebEngine())
        return nullptr;
    return new TWebEngineBrowser(LoadedMaker()(nullptr), parent);
}

// The view is driven through its meta-object (properties, slots, signals by
// name), so no engine header is needed outside the module.
TWebEngineBrowser::TWebEngineBrowser(QWidget* view, QWidget* parent)
    : TCppWebBrowser(parent)
    , m_view(view)
{
    m_view->setParent(this);
    m_view->setObjectName("WebView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, SIGNAL(loadStarted()), this, SLOT(onLoadStarted()));
    connect(m_view, SIGNAL(loadProgress(int)), this, SLOT(onLoadProgress(int)));
    connect(m_view, SIGNAL(loadFinished(bool)), this, SLOT(onLoadFinished()));
}

void TWebEngineBrowser::onLoadStarted()
{
    if (m_loading)
        finish();
    m_loading = true;
    emit DownloadBegin();
}

void TWebEngineBrowser::onLoadProgress(int percent)
{
    if (m_loading)
        emit ProgressChange(percent, 100);
}

void TWebEngineBrowser::onLoadFinished()
{
    if (m_loading)
        finish();
}

void TWebEngineBrowser::Navigate(const QString& address)
{
    const QUrl url = AddressToUrl(address);
    if (!url.isEmpty())
        m_view->setProperty("url", url);
}

void TWebEngineBrowser::GoBack()
{
    QMetaObject::invokeMethod(m_view, "back");
}

void TWebEngineBrowser::GoForward()
{
    QMetaObject::invokeMethod(m_view, "forward");
}

void TWebEngineBrowser::Stop()
{
    QMetaObject::invokeMethod(m_view, "stop");
    if (m_loading)
        finish();
}

void TWebEngineBrowser::Refresh()
{
    QMetaObject::invokeMethod(m_view, "reload");
}

QUrl TWebEngineBrowser::LocationURL() const
{
    return m_view->property("url").toUrl();
}

void TWebEngineBrowser::finish()
{
    m_loading = false;
    emit DownloadComplete();
}
