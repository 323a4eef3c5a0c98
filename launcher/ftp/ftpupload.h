#pragma once
// The launcher's way into the FTP upload window.
#include <QString>

class QWidget;

// Opens the FTP upload window on a web-page project (*.tpr), modally, and
// frees it when it closes (the connection is closed with QUIT).
void RunFtpUpload(const QString& projectFile, QWidget* parent = nullptr);
