#pragma once
// The values the preferences dialog edits: the designer's folders, pane side
// and default transition in the designer settings key, and the show options
// that every build copies into the show folder for the player, in the show
// options key. Colours are Windows colour values (0x00BBGGRR) in decimal.
#include "designersettings.h"

#include <QString>

// What a delay below one second and an enlargement below 1 % become.
inline constexpr int CorrectedDelaySeconds = 3;
inline constexpr int CorrectedMaxEnlarge = 100;

// The ranges of the dialog's spin edits.
inline constexpr int MinDelaySeconds = 1;
inline constexpr int MaxDelaySeconds = 200;
inline constexpr int MinDefaultSpeed = 1;
inline constexpr int MaxDefaultSpeed = 199;

struct TFontPreference {
    QString Name = QStringLiteral("Arial");
    int Size = 10; // points
    int Colour = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TFontPreference&) const = default;
};

struct TDesignerPreferences {
    // Designer settings key.
    QString PictureDirectory;
    QString AutoDirectory;
    QString SoundDirectory;
    QString VideoDirectory;
    QString WpDirectory;
    bool LeftHand = false;
    // Read as false whatever is stored: an OK in the dialog switches the
    // start-up wizard off.
    bool ShowWizard = false;
    int DefaultTransition = 0;
    int DefaultTransitionSpeed = 20;

    // Show options key.
    int Delay = 5; // seconds
    bool ShowVid = true;
    bool VidAutoClose = true;
    bool Sounds = true;
    bool WaitSounds = true;
    bool Repeat = false;
    int MaxEnlarge = 150; // percent
    int ButSize = 0; // 2 large, 1 medium, 0 small
    int ButtonColour = DefaultFrameColour;
    int CaptionColour = DefaultFrameColour;
    int FrameColour = DefaultFrameColour;
    int FooterColour = DefaultFrameColour;
    int DescriptionColour = DefaultFrameColour;
    int CurtainColour = 0;
    TFontPreference CaptionFont { QStringLiteral("Arial"), 20, 0, true, true, false };
    TFontPreference DescriptionFont { QStringLiteral("Arial"), 10, 0, false, false, false };

    bool operator==(const TDesignerPreferences&) const = default;
};

// Reads both keys without creating them; missing keys and values give the
// defaults above, and an enlargement below 1 reads as 100.
TDesignerPreferences ReadDesignerPreferences();

// A delay of 0 or less becomes 3 seconds; an enlargement below 1 becomes 100.
int CorrectDelay(int seconds);
int CorrectMaxEnlarge(int percent);

// Writes the designer settings key, then the show options key, creating them
// when missing, value by value in a fixed order (the delay and enlargement
// corrected first). Stops at the first write the settings store refuses and
// returns false with its reason in *error.
bool WriteDesignerPreferences(const TDesignerPreferences& preferences, QString* error = nullptr);
