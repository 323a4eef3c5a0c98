#pragma once
// Where the imaging preferences live in the settings store (current user),
// and the defaults their readers name.
#include "paths.h"

#include <QString>

namespace ImagingKeys {
inline const QString Capture = QStringLiteral("Software\\Quorbin\\Morvell\\capture");
inline const QString ScanOptions = QStringLiteral("Software\\Quorbin\\Scan options");
inline const QString ImageOptions = QStringLiteral("Software\\Quorbin\\Image options");
inline const QString IndexOptions = QStringLiteral("Software\\Quorbin\\Index options");
inline const QString OcrOptions = QStringLiteral("Software\\Quorbin\\OCR options");
inline const QString PrintOptions = QStringLiteral("Software\\Quorbin\\morvell\\print options");
inline const QString Options = QStringLiteral("Software\\Quorbin\\Options");
// The install folder the dialogs' help is looked for in.
inline const QString Install = QStringLiteral("Software\\quorbin\\morvell");
} // namespace ImagingKeys

namespace ImagingDefaults {
// The drive root the folders start at on Windows: the home folder here.
inline QString Folder()
{
    return HomeFolder();
}
inline const QString Resolution = QStringLiteral("150");
inline constexpr int ResolutionDpi = 150;
// Scan resolutions a scanner may be asked for; a stored value outside (a
// damaged or hand-edited store) is taken as the default, not handed to the
// device, which would scan at whatever it comes nearest.
inline constexpr int MinimumScanDpi = 10;
inline constexpr int MaximumScanDpi = 19200;
inline int ScanDpiOrDefault(int dpi)
{
    return dpi >= MinimumScanDpi && dpi <= MaximumScanDpi ? dpi : ResolutionDpi;
}
// The same for the stored text: a number out of range gives the default; a
// text that is no number is kept, so the scan says it is not one.
inline QString ScanDpiTextOrDefault(const QString& text)
{
    bool number = false;
    const int dpi = text.trimmed().toInt(&number);
    return number && ScanDpiOrDefault(dpi) != dpi ? Resolution : text;
}
inline const QString PaperWidthText = QStringLiteral("8.27");
inline const QString PaperHeightText = QStringLiteral("11.69");
inline constexpr double PaperWidthInches = 8.27;
inline constexpr double PaperHeightInches = 11.69;
inline constexpr int ToneStepPercent = 3;
inline constexpr int JpegQuality = 70;
inline constexpr int ImageDpi = 100;
inline constexpr int MinimumImageDpi = 10;
inline const QString Margin = QStringLiteral("0.2");
inline const QString InstallFolder = QStringLiteral("c:\\program files\\quorbin\\morvell");
} // namespace ImagingDefaults
