/*
 * Builds a modal caption editor: a line edit in a large font, with O.K., Cancel and font buttons
 * on a tool bar and O.K. and Cancel again in a menu bar. Every O.K. route (menu, tool button,
 * Return) ends in accept(), and every Cancel route clears the text before reject(), so the caller
 * can read Edit1's text and font afterwards whatever the outcome. The font button copies the
 * edit's font into FontDialog1 and writes the chosen one back.
 */
#include "captiondialog.h"

#include "choicedialogs.h"
#include "named.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TCaptionDialog::TCaptionDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CardForm3"));
    setWindowTitle(QStringLiteral("Enter your caption"));
    resize(618, 272);
    auto* layout = new QVBoxLayout(this);

    auto* menu = Named<QMenuBar>("MainMenu1", this);
    QAction* ok = menu->addAction(QStringLiteral("&O.K."));
    QAction* cancel = menu->addAction(QStringLiteral("&Cancel"));
    layout->setMenuBar(menu);

    auto* bar = Named<QToolBar>("ToolBar1", this);
    ToolButton1 = Named<QToolButton>("ToolButton1", bar);
    ToolButton1->setText(QStringLiteral("O.K."));
    ToolButton1->setToolTip(QStringLiteral("O.K."));
    ToolButton1->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
    ToolButton2 = Named<QToolButton>("ToolButton2", bar);
    ToolButton2->setText(QStringLiteral("Cancel"));
    ToolButton2->setToolTip(QStringLiteral("Cancel"));
    ToolButton2->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    SpeedFont = Named<QToolButton>("SpeedFont", bar);
    SpeedFont->setText(QStringLiteral("Font"));
    SpeedFont->setToolTip(QStringLiteral("Select font"));
    SpeedFont->setIcon(QIcon::fromTheme(QStringLiteral("preferences-desktop-font")));
    for (QToolButton* button : { ToolButton1, ToolButton2, SpeedFont }) {
        button->setAutoRaise(true);
        bar->addWidget(button);
    }
    layout->addWidget(bar);

    Edit1 = Named<QLineEdit>("Edit1", this);
    QFont font(QStringLiteral("MS Sans Serif"));
    // The size is set in pixels; the card's print code turns a pixel-sized font into points
    // through the edit's logical DPI, so the caption prints as large as it shows.
    font.setPixelSize(32);
    Edit1->setFont(font);
    layout->addWidget(Edit1);
    layout->addStretch(1);

    FontDialog1 = Named<TFontDialog>("FontDialog1", this);

    connect(SpeedFont, &QToolButton::clicked, this, [this] { SpeedFontClick(); });
    connect(ToolButton1, &QToolButton::clicked, this, [this] { ButOkClick(); });
    // O.K. is the default: Return in the edit box takes the caption.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { ButOkClick(); });
    connect(ok, &QAction::triggered, this, [this] { ButOkClick(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { ButCancelClick(); });
    connect(cancel, &QAction::triggered, this, [this] { ButCancelClick(); });
}

void TCaptionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base handler runs first, then focus goes to the edit box on every show, so a dialog
    // shown again is ready for typing.
    Edit1->setFocus();
}

void TCaptionDialog::SpeedFontClick()
{
    // The font dialog starts from the edit's current font, so cancelling it leaves the caption
    // font unchanged and the next visit opens where the last one ended.
    FontDialog1->Font = Edit1->font();
    if (FontDialog1->Execute())
        Edit1->setFont(FontDialog1->Font);
}

void TCaptionDialog::ButOkClick()
{
    accept();
}

void TCaptionDialog::ButCancelClick()
{
    // The card prints without a caption after Cancel.
    Edit1->clear();
    reject();
}
