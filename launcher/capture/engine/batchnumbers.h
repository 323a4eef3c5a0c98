#pragma once
// Batch pages are named by a counter shared by every batch of the user and
// kept across runs ("Next temp"): 0.jpg, 1.tif, 2.jpg...
#include <QString>

// The file for the next batch page in folder, with extension (".jpg" or
// ".tif"), and the counter moved past it. A number whose file exists in any
// letter case is skipped, so no earlier page is ever overwritten; a
// negative or unreadable counter starts at 0, and one that would pass the
// largest number starts again at 0. Empty when no free number is found.
QString TakeBatchFileName(const QString& folder, const QString& extension);
