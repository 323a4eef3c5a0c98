#pragma once
// Handing the show's pictures to the suite's screen saver: the folder they
// are written to, and the two settings that make the saver the desktop's
// screen saver and point it at that folder.
#include <QString>

// WindowsFolder() + "QBSSaver" (an existing folder of that name in any letter
// case is taken as it is). No trailing "/".
QString SaverRootFolder();
// The saver file the desktop is pointed at: WindowsFolder() + "qbssaver.scr".
QString SaverProgramFile();

// Writes "scrnsave.exe" := SaverProgramFile() under "Control panel\desktop"
// and "Image directory" := picturesFolder under the saver settings key,
// creating the keys. False when the store refused a write; errorText says why.
bool WriteSaverHandOver(const QString& picturesFolder, QString* errorText = nullptr);
