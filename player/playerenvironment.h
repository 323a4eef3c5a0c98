#pragma once
// What the player asks of the system around it: where its show is, whether
// MPEG clips can be played and pictures blended, and the display mode the
// show is played in.
#include <QSize>
#include <QString>
#include <functional>

// The show beside the program: its "Pictures" folder in any letter case
// ("Pictures" when there is none). No trailing "/".
QString DefaultPicturesFolder();

// Whether the show's MPEG clips can be played (MpegVideoPlayable of the media
// probe, unless a test replaced the probe).
bool ShowVideoPlayable();
// The probe ShowVideoPlayable asks now, to be asked later on another thread.
std::function<bool()> VideoPlayableProbe();
// Starts the media back end (StartMediaBackEnd of the media probe, unless a
// test replaced it), to be asked on another thread.
std::function<bool()> MediaStartProbe();
// Whether a window can blend a picture over another (the fade). The fade
// is drawn in software, so this holds wherever the player runs.
bool WindowCanBlend();
// Tests replace the probes; an empty function puts the real one back.
void SetPlayerProbes(
    std::function<bool()> videoPlayable, std::function<bool()> canBlend, std::function<bool()> mediaStart = {});

// The primary screen's size in device pixels.
QSize ScreenPixelSize();
// Switches a screen larger than 1024 x 768 to that size, at its deepest
// colour, and tells every window; false when the display stays as it was.
bool SwitchToShowMode();
// Puts back the mode the display had before SwitchToShowMode and tells every
// window; false when nothing was switched.
bool RestoreStartMode();
