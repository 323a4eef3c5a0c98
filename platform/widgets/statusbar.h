#pragma once
// The status bar of the forms. What the program code calls the bar's simple
// text is the bar's message: showMessage() sets it, currentMessage() reads it.
#include <QStatusBar>

using TStatusBar = QStatusBar;
