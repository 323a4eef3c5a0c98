#include "projectpicker.h"

#include "named.h"
#include "thumbproject.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TProjectPicker::TProjectPicker(const QString& projectFolder, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ThumbForm3"));
    setWindowTitle(QStringLiteral("Select thumbnail project"));
    // Window managers write the caption in bold beside an icon and three
    // buttons, and Qt adds the program's name ("... — Morvell!"): the dialog
    // is at least that wide, so the caption is not cut.
    QFont titleFont = font();
    titleFont.setBold(true);
    QString shownTitle = windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        shownTitle += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    resize(std::max(326, QFontMetrics(titleFont).horizontalAdvance(shownTitle) + TitleBarRoom), 138);

    auto* menu = Named<QMenuBar>("MainMenu1");
    MenuOk = menu->addAction(QStringLiteral("&O.K."));
    MenuOk->setObjectName(QStringLiteral("MenuOk"));
    MenuCancel = menu->addAction(QStringLiteral("&Cancel"));
    MenuCancel->setObjectName(QStringLiteral("MenuCancel"));

    ToolOk = Named<QToolButton>("ToolOk");
    ToolOk->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok")));
    ToolOk->setText(QStringLiteral("O.K."));
    ToolOk->setToolTip(QStringLiteral("O.K."));
    ToolOk->setAutoRaise(true);
    ToolCancel = Named<QToolButton>("ToolCancel");
    ToolCancel->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    ToolCancel->setText(QStringLiteral("Cancel"));
    ToolCancel->setToolTip(QStringLiteral("Cancel"));
    ToolCancel->setAutoRaise(true);
    auto* toolBar = Named<QToolBar>("ToolBar1");
    toolBar->addWidget(ToolOk);
    toolBar->addWidget(ToolCancel);

    CBProjects = Named<QComboBox>("CBProjects");
    CBProjects->setEditable(true);
    CBProjects->setInsertPolicy(QComboBox::NoInsert);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(toolBar);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Project name")));
    row->addWidget(CBProjects, 1);
    layout->addLayout(row);
    layout->addStretch();

    const auto ok = [this] {
        Cancelled = false;
        accept();
    };
    const auto cancel = [this] {
        Cancelled = true;
        reject();
    };
    connect(ToolOk, &QToolButton::clicked, this, ok);
    connect(MenuOk, &QAction::triggered, this, ok);
    connect(ToolCancel, &QToolButton::clicked, this, cancel);
    connect(MenuCancel, &QAction::triggered, this, cancel);
    connect(this, &QDialog::rejected, this, [this] { Cancelled = true; });

    ListProjects(projectFolder);
}

void TProjectPicker::ListProjects(const QString& projectFolder)
{
    CBProjects->addItems(::ListProjects(projectFolder));
    CBProjects->setCurrentIndex(-1);
}
