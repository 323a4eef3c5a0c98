#pragma once
// The last failed platform call of this thread, kept the way Windows keeps
// its last error code, so a failure can be shown after the call returned
// (WindowsError). Platform calls set it when they fail.
#include <QString>

// Records an errno value; its text is the system's (strerror).
void SetLastPlatformError(int errnoCode);
// Records a failure that has a text of its own (a QProcess error string).
void SetLastPlatformError(const QString& text);
// The errno value of the last failure, or 0 when the last one had only a text.
int LastPlatformErrorCode();
// The text of the last failure ("Success" before any failure).
QString LastPlatformErrorText();
