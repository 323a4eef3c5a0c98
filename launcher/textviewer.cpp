#include "textviewer.h"

#include "application.h"
#include "icontheme.h"
#include "paths.h"
#include "rtfreader.h"
#include "viewerfile.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenuBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Latin text laid out without the font's shaping rules (kerning pairs,
// ligatures): each run of a format is shaped on its own, and shaping a
// text that changes format at every word took more than half its layout.
// Scripts that need shaping are shaped as before.
QFont LatinUnshaped(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}
} // namespace

TFormView::TFormView(QWidget* parent)
    : QDialog(parent)
    , Folder(ProgramFolder())
{
    setObjectName(QStringLiteral("FormView"));
    setWindowTitle(QStringLiteral("Stop press"));
    resize(750, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Close1 = MainMenu1->addAction(QStringLiteral("&Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Close1, &QAction::triggered, this, &TFormView::ToolCloseClick);
    layout->setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolClose = new QToolButton(ToolBar1);
    ToolClose->setObjectName(QStringLiteral("ToolClose"));
    ToolClose->setAutoRaise(true);
    ToolClose->setToolTip(QStringLiteral("Close"));
    ToolClose->setIcon(ThemeIcon(QStringLiteral("window-close"), this, QStyle::SP_DialogCloseButton));
    connect(ToolClose, &QToolButton::clicked, this, &TFormView::ToolCloseClick);
    ToolBar1->addWidget(ToolClose);
    layout->addWidget(ToolBar1);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Colour 6842612: red 244, green 104, blue 104.
    QPalette colours = RichEdit1->palette();
    colours.setColor(QPalette::Base, QColor(244, 104, 104));
    RichEdit1->setPalette(colours);
    layout->addWidget(RichEdit1, 1);
}

void TFormView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once: every return to the window would read the file (and tell a
    // missing one) again.
    if (!m_loaded) {
        m_loaded = true;
        LoadViewFile();
    }
}

void TFormView::Refuse(const QString& text)
{
    RichEdit1->clear();
    // Told once the window is on screen; it stays open and empty.
    QMetaObject::invokeMethod(
        this, [text] { TApplication::ShowException(text); }, Qt::QueuedConnection);
}

void TFormView::LoadViewFile()
{
    const ViewerFile file = ReadViewerFile(Folder, ViewFile);
    if (!file.Loaded) {
        Refuse(file.ErrorText);
        return;
    }
    // Built apart and shown once: written into the shown editor's document,
    // every paragraph added would lay the document out again.
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    if (file.Rich) {
        document->setDefaultFont(LatinUnshaped(RichEdit1->document()->defaultFont()));
        RtfCut cut = RtfCut::None;
        ReadRtfDocument(file.Bytes, *document, nullptr, { MaxViewerParagraphs, MaxViewerFormatRuns }, &cut);
        if (cut != RtfCut::None) {
            Refuse(cut == RtfCut::Paragraphs ? TooManyParagraphsText(file.Path) : TooManyFormatRunsText(file.Path));
            return;
        }
    } else {
        // Plain text is laid out in columns by its spaces.
        document->setDefaultFont(LatinUnshaped(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
        document->setPlainText(file.Plain);
    }
    // Not laid out until the editor gives it its width: a document without
    // a page size is laid out unwrapped as the editor takes it, and again
    // at the editor's width (for 8 MB of rich text, 0.3 s more).
    document->setPageSize(QSizeF(0, 0));
    document->setParent(RichEdit1);
    RichEdit1->setDocument(document.release()); // the old document, the editor's child, goes
    RichEdit1->moveCursor(QTextCursor::Start);
}
