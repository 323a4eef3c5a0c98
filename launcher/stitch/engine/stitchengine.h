#pragma once
// The panorama stitch: two pictures shown in views of a fixed size are
// joined where the right view begins. Each view shows its picture at a
// scale of its own (the picture's size over the size it is drawn at), so
// the distance between the views, in view pixels, becomes the seam column
// in the left picture's pixels and the vertical offset in the pixels of the
// picture that stands higher. The left picture gives the columns left of
// the seam, the whole right picture the rest, with a hard seam and nothing
// blended.
#include "dibgraphic.h"

#include <QPoint>
#include <QRect>

struct StitchView {
    QRect shown; // where the view draws its picture, in the window
    QSize picture; // the picture's own size
};

struct StitchViews {
    StitchView left;
    StitchView right;
};

struct StitchPlan {
    int leftStartRow = 0; // the left picture's row that becomes row 0
    int rightStartRow = 0;
    int seam = 0; // the first column taken from the right picture
    int rightWidth = 0; // columns taken from the right picture
    int width = 0;
    int height = 0;
};

enum class StitchRefusal {
    None,
    Apart, // a gap between the views
    RightBeforeLeft, // the right view stands left of the left view
    NoCommonRows, // the vertical offset leaves no row to both pictures (or one has none)
    TooLarge, // the panorama would pass the picture limits
};

// True when the left view's right edge reaches the right view's left edge.
bool ViewsOverlap(const QRect& left, const QRect& right);
// The panorama's rows and columns for the views as they stand; refusal says
// why there is none. The panorama holds the rows both pictures have.
StitchPlan PlanStitch(const StitchViews& views, StitchRefusal& refusal);
// The panorama, 32 bpp. Rows that a picture lacks, and columns beyond a
// picture's width, stay black (zero). Pictures of any depth.
TDibGraphic StitchPictures(const TDibGraphic& left, const TDibGraphic& right, const StitchPlan& plan);
