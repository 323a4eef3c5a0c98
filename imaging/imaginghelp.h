#pragma once
// Help of the imaging library's dialogs: the help file lies in the install
// folder that the settings store names.
#include "help.h"

// Opens the topic's page of the help file topic.file ("capture.chm") in the
// install folder.
void ShowImagingHelp(const THelpTopic& topic);
