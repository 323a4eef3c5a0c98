#pragma once
// Window message numbers the programs exchange, with their Windows values so
// the numbers in the program code and in the docking protocol stay the same.
#include <QtGlobal>

constexpr quint32 WM_CLOSE = 16;
constexpr quint32 WM_DISPLAYCHANGE = 0x007E;
constexpr quint32 WM_NCLBUTTONDOWN = 161;
constexpr quint32 WM_USER = 1024;

// What a window answers a sent WM_CLOSE: it closed, or its user chose to keep
// it open (asked about unsaved work).
constexpr qint64 CloseDone = 0;
constexpr qint64 CloseRefused = 1;

// Docking between the launcher and the show designer.
constexpr quint32 WM_DOCK_NOTIFY = WM_USER + 3;
constexpr quint32 WM_DOCK_REQUEST = WM_USER + 4;
constexpr quint32 WM_DOCK_LAYOUT = WM_USER + 5;

// Brings a program's window to the front (restored when minimized), as a
// program asked to start a second time does with the first one's window.
constexpr quint32 WM_BRING_TO_FRONT = WM_USER + 6;
