#pragma once
// The picture actions' rules that need no window: which transform each edit
// runs and the word the status bar shows meanwhile, the file an export
// writes, and which picture is on screen for the wallpaper.
#include <QString>
#include <memory>

class TImageTransform;

enum class TPictureEdit {
    Rotate90,
    Rotate180,
    Rotate270,
    Brighten,
    Darken,
    IncreaseContrast,
    DecreaseContrast,
    FlipHorizontal,
    FlipVertical,
    Grey,
    Emboss,
    Sharpen,
    Smooth,
    Negative,
};

// How an edited picture comes on screen: fitted anew with its transition
// (its size may change), or copied into the layers where they stand.
enum class TEditShowing { FitAndTransition, RefreshLayers };

struct TEditPlan {
    QString StatusWord;
    TEditShowing Showing = TEditShowing::RefreshLayers;
    std::unique_ptr<TImageTransform> Transform;
};

// The transform of an edit with its settings, its status word and how the
// result is shown.
TEditPlan PlanEdit(TPictureEdit edit);

struct TExportTarget {
    QString Path; // the file that is written
    int TypeCode = 1; // the picture type it is written as (0 to 6)
};

// Where an export typed as `typedName` goes: the file-name part lower-cased
// (the folders stay as typed, since the disk tells case apart), in the
// format its extension names; a name of no known picture type gets ".jpg"
// appended and is written as JPEG.
TExportTarget ExportTargetFor(const QString& typedName);
