#pragma once
// Letting go of a QMediaPlayer safely. Qt 6.4's GStreamer player crashes when
// it is destroyed with its decoder still in the pipeline (the decoder's pads
// call back into the half-destroyed player), so the source is dropped first.
class QMediaPlayer;

// Disconnects, stops and empties the player, then deletes it later. Safe to
// call from one of the player's own signals.
void ReleaseMediaPlayer(QMediaPlayer* player);
