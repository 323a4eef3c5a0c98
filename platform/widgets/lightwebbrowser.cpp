#include "lightwebbrowser.h"

#include "dialogs.h"
#include "outsidefile.h"
#include "text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {
// The schemes the user's own browser gets; anything else (scripts, data) is
// dropped.
bool IsWebLink(const QUrl& url)
{
    static const QStringList schemes { "http", "https", "ftp", "mailto" };
    return schemes.contains(url.scheme().toLower());
}

} // namespace

QImage RefusedPicture()
{
    // A small framed grey square, as browsers mark a picture they cannot show.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0xc0, 0xc0, 0xc0));
    for (int i = 0; i < 16; ++i) {
        picture.setPixel(i, 0, qRgb(0x80, 0x80, 0x80));
        picture.setPixel(i, 15, qRgb(0x80, 0x80, 0x80));
        picture.setPixel(0, i, qRgb(0x80, 0x80, 0x80));
        picture.setPixel(15, i, qRgb(0x80, 0x80, 0x80));
    }
    return picture;
}

namespace {
bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsNameChar(QChar c)
{
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

// True when html has `word` (lower-case ASCII) at `at`, in any case.
bool WordAt(const QString& html, qsizetype at, QLatin1String word)
{
    if (at + word.size() > html.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (html[at + i].toLower() != QLatin1Char(word[i]))
            return false;
    return true;
}

qsizetype SkipPast(const QString& html, qsizetype from, QLatin1String end)
{
    const qsizetype at = html.indexOf(end, from, Qt::CaseInsensitive);
    return at < 0 ? html.size() : at + end.size();
}

// The end of a start tag: its ">" outside quoted values.
qsizetype EndOfTag(const QString& html, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return html.size();
}

// Where the tables close for certain: plain "</table>" tags outside
// comments, quoted values and raw text (style, script, title, textarea).
std::vector<qsizetype> CertainTableCloses(const QString& html)
{
    std::vector<qsizetype> closes;
    static const QLatin1String rawText[] { QLatin1String("style"), QLatin1String("script"), QLatin1String("title"),
        QLatin1String("textarea"), QLatin1String("xmp") };
    qsizetype i = 0;
    while (i < html.size()) {
        if (html[i] != u'<') {
            ++i;
        } else if (WordAt(html, i, QLatin1String("<!--"))) {
            i = SkipPast(html, i + 4, QLatin1String("-->"));
        } else if (i + 1 < html.size() && (html[i + 1] == u'!' || html[i + 1] == u'?')) {
            i = SkipPast(html, i + 2, QLatin1String(">"));
        } else if (i + 1 < html.size() && html[i + 1] == u'/') {
            qsizetype after = i + 2;
            if (WordAt(html, after, QLatin1String("table"))) {
                after += 5;
                while (after < html.size() && html[after].isSpace())
                    ++after;
                if (after < html.size() && html[after] == u'>')
                    closes.push_back(i);
            }
            i = SkipPast(html, i + 2, QLatin1String(">"));
        } else if (i + 1 < html.size() && IsAsciiLetter(html[i + 1])) {
            qsizetype nameEnd = i + 1;
            while (nameEnd < html.size() && IsNameChar(html[nameEnd]))
                ++nameEnd;
            const QString name = html.mid(i + 1, nameEnd - i - 1).toLower();
            i = EndOfTag(html, nameEnd);
            for (const QLatin1String raw : rawText)
                if (name == raw) {
                    const QString end = QStringLiteral("</") + name;
                    const qsizetype at = html.indexOf(end, i, Qt::CaseInsensitive);
                    i = at < 0 ? html.size() : at; // the end tag itself is read next
                    break;
                }
        } else {
            ++i;
        }
    }
    return closes;
}

// A message in place of a page that is not shown.
QString NotShownPage(const QString& place, const QString& reason)
{
    QString html = QStringLiteral("<h3>The page cannot be displayed</h3><p>%1</p>").arg(place.toHtmlEscaped());
    if (!reason.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(reason.toHtmlEscaped());
    return html;
}
} // namespace

QString LightPageProblem(const QString& html)
{
    // Every opening tag counts, wherever it stands.
    std::vector<qsizetype> opens;
    qint64 tags = 0;
    for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', i + 1)) {
        if (i + 1 >= html.size() || !IsAsciiLetter(html[i + 1]))
            continue;
        ++tags;
        if (WordAt(html, i + 1, QLatin1String("table")) && (i + 6 >= html.size() || !IsNameChar(html[i + 6])))
            opens.push_back(i);
    }
    if (tags > TLightPageLimits::MaxTags)
        return QStringLiteral("It holds more than %1 tags.").arg(TLightPageLimits::MaxTags);
    const std::vector<qsizetype> closes = CertainTableCloses(html);
    int depth = 0;
    qint64 work = 0;
    auto close = closes.begin();
    for (const qsizetype open : opens) {
        for (; close != closes.end() && *close < open; ++close)
            depth = std::max(depth - 1, 0);
        ++depth;
        if (depth > TLightPageLimits::MaxTableNesting)
            return QStringLiteral("Its tables are nested more than %1 deep.").arg(TLightPageLimits::MaxTableNesting);
        work += qint64(1) << depth;
        if (work > TLightPageLimits::MaxTableWork)
            return QStringLiteral("It holds too many nested tables.");
    }
    return {};
}

namespace {
// Pages are read from local files only, inside the root folder when there is
// one. A page without a declared charset may come from Windows: it is read
// as UTF-8 when valid, else as 1252.
class LocalPageView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QString Root;

    // Why the file cannot be shown, or empty.
    QString FileProblem(const QString& path, qint64 maxBytes) const
    {
        return InShowWords(OutsideFileProblem(path, maxBytes, Root));
    }

    static QString InShowWords(const QString& problem)
    {
        return problem == QStringLiteral("It lies outside its folder.")
            ? QStringLiteral("It lies outside the folder of the show.")
            : problem;
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (!name.isLocalFile())
            return type == QTextDocument::ImageResource ? QVariant(RefusedPicture()) : QVariant(QByteArray());
        const QString path = name.toLocalFile();
        const qint64 maxBytes
            = type == QTextDocument::ImageResource ? TLightPageLimits::MaxPictureBytes : TLightPageLimits::MaxPageBytes;
        const TOutsideFile file = ReadOutsideFile(path, maxBytes, TOversize::Refuse, Root);
        QString problem = InShowWords(file.Problem);
        const QByteArray& bytes = file.Bytes;
        if (type == QTextDocument::HtmlResource) {
            if (!file.Ok)
                return NotShownPage(path, problem);
            QString html;
            QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
            if (declared.isValid() && QByteArray(declared.name()) != "UTF-8")
                html = declared.decode(bytes);
            else
                html = DecodeText(bytes);
            problem = LightPageProblem(html);
            if (!problem.isEmpty())
                return NotShownPage(path, problem);
            m_picturePixels = 0;
            return html;
        }
        // A refusal is an empty value, never no value: for no value the
        // document reads the file itself, whatever it is.
        if (type != QTextDocument::ImageResource)
            return file.Ok ? bytes : QByteArray();
        // A picture that is refused or cannot be decoded is a placeholder,
        // never a null image: for a null image the text engine loads the
        // file by its name itself, pipe or private file alike.
        if (!file.Ok)
            return RefusedPicture();
        // Decoded here, so a small file cannot claim a huge picture.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        const qint64 pixels = qint64(std::max(size.width(), 0)) * std::max(size.height(), 0);
        if (size.isEmpty() || pixels > TLightPageLimits::MaxPicturePixels
            || m_picturePixels + pixels > TLightPageLimits::MaxPagePicturePixels)
            return RefusedPicture();
        m_picturePixels += pixels;
        const QImage picture = reader.read();
        return picture.isNull() ? RefusedPicture() : picture;
    }

private:
    qint64 m_picturePixels = 0;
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

void TLightWebBrowser::SetRootFolder(const QString& folder)
{
    static_cast<LocalPageView*>(m_view)->Root = folder;
}

QString TLightWebBrowser::RootFolder() const
{
    return static_cast<LocalPageView*>(m_view)->Root;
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
        case Pending::Load: {
            const QString problem = m_target.isLocalFile() ? static_cast<LocalPageView*>(m_view)->FileProblem(
                                        m_target.toLocalFile(), TLightPageLimits::MaxPageBytes)
                                                           : QStringLiteral("It is not a local file.");
            if (problem.isEmpty())
                m_view->setSource(m_target);
            else
                showMissingPage(m_target, problem);
            break;
        }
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
        emit NavigateComplete(LocationURL());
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

void TLightWebBrowser::showMissingPage(const QUrl& url, const QString& reason)
{
    m_view->setHtml(NotShownPage(url.isLocalFile() ? url.toLocalFile() : url.toString(), reason));
}
