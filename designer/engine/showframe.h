#pragma once
// Everything one picture of a show carries, apart from its shown picture:
// what a moved frame takes along and what the show file stores.
#include "editrecord.h"

#include <QString>
#include <QStringList>

// Transition numbers of the frames' lists: 0 "None" .. 15 "Merge".
inline constexpr int TransitionCount = 16;
inline constexpr int ExplodeTransition = 5;
inline constexpr int MergeTransition = 15;
inline constexpr int DefaultSpeed = 20;
// The lists come with the first five names; the rest are appended when the
// list is first shown.
inline constexpr int BuiltInTransitionCount = 5;

// The sixteen names, index = transition number.
const QStringList& TransitionNames();

struct TFrameContent {
    QString Name;
    QString Category;
    QString Caption;
    QStringList Description;
    QString Video;
    QString Wp;
    QString Sound;
    QString SourcePath;
    int Transition = 0; // -1 when none is chosen
    int Speed = DefaultSpeed;
    TEditRecord Record;
    TEditList Edits;
    int FrameNumber = 0;
    bool Deleted = false;

    friend bool operator==(const TFrameContent&, const TFrameContent&) = default;
};

// Whether two frame names name one section of a show file, which ignores
// case and the blanks around a name.
bool SameFrameName(const QString& a, const QString& b);

// A name no frame bears yet (by SameFrameName): the name itself, else the
// name with 1, 2, ... put before its first "." (in front when it has none).
QString UniqueFrameName(const QString& name, const QStringList& taken);
