#pragma once
// Where a picture sits in the player's frame: its height is brought to the
// frame's height, never enlarged by more than maxEnlarge percent, and the
// width follows by the same percentage.
#include <QRect>

// The fitted rectangle of a picture in frame coordinates, centred (left and
// top may be negative when the picture is larger than the frame). Empty when
// nothing should be drawn: an empty picture, a maxEnlarge below 1, a frame
// without height. The caller then leaves the previous picture on screen.
QRect FitPicture(int pictureWidth, int pictureHeight, int frameWidth, int frameHeight, int maxEnlarge);
