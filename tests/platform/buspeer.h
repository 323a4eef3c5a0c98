#pragma once
// What the helper program bus_peer understands. It opens one window per
// caption on its command line and prints one line per event on stdout:
//   "message <caption> <msg> <wParam> <lParam>"  the window got a message
//   "hook <msg> <wParam> <lParam>"               the application hook saw one
//   "geometry <caption> <x> <y> <w> <h>"         the window's frame moved
//   "closed <caption>"                           the window closed
// It ends when its last window closes, and at once when given no caption.
#include "windowmessages.h"

// Answers wParam + lParam + 1.
constexpr quint32 PeerAnswer = WM_USER + 100;
// Posts PeerPostedBack to the window captioned PeerTestWindow, then sends it
// PeerCallsBack with the same wParam and answers that result + 1.
constexpr quint32 PeerAskBack = WM_USER + 101;
constexpr quint32 PeerPostedBack = WM_USER + 102;
constexpr quint32 PeerCallsBack = WM_USER + 103;
// Appends " renamed" to the window's title.
constexpr quint32 PeerRename = WM_USER + 104;

constexpr const char* PeerTestWindow = "Bus test window";
