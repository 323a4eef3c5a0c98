#include "webpages.h"

#include "text.h"

#include <QUrl>
#include <algorithm>

QString HtmlColour(quint32 colour)
{
    // BBGGRR, at least six digits; the pairs are taken from the front.
    const QString bgr = QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper();
    return bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.mid(0, 2);
}

int ColumnsFor(int tableWidth, int thumbnailWidth, int cellSpacing, int cellPadding)
{
    const qint64 cell = qint64(thumbnailWidth) + cellSpacing + cellPadding;
    if (cell <= 0)
        return 1;
    return int(std::max<qint64>(1, qint64(tableWidth) / cell));
}

QString IndexPageName(const QString& htmlName)
{
    QString name = htmlName.toLower();
    const QString ext = ExtractFileExt(name);
    if (ext != QLatin1String(".html") && ext != QLatin1String(".htm"))
        name += QLatin1String(".html");
    return name;
}

QString ProjectNameFor(const QString& htmlName)
{
    const QString index = IndexPageName(htmlName);
    return index.left(index.size() - ExtractFileExt(index).size());
}

QString HtmlNameProblem(const QString& htmlName)
{
    if (htmlName.isEmpty())
        return QStringLiteral("You MUST supply a name for your HTML file");
    const bool control = std::any_of(htmlName.begin(), htmlName.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control || htmlName.contains(u'/') || htmlName.contains(u'\\') || htmlName.contains(QLatin1String("..")))
        return QStringLiteral("The name of your HTML file may not hold \"/\", \"\\\", \"..\" or control characters");
    return {};
}

QString PicturePageName(const QString& pictureFileName)
{
    const QString ext = ExtractFileExt(pictureFileName);
    return pictureFileName.left(pictureFileName.size() - ext.size()) + QLatin1String(".html");
}

QString HtmlEscape(const QString& text)
{
    return text.toHtmlEscaped();
}

QString LinkName(const QString& fileName)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

namespace {
// A face name as CSS text: characters that would end the rule or the style
// element are left out.
QString CssFontName(const QString& name)
{
    QString result;
    for (QChar c : name)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            result += c;
    return result;
}

void AppendFontLines(QStringList& lines, const TPageFont& font)
{
    lines << QStringLiteral("    font: %1pt %2;").arg(font.size).arg(CssFontName(font.name));
    if (font.italic)
        lines << QStringLiteral("    font-style : Italic ;");
    if (font.bold)
        lines << QStringLiteral("    font-weight : Bold ;");
    lines << QStringLiteral("    color : #%1;").arg(HtmlColour(font.colour));
}

void AppendPageStart(QStringList& lines, const TPageStyle& style)
{
    lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
          << QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
          << QStringLiteral("<TITLE>") << QStringLiteral("</TITLE>") << QStringLiteral("</HEAD>")
          << QStringLiteral("<BODY BGColor=#%1>").arg(HtmlColour(style.pageColour)) << QStringLiteral("<Center>")
          << QStringLiteral("<TABLE border=\"1\" cellspacing=\"%1\" cellpadding= \"%2\" width=\"%3\">")
                 .arg(style.cellSpacing)
                 .arg(style.cellPadding)
                 .arg(style.tableWidth);
}

QString WideCell(const TPageStyle& style, quint32 colour)
{
    return QStringLiteral("<TD Align=\"center\" Valign=\"center\" width=\" %1\" colspan=%2 BGColor=#%3>")
        .arg(style.tableWidth)
        .arg(style.columns)
        .arg(HtmlColour(colour));
}
} // namespace

QStringList IndexHead(const TPageStyle& style)
{
    QStringList lines;
    lines << QStringLiteral("<STYLE>") << QStringLiteral("H1") << QStringLiteral("{");
    AppendFontLines(lines, style.headingFont);
    lines << QStringLiteral("}") << QStringLiteral("P") << QStringLiteral("{");
    AppendFontLines(lines, style.thumbnailFont);
    lines << QStringLiteral("}") << QStringLiteral("</STYLE>");
    AppendPageStart(lines, style);
    lines << QStringLiteral("<tr>") << WideCell(style, style.headingColour)
          << QStringLiteral("<h1>%1</h1>").arg(HtmlEscape(style.heading)) << QStringLiteral("</tr>");
    return lines;
}

QStringList ThumbnailCell(const TPageStyle& style, int column, const QString& pictureFileName,
    const QString& thumbnailFileName, const QString& pageName)
{
    const int columns = std::max(1, style.columns);
    const QString page = QLatin1String(PicturesFolderName) + u'/'
        + LinkName(pageName.isEmpty() ? PicturePageName(pictureFileName) : pageName);
    QStringList lines;
    lines << QString();
    if (column == 0)
        lines << QStringLiteral("<tr>");
    lines << QStringLiteral("<TD Align=\"center\" VAlign=\"center\" width=\"%1\" colspan= 1 BGColor=#%2>")
                 .arg(style.tableWidth / columns)
                 .arg(HtmlColour(style.frameColour))
          << QStringLiteral("<P>")
          << QStringLiteral("<A href=\"%1\"><Img src=\"%2\" ALT=\"Click to enlarge\">")
                 .arg(page, LinkName(thumbnailFileName))
          << QStringLiteral("<A href=\"%1\">%2</a>").arg(page, HtmlEscape(pictureFileName)) << QStringLiteral("</P>")
          << QStringLiteral("</TD>");
    return lines;
}

QStringList IndexTail()
{
    return { QStringLiteral("</TABLE>"), QStringLiteral("</BODY>"), QStringLiteral("</HTML>") };
}

QStringList PicturePage(const TPageStyle& style, const QString& pictureFileName, const QString& indexPageName,
    const QString& shownFile, const QString& originalFile)
{
    QStringList lines;
    lines << QStringLiteral("<STYLE>") << QStringLiteral("H1") << QStringLiteral("{");
    AppendFontLines(lines, style.headingFont);
    lines << QStringLiteral("}") << QStringLiteral("</STYLE>");
    AppendPageStart(lines, style);
    lines << QStringLiteral("<tr>") << WideCell(style, style.headingColour)
          << QStringLiteral("<h1>%1</h1>").arg(HtmlEscape(pictureFileName)) << QStringLiteral("</tr>")
          << QStringLiteral("<tr>") << WideCell(style, style.frameColour)
          << QStringLiteral("<A href=\"../%1\"><Img src=\"%2\" ALT=\"Click to return to thumbnail page\">")
                 .arg(LinkName(indexPageName), LinkName(shownFile.isEmpty() ? pictureFileName : shownFile))
          << QStringLiteral("</td>") << QStringLiteral("</tr>");
    if (!originalFile.isEmpty()) {
        lines << QStringLiteral("<tr>") << WideCell(style, style.frameColour)
              << QStringLiteral("<A href=\"%1\" download>Download the original picture (%2)</a>")
                     .arg(LinkName(originalFile), HtmlEscape(pictureFileName))
              << QStringLiteral("</td>") << QStringLiteral("</tr>");
    }
    lines << IndexTail();
    return lines;
}

QStringList IndexPage(const TPageStyle& style, const QStringList& pictureFileNames,
    const QStringList& thumbnailFileNames, const QStringList& pageNames)
{
    QStringList lines = IndexHead(style);
    const int columns = std::max(1, style.columns);
    for (qsizetype i = 0; i < pictureFileNames.size(); ++i)
        lines << ThumbnailCell(
            style, int(i % columns), pictureFileNames[i], thumbnailFileNames.value(i), pageNames.value(i));
    lines << IndexTail();
    return lines;
}
