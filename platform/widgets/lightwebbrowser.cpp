#include "lightwebbrowser.h"

#include "dialogs.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The schemes the user's own browser gets; anything else (scripts, data) is
// dropped.
bool IsWebLink(const QUrl& url)
{
    static const QStringList schemes { "http", "https", "ftp", "mailto" };
    return schemes.contains(url.scheme().toLower());
}

bool IsShowableFile(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
}

// Pages are read from local files only. A page without a declared charset
// may come from Windows: it is read as UTF-8 when valid, else as 1252.
class LocalPageView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (!name.isLocalFile())
            return {};
        QFile file(name.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (type != QTextDocument::HtmlResource)
            return bytes;
        QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
        if (declared.isValid() && QByteArray(declared.name()) != "UTF-8")
            return QString(declared.decode(bytes));
        return DecodeText(bytes);
    }
};
} // namespace

TLightWebBrowser::TLightWebBrowser(QWidget* parent)
    : TCppWebBrowser(parent)
    , m_view(new LocalPageView(this))
{
    m_view->setObjectName("PageView");
    m_view->setOpenLinks(false);
    m_view->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QTextBrowser::anchorClicked, this, &TLightWebBrowser::linkClicked);
}

void TLightWebBrowser::Navigate(const QString& address)
{
    const QUrl url = AddressToUrl(address);
    if (url.isEmpty())
        return;
    go(url);
}

void TLightWebBrowser::go(const QUrl& url)
{
    if (url.isLocalFile()) {
        m_target = url;
        begin(Pending::Load);
    } else if (IsWebLink(url)) {
        OpenWithDesktop(url);
    }
}

void TLightWebBrowser::GoBack()
{
    if (m_view->isBackwardAvailable())
        begin(Pending::Back);
}

void TLightWebBrowser::GoForward()
{
    if (m_view->isForwardAvailable())
        begin(Pending::Forward);
}

void TLightWebBrowser::Refresh()
{
    if (!m_view->source().isEmpty())
        begin(Pending::Reload);
}

void TLightWebBrowser::Stop()
{
    if (Busy())
        finish();
}

QUrl TLightWebBrowser::LocationURL() const
{
    return m_pending == Pending::Load ? m_target : m_view->source();
}

void TLightWebBrowser::begin(Pending what)
{
    if (Busy())
        finish();
    m_pending = what;
    const quint64 load = ++m_loadCount;
    emit DownloadBegin();
    QTimer::singleShot(0, this, [this, load] {
        // A later navigation or Stop has taken this one's place.
        if (load != m_loadCount || !Busy())
            return;
        switch (m_pending) {
        case Pending::Load:
            if (IsShowableFile(m_target))
                m_view->setSource(m_target);
            else
                showMissingPage(m_target);
            break;
        case Pending::Back:
            m_view->backward();
            break;
        case Pending::Forward:
            m_view->forward();
            break;
        case Pending::Reload:
            m_view->reload();
            break;
        case Pending::None:
            break;
        }
        emit ProgressChange(100, 100);
        finish();
    });
}

void TLightWebBrowser::finish()
{
    m_pending = Pending::None;
    ++m_loadCount;
    emit DownloadComplete();
}

void TLightWebBrowser::linkClicked(const QUrl& link)
{
    const QUrl current = m_view->source();
    const QUrl target = current.resolved(link);
    if (link.toString().startsWith(u'#') || (target.matches(current, QUrl::RemoveFragment) && target.hasFragment())) {
        m_view->scrollToAnchor(target.fragment());
        return;
    }
    go(target);
}

void TLightWebBrowser::showMissingPage(const QUrl& url)
{
    const QString place = url.isLocalFile() ? url.toLocalFile() : url.toString();
    m_view->setHtml(QStringLiteral("<h3>The page cannot be displayed</h3><p>%1</p>").arg(place.toHtmlEscaped()));
}
