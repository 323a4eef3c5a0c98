#pragma once
// What a picture frame remembers of its edits. The record holds the counters
// and flags the show file stores; the edit list holds every step in the order
// the user made it, so the full-size picture can be made from the source when
// the show is built, while the frame itself keeps only a small picture.
#include "dibgraphic.h"

#include <QSize>
#include <QString>
#include <QVector>

enum class TEditKind {
    Rotate, // Amount: degrees
    FlipHorizontal,
    FlipVertical,
    Grey,
    Negative,
    Brightness, // Amount: percent
    Contrast, // Amount: 1 increase, -1 decrease
    Emboss,
    Sharpen,
    Smooth,
    Sepia1,
    Sepia2,
};

struct TEditStep {
    TEditKind Kind = TEditKind::Rotate;
    int Amount = 0;
    friend bool operator==(const TEditStep&, const TEditStep&) = default;
};

using TEditList = QVector<TEditStep>;

struct TEditRecord {
    int RotationSum = 0;
    bool FlipHorizontal = false;
    bool FlipVertical = false;
    bool Grey = false;
    bool Negative = false;
    int Brightness = 0;
    int Contrast = 0;
    int Emboss = 0;
    int Sharpness = 0;
    friend bool operator==(const TEditRecord&, const TEditRecord&) = default;
};

// Updates the record for one step. Rotation is left to the caller: the rotate
// buttons add their angle, the show reader sets the stored sum.
void RecordEdit(TEditRecord& record, const TEditStep& step);

// Applies one step to the picture; false with the reason when the transform
// refuses (the picture is then as it was).
bool ApplyEdit(TDibGraphic& picture, const TEditStep& step, QString* errorText = nullptr);
bool ApplyEdits(TDibGraphic& picture, const TEditList& edits, QString* errorText = nullptr);

// Show files come from other people, and every counter step is a pass over
// the whole picture when the show is opened and again when it is built. A
// stored record is held to what the frame's tool bar gives in real use:
// contrast saturates after about 25 steps either way, emboss and sharpen
// turn a picture into noise long before 50, and brightness (replayed in one
// step) leaves every channel at its limit beyond 100 percent.
inline constexpr int MaxStoredEditSteps = 50;
inline constexpr int MaxStoredBrightness = 500;
// The stored record within those bounds; the rotation is taken modulo 360
// (a positive sum stays 1 to 360, so a full turn is kept as written).
TEditRecord BoundedRecord(const TEditRecord& stored);

// The steps that bring a freshly loaded picture to a stored record, in the
// order the show reader replays them (the record held to BoundedRecord). Replaying them through RecordEdit gives
// the stored record, rotation sum and a negative emboss count aside.
TEditList ReplaySteps(const TEditRecord& stored);

// The full-size picture of a frame: its source file with its edits.
bool MakeFullSizePicture(
    const QString& sourcePath, const TEditList& edits, TDibGraphic& picture, QString* errorText = nullptr);

// The room a frame's picture panel gives its picture.
inline constexpr QSize FramePictureBox(220, 254);

// A copy no larger than `box` that keeps the picture's proportions; a
// picture that already fits is shared, not copied.
TDibGraphic ShrinkToFit(const TDibGraphic& picture, QSize box = FramePictureBox);
// Loads the source at the size a frame shows it.
bool LoadShownPicture(const QString& sourcePath, TDibGraphic& picture, QString* errorText = nullptr);
