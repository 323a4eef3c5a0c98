#include "ftpupload.h"

#include "dialogs.h"
#include "ftpwindow.h"

void RunFtpUpload(const QString& projectFile, QWidget* parent)
{
    TWFTPForm1 window(parent);
    window.SetProjectFile(projectFile);
    ExecModal(window);
}
