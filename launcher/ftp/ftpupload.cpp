#include "ftpupload.h"

#include "dialogs.h"
#include "ftpwindow.h"

void RunFtpUpload(const QString& projectFile, QWidget* parent)
{
    TFtpWindow window(parent);
    window.SetProjectFile(projectFile);
    ExecModal(window);
}
