#include "playersettings.h"

#include "regstore.h"
#include "showfolder.h"

#include <algorithm>

void ReadPlayerSettings(TPlayerSettings& settings, const TShowFolder& folder, bool videoAvailable)
{
    settings.ButSize = -1;
    settings.Delay = -1;
    {
        TRegistry state(HKEY_CURRENT_USER);
        if (state.OpenKey(QString::fromLatin1(PlayerStateKey), false)) {
            settings.Delay = state.ReadInteger(QStringLiteral("Delay"), 5);
            settings.StartFromLast = state.ReadBool(QStringLiteral("Start from last"), false);
            settings.LastImage
                = settings.StartFromLast ? state.ReadString(QStringLiteral("Last image"), QString()) : QString();
            settings.ButSize = state.ReadInteger(QStringLiteral("ButSize"), 0);
        }
    }
    folder.ReadPlaybackOptions(settings, videoAvailable);
    settings.Delay = std::clamp(settings.Delay, MinDelay, MaxDelay);

    TRegistry state(HKEY_CURRENT_USER);
    if (state.OpenKey(QString::fromLatin1(PlayerStateKey), true))
        state.WriteInteger(QStringLiteral("ButSize"), settings.ButSize);
}

bool SaveState(const QString& lastImage, const QRect& windowGeometry)
{
    TRegistry state(HKEY_CURRENT_USER);
    return state.OpenKey(QString::fromLatin1(PlayerStateKey), true)
        && state.WriteString(QStringLiteral("Last image"), lastImage)
        && state.WriteInteger(QStringLiteral("X"), windowGeometry.x())
        && state.WriteInteger(QStringLiteral("Y"), windowGeometry.y())
        && state.WriteInteger(QStringLiteral("Width"), windowGeometry.width())
        && state.WriteInteger(QStringLiteral("Height"), windowGeometry.height());
}
