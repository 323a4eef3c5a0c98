#pragma once
// Help of the imaging library's dialogs: the help file lies in the install
// folder that the settings store names.
#include <QString>

// Opens helpText ("\capture.chm::/pref.htm": the help file and its topic)
// below the install folder.
void ShowImagingHelp(const QString& helpText);
