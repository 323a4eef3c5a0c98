#include "ftpupload.h"

#include "dialogs.h"
#include "wftp1.h"

void RunFtpUpload(const QString& projectFile, QWidget* parent)
{
    TWFTPForm1 window(parent);
    window.SetProjectFile(projectFile);
    ExecModal(window);
}
