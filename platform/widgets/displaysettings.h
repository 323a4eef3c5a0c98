#pragma once
// The primary display's modes, and a switch to one of them that is always
// undone exactly: the mode, place and screen size in force before the first
// switch come back on RestoreOriginalDisplayMode, when the application
// quits, and when the program is ended by SIGTERM, SIGINT or SIGHUP (the
// signal is passed on once the display is back).
//
// Works on X11 through XRandR. Elsewhere (Wayland, offscreen) no mode is
// listed and nothing is ever changed.
#include "displaymode.h"

// The modes of the primary output in the order the system lists them.
TDisplayModeList ListDisplayModes();
// Switches the primary output to the mode at index of the last listing;
// false when it could not (the display then stays as it was).
bool SwitchDisplayMode(int index);
// Puts back the mode that was there before the first switch; false when
// nothing was switched or the restore failed.
bool RestoreOriginalDisplayMode();
// True while a switch is in force.
bool DisplayModeSwitched();
