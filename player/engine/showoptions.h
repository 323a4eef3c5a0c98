#pragma once
// The show options: the look of the player window and the playback values,
// as "rozar.opt" and the player state key give them.
#include <QColor>
#include <QString>

// The grey of a show's panels when nothing else is set (0x9E9E9E).
inline constexpr int DefaultShowColour = 10395294;

// Ranges that keep a show running whatever a show file says: a timer that
// ticks, transitions that end, enlargements that cannot overflow.
inline constexpr int MinDelay = 1;
inline constexpr int MaxDelay = 24 * 60 * 60;
inline constexpr int MinTransitionSpeed = 1;
inline constexpr int MaxTransitionSpeed = 1000;
inline constexpr int MinEnlarge = 1;
inline constexpr int MaxEnlargeLimit = 10000;
inline constexpr int MinFontSize = 1;
inline constexpr int MaxFontSize = 500;

struct TFontLook {
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    QColor Colour = Qt::black;
    bool Bold = false;
    bool Underline = false;
    bool Italic = false;
};

struct TShowLook {
    bool Present = false; // "rozar.opt" exists; without it nothing is applied
    QColor CaptionColour;
    QColor FrameColour;
    QColor FooterColour;
    QColor DescriptionColour;
    QColor CurtainColour;
    TFontLook CaptionFont;
    TFontLook DescriptionFont;
    int MaxEnlarge = 150;
    bool Repeat = false;
    bool VidAutoClose = false;
};

// The player's settings in force after a reading.
struct TPlayerSettings {
    int Delay = -1; // seconds per picture; -1 while unknown
    bool StartFromLast = false;
    QString LastImage;
    int ButSize = -1; // 0 small, 1 medium, 2 large tool bar; -1 while unknown
    bool ShowVid = false;
    bool Sounds = false;
    bool WaitSounds = false;
    bool VidAutoClose = false;
};

// A Windows colour value (0x00BBGGRR) as a colour; values outside 0..0xFFFFFF
// (system colours, garbage) give fallback.
QColor ColourFromWindows(qint64 value, const QColor& fallback);
