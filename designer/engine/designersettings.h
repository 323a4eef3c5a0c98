#pragma once
// The designer settings key and the player state key: what the designer
// reads at its first activation, writes when it closes, and deletes at start.
#include <QRgb>
#include <QString>

// Key paths under HKEY_CURRENT_USER.
inline constexpr char DesignerSettingsKey[] = "Software\\Quorbin\\slide show\\create show";
inline constexpr char PlayerStateKey[] = "Software\\Quorbin\\plaviso";
// The show options that the preferences edit and each build copies into
// "[General]" of "rozar.opt".
inline constexpr char ShowOptionsKey[] = "Software\\Quorbin\\slide show\\plaviso";

// The grey 0x9E9E9E, as a Windows colour value.
inline constexpr int DefaultFrameColour = 10395294;

struct TDesignerSettings {
    bool ShowWizard = true;
    QString PictureDirectory;
    bool LeftHand = false;
    QString AutoDirectory;
    int DefaultTransition = 0;
    int DefaultTransitionSpeed = 20;
    int FrameColour = DefaultFrameColour;
};

// Reads the key without creating it; a missing key or value gives the
// defaults above.
TDesignerSettings ReadDesignerSettings();
// Writes "Picture Directory", creating the key when missing.
bool StorePictureFolder(const QString& pictureFolder);
// What every close of the main window writes.
bool StoreClosingSettings(const QString& pictureFolder, bool showWizard);
// Removes the player state key with everything below it, so the player takes
// "Delay" and its tool-bar size from the built show.
bool DeletePlayerStateKey();

// A Windows colour value (0x00BBGGRR) as an opaque RGB.
QRgb RgbFromColourValue(int colourValue);
// An RGB as a Windows colour value; alpha is dropped.
int ColourValueFromRgb(QRgb rgb);
