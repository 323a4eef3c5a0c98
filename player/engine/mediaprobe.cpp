// GStreamer first: its headers must not see Qt's keyword macros.
#include "mediaprobe.h"

#include <gst/gst.h>

namespace {
bool HasElement(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

// A video decoder the automatic pipelines would pick for these caps.
bool HasVideoDecoderFor(const char* capsText)
{
    GList* decoders = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO, GST_RANK_MARGINAL);
    GstCaps* caps = gst_caps_from_string(capsText);
    GList* matching = gst_element_factory_list_filter(decoders, caps, GST_PAD_SINK, FALSE);
    const bool found = matching != nullptr;
    gst_plugin_feature_list_free(matching);
    gst_caps_unref(caps);
    gst_plugin_feature_list_free(decoders);
    return found;
}
} // namespace

bool StartMediaBackEnd()
{
    return gst_init_check(nullptr, nullptr, nullptr);
}

MpegSupport ProbeMpegSupport()
{
    MpegSupport support;
    if (!StartMediaBackEnd())
        return support;
    support.programStreamDemuxer = HasElement("mpegpsdemux");
    support.mpeg1Decoder = HasVideoDecoderFor("video/mpeg, mpegversion=(int)1, systemstream=(boolean)false");
    support.mpeg2Decoder = HasVideoDecoderFor("video/mpeg, mpegversion=(int)2, systemstream=(boolean)false");
    return support;
}

bool MpegVideoPlayable()
{
    static const bool playable = [] {
        const MpegSupport support = ProbeMpegSupport();
        return support.programStreamDemuxer && (support.mpeg1Decoder || support.mpeg2Decoder);
    }();
    return playable;
}
