#include "htmloptionsdialog.h"

#include "choicedialogs.h"
#include "dialogs.h"
#include "help.h"
#include "named.h"
#include "regstore.h"
#include "spinedit.h"
#include "webpages.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

quint32 WindowsColour(const QColor& colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

QColor FromWindowsColour(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

namespace {
QToolButton* SpeedButton(const char* name, const QString& hint, const char* icon)
{
    QToolButton* button = Named<QToolButton>(name);
    button->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QLineEdit* ExampleBox(const char* name, const QString& text)
{
    QLineEdit* box = Named<QLineEdit>(name, text);
    box->setReadOnly(true);
    box->setAutoFillBackground(true);
    return box;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

const QString HtmlKey = QStringLiteral("software\\quorbin\\morvell\\thumb\\html");
const QString HeaderKey = QStringLiteral("software\\quorbin\\morvell\\thumb\\html\\header");
const QString ThumbsKey = QStringLiteral("software\\quorbin\\morvell\\thumb\\html\\thumbs");
} // namespace

QString THtmlOptionsDialog::OptionsKey()
{
    return HtmlKey;
}

THtmlOptionsDialog::THtmlOptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ThumbForm2"));
    setWindowTitle(QStringLiteral("HTML information"));
    resize(452, 318);

    ActOk = Named<QAction>("ActOk", QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("&Save and exit"), this);
    ActOk->setToolTip(QStringLiteral("Save settiongs and close"));
    ActCancel = Named<QAction>("ActCancel", QIcon::fromTheme(QStringLiteral("process-stop")), QStringLiteral("&Cancel"), this);
    ActCancel->setToolTip(QStringLiteral("Cancel"));
    ActHelp = Named<QAction>("ActHelp", QIcon::fromTheme(QStringLiteral("help-contents")), QStringLiteral("&Help"), this);
    ActHelp->setToolTip(QStringLiteral("Help"));
    QToolBar* toolBar = Named<QToolBar>("ToolBar1");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({ ActOk, ActCancel, ActHelp });

    PageControl1 = Named<QTabWidget>("PageControl1");
    auto* general = new QWidget;
    auto* generalLayout = new QFormLayout(general);
    EdHTML = Named<QLineEdit>("EdHTML");
    generalLayout->addRow(QStringLiteral("HTML name"), EdHTML);
    PageControl1->addTab(general, QStringLiteral("General"));

    auto* header = new QWidget;
    auto* headerLayout = new QFormLayout(header);
    EdHeader = ExampleBox("EdHeader", QStringLiteral("Example"));
    SpeedHeaderFont = SpeedButton("SpeedHeaderFont", QStringLiteral("Change font"), "preferences-desktop-font");
    SpeedHeadingColor = SpeedButton("SpeedHeadingColor", QStringLiteral("Change colour"), "preferences-desktop-color");
    headerLayout->addRow(QStringLiteral("Heading font/colour"), Row({ EdHeader, SpeedHeaderFont, SpeedHeadingColor }));
    EdTitle = Named<QLineEdit>("EdTitle");
    EdTitle->setAutoFillBackground(true);
    headerLayout->addRow(QStringLiteral("Title"), EdTitle);
    PageControl1->addTab(header, QStringLiteral("Header"));

    auto* page = new QWidget;
    auto* pageLayout = new QFormLayout(page);
    EdPageColor = ExampleBox("EdPageColor", QString());
    EdPageColor->setFixedWidth(33);
    SpeedPageColour = SpeedButton("SpeedPageColour", QStringLiteral("Change colour"), "preferences-desktop-color");
    pageLayout->addRow(QStringLiteral("Colour"), Row({ EdPageColor, SpeedPageColour }));
    EdWidth = Named<TCSpinEdit>("EdWidth");
    EdWidth->SetMinValue(100);
    EdWidth->SetMaxValue(20000);
    EdWidth->SetValue(585);
    pageLayout->addRow(QStringLiteral("Width"), EdWidth);
    EdThumb = ExampleBox("EdThumb", QStringLiteral("Example"));
    SpeedThumbFont = SpeedButton("SpeedThumbFont", QStringLiteral("Change font"), "preferences-desktop-font");
    pageLayout->addRow(QStringLiteral("Font"), Row({ EdThumb, SpeedThumbFont }));
    EdFrameColor = ExampleBox("EdFrameColor", QString());
    SpeedFrameColour = SpeedButton("SpeedFrameColour", QStringLiteral("Change colour"), "preferences-desktop-color");
    pageLayout->addRow(QStringLiteral("Picture surround colour"), Row({ EdFrameColor, SpeedFrameColour }));
    PageControl1->addTab(page, QStringLiteral("Page"));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(PageControl1);

    connect(ActOk, &QAction::triggered, this, &THtmlOptionsDialog::Accept);
    connect(ActCancel, &QAction::triggered, this, &QDialog::reject);
    connect(ActHelp, &QAction::triggered, this, [] {
        ShowHelp({ QStringLiteral("morvell.chm"), QStringLiteral("htmlopt.htm") });
    });
    connect(SpeedHeaderFont, &QToolButton::clicked, this, [this] { ChooseFont(EdHeader, EdTitle); });
    connect(SpeedHeadingColor, &QToolButton::clicked, this, [this] { ChooseColour(EdHeader, EdTitle); });
    connect(SpeedThumbFont, &QToolButton::clicked, this, [this] { ChooseFont(EdThumb, nullptr); });
    connect(SpeedPageColour, &QToolButton::clicked, this, [this] { ChooseColour(EdPageColor, nullptr); });
    connect(SpeedFrameColour, &QToolButton::clicked, this, [this] { ChooseColour(EdFrameColor, nullptr); });
    // Escape, the window manager's close and Cancel all leave Cancelled true.
    connect(this, &QDialog::accepted, this, [this] { Cancelled = false; });
    connect(this, &QDialog::rejected, this, [this] { Cancelled = true; });

    ReadHtmlOptions();
}

QColor THtmlOptionsDialog::BoxColour(const QLineEdit* box)
{
    return box->palette().color(QPalette::Base);
}

void THtmlOptionsDialog::SetBoxColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

QColor THtmlOptionsDialog::TextColour(const QLineEdit* box)
{
    return box->palette().color(QPalette::Text);
}

void THtmlOptionsDialog::SetTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

TPageFont THtmlOptionsDialog::PageFontOf(const QLineEdit* box)
{
    TPageFont font;
    font.size = box->font().pointSize();
    font.name = box->font().family();
    font.colour = WindowsColour(TextColour(box));
    font.italic = box->font().italic();
    font.bold = box->font().bold();
    return font;
}

namespace {
void ReadFont(const TRegistry& registry, QLineEdit* box)
{
    QFont font = box->font();
    font.setItalic(false);
    font.setBold(false);
    font.setPointSize(std::max(1, registry.ReadInteger(QStringLiteral("Size"), 15)));
    THtmlOptionsDialog::SetTextColour(
        box, FromWindowsColour(quint32(registry.ReadInteger(QStringLiteral("Color"), 0))));
    font.setFamily(registry.ReadString(QStringLiteral("Name"), QStringLiteral("Arial")));
    if (registry.ReadBool(QStringLiteral("Italic"), false))
        font.setItalic(true);
    if (registry.ReadBool(QStringLiteral("Bold"), false))
        font.setBold(true);
    box->setFont(font);
}

void WriteFont(TRegistry& registry, const QLineEdit* box)
{
    registry.WriteInteger(QStringLiteral("Size"), box->font().pointSize());
    registry.WriteInteger(QStringLiteral("Color"), int(WindowsColour(THtmlOptionsDialog::TextColour(box))));
    registry.WriteString(QStringLiteral("Name"), box->font().family());
}

void WriteStyles(TRegistry& registry, const QLineEdit* box)
{
    registry.WriteBool(QStringLiteral("Italic"), box->font().italic());
    registry.WriteBool(QStringLiteral("Bold"), box->font().bold());
}
} // namespace

void THtmlOptionsDialog::ReadHtmlOptions()
{
    TRegistry registry(HKEY_CURRENT_USER);
    registry.OpenKey(HtmlKey, true);
    SetBoxColour(EdPageColor, FromWindowsColour(quint32(registry.ReadInteger(QStringLiteral("Page color"), 16777215))));
    SetBoxColour(EdFrameColor, FromWindowsColour(quint32(registry.ReadInteger(QStringLiteral("Frame color"), 16777215))));
    EdTitle->setText(registry.ReadString(QStringLiteral("Title"), QStringLiteral("Page Title")));
    registry.CloseKey();

    registry.OpenKey(HeaderKey, true);
    ReadFont(registry, EdHeader);
    SetBoxColour(EdHeader, FromWindowsColour(quint32(registry.ReadInteger(QStringLiteral("Header color"), 16777215))));
    registry.CloseKey();
    // The title shows the heading as the pages will.
    EdTitle->setFont(EdHeader->font());
    SetTextColour(EdTitle, TextColour(EdHeader));
    SetBoxColour(EdTitle, BoxColour(EdHeader));

    registry.OpenKey(ThumbsKey, true);
    ReadFont(registry, EdThumb);
    registry.CloseKey();
}

void THtmlOptionsDialog::WriteHtmlOptions()
{
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKey(HtmlKey, true)) {
        registry.WriteInteger(QStringLiteral("Page color"), int(WindowsColour(BoxColour(EdPageColor))));
        registry.WriteInteger(QStringLiteral("Frame color"), int(WindowsColour(BoxColour(EdFrameColor))));
        registry.WriteString(QStringLiteral("Title"), EdTitle->text());
        registry.CloseKey();
    }
    if (registry.OpenKey(HeaderKey, true)) {
        WriteFont(registry, EdHeader);
        registry.WriteInteger(QStringLiteral("Header color"), int(WindowsColour(BoxColour(EdHeader))));
        WriteStyles(registry, EdHeader);
        registry.CloseKey();
    }
    if (registry.OpenKey(ThumbsKey, true)) {
        WriteFont(registry, EdThumb);
        WriteStyles(registry, EdThumb);
        registry.CloseKey();
    }
}

void THtmlOptionsDialog::Accept()
{
    const QString problem = HtmlNameProblem(EdHTML->text());
    if (!problem.isEmpty()) {
        MessageBox(problem, QStringLiteral("Morvell!"), MB_OK | MB_ICONERROR);
        return;
    }
    Cancelled = false;
    WriteHtmlOptions();
    accept();
}

void THtmlOptionsDialog::ChooseFont(QLineEdit* box, QLineEdit* alsoBox)
{
    TFontDialog dialog;
    dialog.Font = box->font();
    dialog.FontColor = TextColour(box);
    if (!dialog.Execute())
        return;
    for (QLineEdit* target : { box, alsoBox }) {
        if (!target)
            continue;
        target->setFont(dialog.Font);
        SetTextColour(target, dialog.FontColor);
    }
}

void THtmlOptionsDialog::ChooseColour(QLineEdit* box, QLineEdit* alsoBox)
{
    TColorDialog dialog;
    dialog.Color = BoxColour(box);
    if (!dialog.Execute())
        return;
    SetBoxColour(box, dialog.Color);
    if (alsoBox)
        SetBoxColour(alsoBox, dialog.Color);
}

void THtmlOptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EdHTML->setFocus();
}
