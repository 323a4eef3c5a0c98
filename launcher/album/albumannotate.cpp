// Annotations: a small panel over a picture's cell that edits the text file
// beside the picture, in the one font chosen for every annotation.
#include "albumwindow.h"

#include "annotations.h"
#include "choicedialogs.h"
#include "dialogs.h"
#include "shelldialogs.h"

#include <QAction>
#include <QIcon>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

// Fills PanAnnotate with a tool bar over a text editor; the panel itself must already exist. The
// buttons come from the table below: each action is connected to its handler, and each tool button
// gets the table's name. The editor starts in 13-pixel Arial until Annotate1Click reads the stored
// font.
void TAlbumWindow::CreateAnnotationPanel()
{
    PanAnnotate->setFrameShape(QFrame::Panel);
    // Opaque: the cell's picture and labels must not show through.
    PanAnnotate->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(PanAnnotate);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolBar2 = new QToolBar(PanAnnotate);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setAutoFillBackground(true);
    static const struct {
        const char* name;
        const char* hint;
        const char* icon;
        void (TAlbumWindow::*handler)();
    } buttons[] = {
        { "ToolOpen", "Open file", "document-open", &TAlbumWindow::ToolOpenClick },
        { "ToolSaveAnnotation", "Save and exit", "document-save", &TAlbumWindow::ToolSaveAnnotationClick },
        { "ToolFont", "Change font", "preferences-desktop-font", &TAlbumWindow::ToolFontClick },
        { "ToolCloseAnnotation", "Close", "window-close", &TAlbumWindow::ToolCloseAnnotationClick },
    };
    for (const auto& b : buttons) {
        QAction* action = ToolBar2->addAction(QIcon::fromTheme(QLatin1String(b.icon)), QString::fromUtf8(b.hint));
        action->setToolTip(QString::fromUtf8(b.hint));
        if (QWidget* button = ToolBar2->widgetForAction(action))
            button->setObjectName(QLatin1String(b.name));
        connect(action, &QAction::triggered, this, b.handler);
    }
    column->addWidget(ToolBar2);
    MemAnnotate = new QPlainTextEdit(PanAnnotate);
    MemAnnotate->setObjectName(QStringLiteral("MemAnnotate"));
    // No wrapping, so lines stay as they are in the file, with both scroll bars always shown.
    MemAnnotate->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemAnnotate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemAnnotate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    MemAnnotate->setFont(font);
    column->addWidget(MemAnnotate, 1);
}

void TAlbumWindow::Annotate1Click()
{
    // The panel needs the cell the context menu was opened on and a current picture; without
    // either, nothing is shown.
    if (!MenuCellPanel || CurrentPicName.isEmpty())
        return;
    // The panel covers exactly the cell it annotates.
    PanAnnotate->setGeometry(MenuCellPanel->geometry());
    MemAnnotate->clear();
    // The font is read again each time, so a font kept while annotating another cell shows here
    // too.
    ReadAnnotationFont();
    const QString picture = PicturePath(CurrentPicName);
    // Remembered for ToolSaveAnnotationClick, which writes here whatever the editor holds at that
    // time.
    AnnotationPath = AnnotationPathFor(picture);
    QStringList lines;
    QString error;
    if (!ReadAnnotationLines(picture, lines, &error))
        MessageBox(error, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
    MemAnnotate->setPlainText(lines.join(QLatin1Char('\n')));
    PanAnnotate->show();
    PanAnnotate->raise();
    MemAnnotate->setFocus();
}

void TAlbumWindow::ReadAnnotationFont()
{
    // The global function is named with :: so this member does not call itself.
    const TAnnotationFont font = ::ReadAnnotationFont();
    MemAnnotate->setFont(font.ToFont());
    QPalette palette = MemAnnotate->palette();
    palette.setColor(QPalette::Text, font.TextColor());
    MemAnnotate->setPalette(palette);
}

void TAlbumWindow::ToolFontClick()
{
    // The dialog opens on the editor's present font and text colour.
    FontDialog1->Font = MemAnnotate->font();
    FontDialog1->FontColor = MemAnnotate->palette().color(QPalette::Text);
    if (!FontDialog1->Execute())
        return;
    const TAnnotationFont font = TAnnotationFont::From(FontDialog1->Font, FontDialog1->FontColor);
    QString error;
    if (!WriteAnnotationFont(font, &error))
        MessageBox(QStringLiteral("The font could not be kept. %1").arg(error), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
    // The font is read back from storage, so after a failed write the editor keeps the font last
    // stored.
    ReadAnnotationFont();
}

void TAlbumWindow::ToolOpenClick()
{
    OpenDialog1->Filter = QStringLiteral("Text files (*.txt)|*.txt|Any file (*.*)|*.*");
    OpenDialog1->DefaultExt = QStringLiteral("txt");
    OpenDialog1->InitialDir = PhotoSource;
    if (!OpenDialog1->Execute())
        return;
    QStringList lines;
    QString error;
    // A failed read leaves the editor's text as it was.
    if (!ReadTextForAnnotation(OpenDialog1->FileName, lines, &error)) {
        MessageBox(error, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
        return;
    }
    // Only the text changes: AnnotationPath stays the picture's, so saving writes the opened text
    // beside the picture.
    MemAnnotate->setPlainText(lines.join(QLatin1Char('\n')));
}

void TAlbumWindow::ToolSaveAnnotationClick()
{
    const QString text = MemAnnotate->toPlainText();
    // Empty text gives no lines, rather than the one empty line that split would give.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    QString error;
    // On failure the panel stays open, so the text is not lost.
    if (!WriteAnnotationFile(AnnotationPath, lines, &error)) {
        MessageBox(QStringLiteral("The annotation could not be saved. %1").arg(error), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
        return;
    }
    PanAnnotate->hide();
}

void TAlbumWindow::ToolCloseAnnotationClick()
{
    // Hiding the panel drops unsaved edits; the next Annotate1Click reloads the text from the
    // file.
    PanAnnotate->hide();
}
