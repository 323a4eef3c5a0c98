#include "playerenvironment.h"

#include "displaychoice.h"
#include "displaysettings.h"
#include "messagebus.h"
#include "paths.h"

#include <QGuiApplication>
#include <QScreen>
#include <gst/gst.h>

namespace {
std::function<bool()> g_videoProbe;
std::function<bool()> g_blendProbe;

// The first parameter the player has always sent with a display change.
constexpr qint64 DisplayChangeTag = 42;

// True when some element of the kind takes the caps on its input.
bool HasElementFor(GstElementFactoryListType kind, const char* capsText)
{
    GList* elements = gst_element_factory_list_get_elements(kind, GST_RANK_MARGINAL);
    GstCaps* caps = gst_caps_from_string(capsText);
    GList* fitting = gst_element_factory_list_filter(elements, caps, GST_PAD_SINK, FALSE);
    const bool found = fitting != nullptr;
    gst_plugin_feature_list_free(fitting);
    gst_plugin_feature_list_free(elements);
    gst_caps_unref(caps);
    return found;
}
} // namespace

QString DefaultPicturesFolder()
{
    const QString program = ProgramFolder();
    const QString found = ResolveInFolder(program, QStringLiteral("Pictures"));
    return found.isEmpty() ? program + QStringLiteral("Pictures") : found;
}

bool MpegVideoPlayable()
{
    if (g_videoProbe)
        return g_videoProbe();
    // Asked of GStreamer directly (its registry is cached, so this is quick):
    // Qt's list of decodable formats leaves MPEG-1 and MPEG-2 out although
    // GStreamer plays them.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    const auto videoDecoder
        = GstElementFactoryListType(GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO);
    return HasElementFor(GST_ELEMENT_FACTORY_TYPE_DEMUXER, "video/mpeg, systemstream=(boolean)true")
        && (HasElementFor(videoDecoder, "video/mpeg, mpegversion=(int)1, systemstream=(boolean)false")
            || HasElementFor(videoDecoder, "video/mpeg, mpegversion=(int)2, systemstream=(boolean)false"));
}

bool WindowCanBlend()
{
    return g_blendProbe ? g_blendProbe() : true;
}

void SetPlayerProbes(std::function<bool()> videoPlayable, std::function<bool()> canBlend)
{
    g_videoProbe = std::move(videoPlayable);
    g_blendProbe = std::move(canBlend);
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
