#pragma once
// The web album's pages: an index page with a heading row and a table of
// thumbnails, and one page per picture. Every text put into a page is
// HTML-escaped and every file name in a link is percent-encoded; pages are
// UTF-8 and say so.
#include <QString>
#include <QStringList>

// A font of the pages: size in points, face, colour (0x00BBGGRR), styles.
struct TPageFont {
    int size = 15;
    QString name = QStringLiteral("Arial");
    quint32 colour = 0;
    bool italic = false;
    bool bold = false;
};

// The look of one build, taken from the options dialog.
struct TPageStyle {
    int tableWidth = 585;
    QString heading;
    int cellSpacing = 10;
    int cellPadding = 10;
    int columns = 1;
    quint32 pageColour = 0xFFFFFF;
    quint32 frameColour = 0xFFFFFF;
    quint32 headingColour = 0xFFFFFF;
    TPageFont headingFont;
    TPageFont thumbnailFont;
};

// The six hex digits (RRGGBB, upper case) of a colour 0x00BBGGRR.
QString HtmlColour(quint32 colour);
// Columns of the index table: table width / (thumbnail width + spacing +
// padding), at least 1.
int ColumnsFor(int tableWidth, int thumbnailWidth, int cellSpacing = 10, int cellPadding = 10);

// The index page's file name: the HTML name in lower case, with ".html"
// added unless it ends in ".html" or ".htm".
QString IndexPageName(const QString& htmlName);
// The project's name: the index page's name less its extension, so the
// project file, the picker's proposal and the preview agree.
QString ProjectNameFor(const QString& htmlName);
// Why an HTML name cannot be used (empty text when it can): empty, or holding
// "/", "\", ".." or a control character.
QString HtmlNameProblem(const QString& htmlName);
// The page of a picture copy: its name with the extension replaced by ".html".
QString PicturePageName(const QString& pictureFileName);

QString HtmlEscape(const QString& text);
// A file name as one percent-encoded path segment of a link.
QString LinkName(const QString& fileName);

QStringList IndexHead(const TPageStyle& style);
// One cell of the index table in column k; a row opens at column 0.
// The cell links to pageName ("pictures/" before it), by default the
// picture's own page name.
QStringList ThumbnailCell(const TPageStyle& style, int column, const QString& pictureFileName,
    const QString& thumbnailFileName, const QString& pageName = QString());
QStringList IndexTail();
// The page of one picture in the pictures folder, headed by the picture's
// file name and linking back to the index page one folder up. It shows
// shownFile (by default the file of the heading's name); with originalFile
// it also links that file for download (a TIFF shown as a JPEG).
QStringList PicturePage(const TPageStyle& style, const QString& pictureFileName, const QString& indexPageName,
    const QString& shownFile = QString(), const QString& originalFile = QString());

// The whole index page for pictures with their thumbnails, in order.
QStringList IndexPage(const TPageStyle& style, const QStringList& pictureFileNames,
    const QStringList& thumbnailFileNames, const QStringList& pageNames = QStringList());

// The folder of a web album's pictures and pages, below the destination.
inline constexpr char PicturesFolderName[] = "pictures";
