#pragma once
// A part of a picture as a picture of its own.
#include "dibgraphic.h"

#include <QRect>

// The pixels of `area` (clipped to the picture) in the picture's depth,
// palette and resolution; empty when nothing of it lies inside.
TDibGraphic CopyPictureRect(const TDibGraphic& picture, const QRect& area);
