#pragma once
// How the saver is started and what ends it.
#include <QPoint>
#include <QStringList>

enum class SaverMode {
    Run, // "/s" or no argument: show the pictures
    Options, // "/c": the options dialog
    Quit, // anything else, the preview request included
};

// The mode from the arguments after the program name. Only the first counts,
// tested case-sensitively for "/s" and "/c" anywhere inside it ("/c:1234").
SaverMode SaverModeFromArguments(const QStringList& arguments);

enum class SaverInputKind { KeyDown, ButtonDown, MouseMove, Deactivated };

struct SaverInput {
    SaverInputKind Kind = SaverInputKind::KeyDown;
    int Key = 0; // Qt::Key of a KeyDown
    QPoint Pointer; // screen position of a MouseMove
};

enum class SaverResponse { None, Close, TogglePause };

// The pointer may wander this far (in x and in y) before the show ends.
inline constexpr int SaverMouseSlack = 5;

// Every key but P and every button ends the show, and so does losing the
// screen to another window; P pauses and resumes; the pointer ends it once it
// is more than SaverMouseSlack pixels from where it was at the start.
SaverResponse RespondToInput(const SaverInput& input, const QPoint& startPoint);
