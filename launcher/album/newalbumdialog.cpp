/*
 * Asks whether copied pictures get a numbered series under a new name. O.K. checks that name only
 * when "Sequential rename" is checked, then clears Cancelled and accepts. Cancel and the close box
 * reject and leave Cancelled true. After exec the caller reads Cancelled and Prefix(). Each
 * toolbar button and its menu item come from one table and share a handler.
 */
#include "newalbumdialog.h"

#include "dialogs.h"
#include "help.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

TNewAlbumDialog::TNewAlbumDialog(const QString& programDir, QWidget* parent)
    : QDialog(parent)
    , m_programDir(programDir)
{
    setObjectName(QStringLiteral("AlbumForm4"));
    setWindowTitle(QStringLiteral("New album options"));
    resize(437, 207);
    auto* column = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    column->setMenuBar(menu);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // One row per command feeds both the toolbar, with hint as text and tooltip, and the menu,
    // with caption and its & mnemonic, so the two always call the same handler.
    static const struct {
        const char* name;
        const char* hint;
        const char* caption;
        const char* icon;
        void (TNewAlbumDialog::*handler)();
    } buttons[] = {
        { "ToolOk", "O.K.", "&O.K.", "dialog-ok", &TNewAlbumDialog::ToolOkClick },
        { "ToolCancel", "Cancel", "&Cancel", "dialog-cancel", &TNewAlbumDialog::ToolCancelClick },
        { "ToolHelp", "Help", "&Help", "help-contents", &TNewAlbumDialog::ToolHelpClick },
    };
    for (const auto& b : buttons) {
        QAction* action = ToolBar1->addAction(QIcon::fromTheme(QLatin1String(b.icon)), QString::fromUtf8(b.hint));
        action->setToolTip(QString::fromUtf8(b.hint));
        // The button gets the row's name so it can be found by object name like the other
        // components.
        if (QWidget* button = ToolBar1->widgetForAction(action))
            button->setObjectName(QLatin1String(b.name));
        connect(action, &QAction::triggered, this, b.handler);
        QAction* item = menu->addAction(QString::fromUtf8(b.caption));
        connect(item, &QAction::triggered, this, b.handler);
    }
    column->addWidget(ToolBar1);
    auto* grid = new QGridLayout;
    CBDoIt = new QCheckBox(QStringLiteral("Sequential rename"), this);
    CBDoIt->setObjectName(QStringLiteral("CBDoIt"));
    CBDoIt->setLayoutDirection(Qt::RightToLeft); // text on the left
    // (AlignAbsolute below: left of the dialog, not mirrored by the box's own direction)
    CBDoIt->setChecked(true);
    grid->addWidget(CBDoIt, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    auto* label = new QLabel(QStringLiteral("New name"), this);
    EdNewName = new QLineEdit(this);
    EdNewName->setObjectName(QStringLiteral("EdNewName"));
    label->setBuddy(EdNewName);
    grid->addWidget(label, 1, 0);
    grid->addWidget(EdNewName, 1, 1);
    column->addLayout(grid);
    column->addStretch(1);
}

QString TNewAlbumDialog::Prefix() const
{
    // With the box unchecked this is "" even when a name was typed.
    return CBDoIt->isChecked() ? EdNewName->text() : QString();
}

void TNewAlbumDialog::ToolOkClick()
{
    // A name of blanks only is refused, but an accepted name is kept untrimmed: " Trip " passes
    // and Prefix returns " Trip ".
    if (CBDoIt->isChecked() && EdNewName->text().trimmed().isEmpty()) {
        MessageBox(QStringLiteral("You must provide a name for your photos"), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
        return;
    }
    // The name becomes part of file names: no folder separators.
    if (CBDoIt->isChecked() && (EdNewName->text().contains(QLatin1Char('/')) || EdNewName->text().contains(QLatin1Char('\\')))) {
        MessageBox(QStringLiteral("The name of your photos cannot hold \"/\" or \"\\\"."), QStringLiteral("Morvell!"),
            MB_OK | MB_ICONERROR);
        return;
    }
    // This is the only place Cancelled becomes false, and only after both checks pass.
    Cancelled = false;
    accept();
}

void TNewAlbumDialog::ToolCancelClick()
{
    Cancelled = true;
    reject();
}

void TNewAlbumDialog::ToolHelpClick()
{
    // m_programDir ends in "/", so the help file name is joined directly to it.
    ShowHelp({ m_programDir + QStringLiteral("morvell.chm"), QStringLiteral("createalbum.htm") });
}
