#include "webenginebrowser.h"

#include "dialogs.h"
#include "shelldialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMetaMethod>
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
using ViewConfiner = void (*)(QWidget*, const QString&);
using ViewStarter = void (*)(QWidget*);

// What the module gives: a view maker, the start of a view's page and the
// confinement of a view.
struct EngineModule {
    ViewMaker make = nullptr;
    ViewStarter start = nullptr;
    ViewConfiner confine = nullptr;
};

bool s_firstViewMade = false;

QString ModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libmorvellwebengine.so");
}

void TurnSandboxOffForRoot()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

const EngineModule& LoadedModule()
{
    static const EngineModule loaded = []() -> EngineModule {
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
        return { reinterpret_cast<ViewMaker>(module.resolve("MorvellMakeWebEngineView")),
            reinterpret_cast<ViewStarter>(module.resolve("MorvellStartWebEngineView")),
            reinterpret_cast<ViewConfiner>(module.resolve("MorvellConfineWebEngineView")) };
    }();
    return loaded;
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
    return LoadedModule().make && LoadedModule().start && LoadedModule().confine;
}

bool WebEngineStarted()
{
    return s_firstViewMade;
}

TCppWebBrowser* TWebEngineBrowser::Make(QWidget* parent)
{
    if (!StartWebEngine())
        return nullptr;
    auto* browser = new TWebEngineBrowser(LoadedModule().make(nullptr), parent);
    s_firstViewMade = true;
    return browser;
}

TCppWebBrowser* TWebEngineBrowser::MakeConfined(QWidget* parent, const QString& folder)
{
    auto* browser = static_cast<TWebEngineBrowser*>(Make(parent));
    if (browser)
        LoadedModule().confine(browser->m_view, folder);
    return browser;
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
    connect(m_view, SIGNAL(urlChanged(QUrl)), this, SIGNAL(NavigateComplete(QUrl)));
}

bool TWebEngineBrowser::event(QEvent* event)
{
    // Put into its form (before the form is shown), the view readies the
    // form for the engine's render widget: see MorvellStartWebEngineView.
    if (event->type() == QEvent::ParentChange && parentWidget() && !m_started) {
        m_started = true;
        LoadedModule().start(m_view);
    }
    return TCppWebBrowser::event(event);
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

void TWebEngineBrowser::DownloadRequested(QObject* request)
{
    const QString suggested = request->property("suggestedFileName").toString();
    const QString extension = QFileInfo(suggested).suffix();
    TPTSaveDlg dialog(this);
    dialog.Title = QStringLiteral("Save as");
    dialog.FileName = suggested;
    dialog.Filter = extension.isEmpty()
        ? QStringLiteral("All files|*")
        : QStringLiteral("%1 files|*.%2|All files|*").arg(extension.toUpper(), extension);
    if (!dialog.Execute()) {
        QMetaObject::invokeMethod(request, "cancel");
        return;
    }
    const QFileInfo target(dialog.FileName);
    request->setProperty("downloadDirectory", target.absolutePath());
    request->setProperty("downloadFileName", target.fileName());
    const QMetaObject* type = request->metaObject();
    connect(request, type->method(type->indexOfSignal("isFinishedChanged()")), this,
        metaObject()->method(metaObject()->indexOfSlot("onDownloadFinished()")));
    QMetaObject::invokeMethod(request, "accept");
}

void TWebEngineBrowser::onDownloadFinished()
{
    QObject* request = sender();
    // QWebEngineDownloadRequest::DownloadInterrupted
    constexpr int interrupted = 4;
    if (!request || request->property("state").toInt() != interrupted)
        return;
    const QString path = request->property("downloadDirectory").toString() + u'/'
        + request->property("downloadFileName").toString();
    MessageBox(QStringLiteral("\"%1\" could not be saved.\n%2")
                   .arg(path, request->property("interruptReasonString").toString()),
        QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
}
