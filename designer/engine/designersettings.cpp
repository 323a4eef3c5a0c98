#include "designersettings.h"

#include "regstore.h"

namespace {
QString RootedPath(const char* key)
{
    return QLatin1Char('\\') + QLatin1String(key);
}
} // namespace

TDesignerSettings ReadDesignerSettings()
{
    const TRegIniFile key(RootedPath(DesignerSettingsKey), false);
    TDesignerSettings settings;
    settings.ShowWizard = key.ReadBool(QString(), QStringLiteral("Show wizard"), settings.ShowWizard);
    settings.PictureDirectory = key.ReadString(QString(), QStringLiteral("Picture Directory"), QString());
    settings.LeftHand = key.ReadBool(QString(), QStringLiteral("Left hand"), settings.LeftHand);
    settings.AutoDirectory = key.ReadString(QString(), QStringLiteral("Auto directory"), QString());
    settings.DefaultTransition
        = key.ReadInteger(QString(), QStringLiteral("Default transition"), settings.DefaultTransition);
    settings.DefaultTransitionSpeed
        = key.ReadInteger(QString(), QStringLiteral("Default transition speed"), settings.DefaultTransitionSpeed);
    settings.FrameColour = key.ReadInteger(QString(), QStringLiteral("Frame colour"), settings.FrameColour);
    return settings;
}

bool StorePictureFolder(const QString& pictureFolder)
{
    TRegIniFile key(RootedPath(DesignerSettingsKey), true);
    return key.WriteString(QString(), QStringLiteral("Picture Directory"), pictureFolder);
}

bool StoreClosingSettings(const QString& pictureFolder, bool showWizard)
{
    TRegIniFile key(RootedPath(DesignerSettingsKey), true);
    const bool folderWritten = key.WriteString(QString(), QStringLiteral("Picture Directory"), pictureFolder);
    return key.WriteBool(QString(), QStringLiteral("Show wizard"), showWizard) && folderWritten;
}

bool DeletePlayerStateKey()
{
    TRegistry registry(HKEY_CURRENT_USER);
    const QString path = RootedPath(PlayerStateKey);
    return !registry.KeyExists(path) || registry.DeleteKey(path);
}

QRgb RgbFromColourValue(int colourValue)
{
    const auto value = static_cast<quint32>(colourValue);
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int ColourValueFromRgb(QRgb rgb)
{
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}
