#pragma once
// The window captions the designer is found by, and the messages its own
// windows post to its main window. Both parameters are 0 except for the
// frame messages, whose first parameter is the frame number.
#include <QtGlobal>

inline constexpr char DesignerCaption[] = "Create slide show";
inline constexpr char LauncherCaption[] = "Morvell! launcher";

inline constexpr quint32 DM_ADD_FRAME = 6969; // a picture was dropped on the trailing frame
inline constexpr quint32 DM_PROGRESS = 6970; // one more frame read or written
inline constexpr quint32 DM_WIZARD_CLOSED = 6971;
inline constexpr quint32 DM_DELETE_FRAME = 6972;
inline constexpr quint32 DM_MOVE_FRAME_DOWN = 6973;
inline constexpr quint32 DM_MOVE_FRAME_UP = 6974;
