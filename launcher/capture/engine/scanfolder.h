#pragma once
// The scan folder takes every scanned page. It must be an absolute folder of
// this computer: a Windows path left from elsewhere ("c:\scans") or a
// relative one would send pages to the wrong place.
#include <QString>

// Why folder cannot take scans, as a sentence naming the preference that
// sets it; "" when it can.
QString ScanFolderProblem(const QString& folder);
// Checks the folder and makes it (with its parents) when missing; false
// with the reason otherwise.
bool PrepareScanFolder(const QString& folder, QString* errorText);
// True for an absolute local path that is no Windows path.
bool IsLocalAbsoluteFolder(const QString& folder);
