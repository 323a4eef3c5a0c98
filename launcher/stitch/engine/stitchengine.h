#pragma once
// The panorama stitch: two pictures shown in views of a fixed size are
// joined where the right view begins. The view positions are multiplied by
// the scale (picture pixels per view pixel) to give the seam column and the
// vertical offset; the left picture gives the columns left of the seam, the
// right picture the rest, with a hard seam and nothing blended.
#include "dibgraphic.h"

#include <QPoint>
#include <QRect>

struct StitchViews {
    QRect left; // the left view's place and size, in the window
    QRect right; // the right view's place and size
    int scale = 2; // picture pixels per view pixel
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
    NoCommonRows, // the vertical offset takes all of the left picture's rows
    TooLarge, // the panorama would pass the picture limits
};

// True when the left view's right edge reaches the right view's left edge.
bool ViewsOverlap(const QRect& left, const QRect& right);
// The panorama's rows and columns for the views and the left picture's
// height; refusal says why there is none.
StitchPlan PlanStitch(const StitchViews& views, int leftPictureHeight, StitchRefusal& refusal);
// The panorama, 32 bpp. Rows that a picture lacks, and columns beyond a
// picture's width, stay black (zero). Pictures of any depth.
TDibGraphic StitchPictures(const TDibGraphic& left, const TDibGraphic& right, const StitchPlan& plan);
