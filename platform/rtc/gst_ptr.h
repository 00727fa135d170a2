/*
 * Maps each kind of GStreamer and GLib object to the call that releases it, so that a unique_ptr
 * can own it. A handle adopts the reference it is given and adds none: give it only references the
 * caller owns, and sink a floating element first. Null handles are fine, as unique_ptr skips the
 * deleter for them.
 */
#pragma once

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <memory>

namespace velmarine::rtc {

// Owning handles for GStreamer and GLib objects.
struct GstObjectUnref
{
    void operator()(gpointer p) const { gst_object_unref(p); }
};
// Buffers, caps and the rest are unrelated struct types in C++, with no conversion to
// GstMiniObject, so each needs its own overload; a handle for a further type needs one too.
struct GstMiniObjectUnref
{
    void operator()(GstMiniObject *p) const { gst_mini_object_unref(p); }
    void operator()(GstBuffer *p) const { gst_buffer_unref(p); }
    void operator()(GstCaps *p) const { gst_caps_unref(p); }
    void operator()(GstSample *p) const { gst_sample_unref(p); }
    void operator()(GstMessage *p) const { gst_message_unref(p); }
    void operator()(GstEvent *p) const { gst_event_unref(p); }
    void operator()(GstPromise *p) const { gst_promise_unref(p); }
};
struct GFreeDeleter
{
    void operator()(gpointer p) const { g_free(p); }
};
struct GErrorDeleter
{
    void operator()(GError *p) const { g_error_free(p); }
};
// Only for a structure that stands alone: one still inside caps or a message belongs to that
// parent.
struct GstStructureFree
{
    void operator()(GstStructure *p) const { gst_structure_free(p); }
};
struct GstSdpMessageFree
{
    void operator()(GstSDPMessage *p) const { gst_sdp_message_free(p); }
};
// Also frees the SDP message inside, so that one must not sit in an SdpMessagePtr as well.
struct GstSessionDescriptionFree
{
    void operator()(GstWebRTCSessionDescription *p) const { gst_webrtc_session_description_free(p); }
};

using ElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using PadPtr = std::unique_ptr<GstPad, GstObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using ClockPtr = std::unique_ptr<GstClock, GstObjectUnref>;
using CapsPtr = std::unique_ptr<GstCaps, GstMiniObjectUnref>;
using BufferPtr = std::unique_ptr<GstBuffer, GstMiniObjectUnref>;
using EventPtr = std::unique_ptr<GstEvent, GstMiniObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, GstMiniObjectUnref>;
using PromisePtr = std::unique_ptr<GstPromise, GstMiniObjectUnref>;
using StructurePtr = std::unique_ptr<GstStructure, GstStructureFree>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using SdpMessagePtr = std::unique_ptr<GstSDPMessage, GstSdpMessageFree>;
using SessionDescriptionPtr = std::unique_ptr<GstWebRTCSessionDescription, GstSessionDescriptionFree>;

}  // namespace velmarine::rtc
