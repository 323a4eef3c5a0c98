#pragma once
// Whether this machine can play the shows' video clips (".mpg": MPEG-1 or
// MPEG-2 video in an MPEG program stream). Qt's own format list does not name
// MPEG-1/2, so the media back end's registry is asked directly.

struct MpegSupport {
    bool programStreamDemuxer = false;
    bool mpeg1Decoder = false;
    bool mpeg2Decoder = false;
};

// Looks the elements up in the GStreamer registry (no pipeline is built).
MpegSupport ProbeMpegSupport();

// Starts GStreamer, which on a user's first run builds its plugin registry
// first (a second or more). Once started it starts no more: Qt's media back
// end then opens its first player without that wait. False when it could
// not start.
bool StartMediaBackEnd();

// True when a program stream can be taken apart and MPEG-1 or MPEG-2 video
// decoded. Asked once per run; later calls return the first answer.
bool MpegVideoPlayable();
