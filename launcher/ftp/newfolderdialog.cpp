/*
 * Builds the "Create new folder" dialog and checks the name it is given. One OK action and one
 * Cancel action serve both the menu bar and the toolbar, and Return in the name field also
 * triggers OK. ToolOkClick refuses an empty name and any name that FtpNameProblem flags, and asks
 * the user to confirm a name that IsPlainName rejects. Only then does it clear Cancelled and
 * accept. The caller runs the dialog modally, checks Cancelled, and then reads EdFolderName.
 */
#include "newfolderdialog.h"

#include "dialogs.h"
#include "ftpaddress.h"
#include "ftpmessages.h"
#include "mdisupport.h"
#include "named.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TNewFolderDialog::TNewFolderDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("WFTPForm2");
    setWindowTitle("Create new folder");
    resize(462, 177);

    auto* ok = Named<QAction>("ActOk", QIcon::fromTheme("dialog-ok"), "&O.K.", this);
    auto* cancel = Named<QAction>("ActCancel", QIcon::fromTheme("dialog-cancel"), "&Cancel", this);
    connect(ok, &QAction::triggered, this, &TNewFolderDialog::ToolOkClick);
    connect(cancel, &QAction::triggered, this, &TNewFolderDialog::ToolCancelClick);

    auto* menu = Named<QMenuBar>("MainMenu1", this);
    AddMenuBarCommand(menu, ok);
    AddMenuBarCommand(menu, cancel);

    auto* toolBar = Named<QToolBar>("ToolBar1", this);
    toolBar->addAction(ok);
    toolBar->addAction(cancel);
    // The toolbar's buttons get object names and tooltips of their own, apart from their actions.
    toolBar->widgetForAction(ok)->setObjectName("ToolOk");
    toolBar->widgetForAction(cancel)->setObjectName("ToolCancel");
    toolBar->widgetForAction(ok)->setToolTip("O.K.");
    toolBar->widgetForAction(cancel)->setToolTip("Cancel");

    EdFolderName = Named<QLineEdit>("EdFolderName", this);
    connect(EdFolderName, &QLineEdit::returnPressed, this, &TNewFolderDialog::ToolOkClick);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(toolBar);
    layout->addWidget(Named<QLabel>("Label1", "New folder name", this));
    layout->addWidget(EdFolderName);
    layout->addStretch(1);
}

void TNewFolderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so typing goes straight into the name field.
    EdFolderName->setFocus();
}

void TNewFolderDialog::ToolOkClick()
{
    const QString name = EdFolderName->text();
    if (name.isEmpty()) {
        MessageBox("You must provide a folder name", "QBSFTP", MB_OK | MB_ICONERROR);
        return;
    }
    // A line break would end the command and start another on the server.
    if (!FtpNameProblem(name).isEmpty()) {
        MessageBox("Your folder name contains a line break or a NUL character, which no FTP command can carry.",
                   "QBSFTP", MB_OK | MB_ICONERROR);
        return;
    }
    // Any answer but Yes returns and leaves the dialog open with the name unchanged, so it can be
    // edited.
    if (!IsPlainName(name)
        && MessageBox("Your folder name contains characters which are non alpha or non numeric.\n"
                      "Are you sure that your server allows this ?",
                      "QBSFTP", MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    Cancelled = false;
    accept();
}

void TNewFolderDialog::ToolCancelClick()
{
    // Cancelled stays true, so the caller does nothing.
    reject();
}
