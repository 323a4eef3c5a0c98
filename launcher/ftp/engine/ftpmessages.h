#pragma once
// What the upload window tells the user about a failed FTP command.
#include "ftpclient.h"

#include <QString>

// The "QBSFTP" error box text for a failed connect, or empty when the trace
// line alone tells it (as for a refused connection).
QString ConnectFailureBoxText(FtpError error, const QString& hostText);

// True when every character is a letter A-Z or a-z, a digit or "_".
bool IsPlainName(const QString& name);
