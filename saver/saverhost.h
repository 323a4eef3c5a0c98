#pragma once
// The desktop's screen saver (xscreensaver) starts the saver with the id of
// the window it wants filled in XSCREENSAVER_WINDOW.
#include <QWidget>

// The window id from XSCREENSAVER_WINDOW (decimal or 0x hex), or 0 when it is
// not set or not a number.
quint64 ScreenSaverHostId();
// Puts `window` inside the host window, covering it, and shows it. False
// (nothing done) without a host or off X11.
bool EmbedInScreenSaverHost(QWidget* window);
