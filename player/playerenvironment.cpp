#include "playerenvironment.h"

#include "displaychoice.h"
#include "displaysettings.h"
#include "mediaprobe.h"
#include "messagebus.h"
#include "paths.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
std::function<bool()> g_videoProbe;
std::function<bool()> g_blendProbe;
std::function<bool()> g_mediaStartProbe;

// The first parameter the player has always sent with a display change.
constexpr qint64 DisplayChangeTag = 42;

} // namespace

QString DefaultPicturesFolder()
{
    const QString program = ProgramFolder();
    const QString found = ResolveInFolder(program, QStringLiteral("Pictures"));
    return found.isEmpty() ? program + QStringLiteral("Pictures") : found;
}

bool ShowVideoPlayable()
{
    return VideoPlayableProbe()();
}

std::function<bool()> VideoPlayableProbe()
{
    return g_videoProbe ? g_videoProbe : std::function<bool()>(&MpegVideoPlayable);
}

std::function<bool()> MediaStartProbe()
{
    return g_mediaStartProbe ? g_mediaStartProbe : std::function<bool()>(&StartMediaBackEnd);
}

bool WindowCanBlend()
{
    return g_blendProbe ? g_blendProbe() : true;
}

void SetPlayerProbes(
    std::function<bool()> videoPlayable, std::function<bool()> canBlend, std::function<bool()> mediaStart)
{
    g_videoProbe = std::move(videoPlayable);
    g_blendProbe = std::move(canBlend);
    g_mediaStartProbe = std::move(mediaStart);
}

QSize ScreenPixelSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
}

bool SwitchToShowMode()
{
    const QSize screen = ScreenPixelSize();
    if (!ScreenNeedsShowMode(screen.width(), screen.height()))
        return false;
    const int mode = ChooseDisplayMode(ListDisplayModes(), ShowScreenWidth, ShowScreenHeight);
    if (mode < 0 || !SwitchDisplayMode(mode))
        return false;
    BroadcastMessage(WM_DISPLAYCHANGE, DisplayChangeTag, 0);
    return true;
}

bool RestoreStartMode()
{
    if (!RestoreOriginalDisplayMode())
        return false;
    BroadcastMessage(WM_DISPLAYCHANGE, DisplayChangeTag, 0);
    return true;
}
