#include "wizardform.h"

#include "designermessages.h"
#include "dialogs.h"
#include "messagebus.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Slide show wizard"));
    resize(453, 245);

    auto* question = new QLabel(QStringLiteral("Do you want to -"), this);
    QFont bold = question->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    question->setFont(bold);
    ButOpen = new QPushButton(QStringLiteral("Open existing show"), this);
    ButOpen->setObjectName(QStringLiteral("ButOpen"));
    ButNew = new QPushButton(QStringLiteral("Create new show"), this);
    ButNew->setObjectName(QStringLiteral("ButNew"));
    CBShowWizard = new QCheckBox(QStringLiteral("Show wizard at start up"), this);
    CBShowWizard->setObjectName(QStringLiteral("CBShowWizard"));
    CBShowWizard->setLayoutDirection(Qt::RightToLeft); // text left of the box
    CBShowWizard->setChecked(true);
    ButFinish = new QPushButton(QStringLiteral("Finish"), this);
    ButFinish->setObjectName(QStringLiteral("ButFinish"));
    connect(ButFinish, &QPushButton::clicked, this, &QWidget::close);

    auto* column = new QVBoxLayout(this);
    column->addWidget(question);
    column->addWidget(ButOpen);
    column->addWidget(ButNew);
    column->addWidget(CBShowWizard, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButFinish);
    column->addLayout(buttons);
}

void TForm2::BindActions(QAction* openAction, QAction* newAction)
{
    const auto bind = [](QPushButton* button, QAction* action) {
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        button->setEnabled(action->isEnabled());
    };
    bind(ButOpen, openAction);
    bind(ButNew, newAction);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    event->accept();
    const WindowHandle mainWindow = FindWindow(QLatin1String(DesignerCaption));
    if (mainWindow.IsValid())
        PostMessage(mainWindow, DM_WIZARD_CLOSED, 0, 0);
    else
        ShowMessage(QStringLiteral("Lost my parent"));
}
