#include "platform/rtc/receive_buffers.h"

#include <gst/rtp/gstrtpbuffer.h>

#include "platform/rtc/gst_ptr.h"

namespace velmarine::rtc {

ReceiveBuffers::ReceiveBuffers(int retransmissionWaitMs)
    : m_retransmissionWaitMs(retransmissionWaitMs)
{
}

ReceiveBuffers::~ReceiveBuffers()
{
    for (auto &ref : m_retransmitting)
        g_weak_ref_clear(ref.get());
}

void ReceiveBuffers::setRetransmittedPayloads(std::set<int> payloads)
{
    std::lock_guard lock(m_mutex);
    m_retransmittedPayloads = std::move(payloads);
}

void ReceiveBuffers::add(GstElement *jitterBuffer)
{
    PadPtr sink(gst_element_get_static_pad(jitterBuffer, "sink"));
    if (!sink)
        return;
    gst_pad_add_probe(sink.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      onFirstPacket, new std::weak_ptr<ReceiveBuffers>(weak_from_this()),
                      [](gpointer data) { delete static_cast<std::weak_ptr<ReceiveBuffers> *>(data); });
}

// The jitter buffer's first packet, on the streaming thread that brings it.
GstPadProbeReturn ReceiveBuffers::onFirstPacket(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        ? gst_buffer_list_get(GST_PAD_PROBE_INFO_BUFFER_LIST(info), 0)
        : GST_PAD_PROBE_INFO_BUFFER(info);
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!buffer || !gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp))
        return GST_PAD_PROBE_OK;  // not RTP: the next one tells
    const int payload = gst_rtp_buffer_get_payload_type(&rtp);
    gst_rtp_buffer_unmap(&rtp);
    if (auto self = static_cast<std::weak_ptr<ReceiveBuffers> *>(data)->lock()) {
        ElementPtr jitterBuffer(gst_pad_get_parent_element(pad));
        if (jitterBuffer)
            self->classify(jitterBuffer.get(), payload);
    }
    return GST_PAD_PROBE_REMOVE;
}

void ReceiveBuffers::classify(GstElement *jitterBuffer, int payload)
{
    std::lock_guard lock(m_mutex);
    if (!m_retransmittedPayloads.count(payload)) {
        g_object_set(jitterBuffer, "latency", guint(kReorderWaitMs), "do-retransmission", FALSE, nullptr);
        return;
    }
    // A request goes out only for a gap that stays open kGapWaitMs: packets
    // that overtook others on the path (or a frame whose next packet is merely
    // late) are no loss, and requesting them again would fill a slow link with
    // copies. webrtcbin's defaults ask on any reordering and for every packet
    // whose successor is a little late: half the packets on a jittery path.
    g_object_set(jitterBuffer, "latency", guint(m_retransmissionWaitMs), "rtx-next-seqnum", FALSE, "rtx-delay-reorder",
                 0, "rtx-min-delay", guint(kGapWaitMs), nullptr);
    auto ref = std::make_unique<GWeakRef>();
    g_weak_ref_init(ref.get(), jitterBuffer);
    m_retransmitting.push_back(std::move(ref));
    PadPtr sink(gst_element_get_static_pad(jitterBuffer, "sink"));
    if (sink)
        gst_pad_add_probe(sink.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, onRetransmissionRequest,
                          new std::weak_ptr<ReceiveBuffers>(weak_from_this()),
                          [](gpointer data) { delete static_cast<std::weak_ptr<ReceiveBuffers> *>(data); });
}

// A jitter buffer's request for a lost packet, on its timer thread, before
// the RTP session turns it into a NACK. The session sends a request only if
// its answer can still come before the buffer gives up: within the buffer's
// latency, less the time since the packet was due and a round trip. The
// round trip it is told is the buffer's average of how long resent packets
// took to come, which counts the time earlier requests waited for their RTCP
// turn: on a slow lossy link it grew past the whole latency, and most
// requests expired unsent, each hole then lasting the full wait. The path's
// own round trip replaces it when shorter.
GstPadProbeReturn ReceiveBuffers::onRetransmissionRequest(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CUSTOM_UPSTREAM || !gst_event_has_name(event, "GstRTPRetransmissionRequest"))
        return GST_PAD_PROBE_OK;
    auto self = static_cast<std::weak_ptr<ReceiveBuffers> *>(data)->lock();
    if (!self)
        return GST_PAD_PROBE_OK;
    int roundTripMs = 0;
    {
        std::lock_guard lock(self->m_mutex);
        roundTripMs = self->m_roundTripMs;
    }
    guint averageMs = 0;
    if (roundTripMs <= 0 || !gst_structure_get_uint(gst_event_get_structure(event), "avg-rtt", &averageMs)
        || averageMs <= guint(roundTripMs))
        return GST_PAD_PROBE_OK;
    event = gst_event_make_writable(event);
    gst_structure_set(gst_event_writable_structure(event), "avg-rtt", G_TYPE_UINT, guint(roundTripMs), nullptr);
    GST_PAD_PROBE_INFO_DATA(info) = event;
    return GST_PAD_PROBE_OK;
}

void ReceiveBuffers::setRetransmissionWait(int ms)
{
    std::lock_guard lock(m_mutex);
    m_retransmissionWaitMs = ms;
    for (auto &ref : m_retransmitting) {
        ElementPtr buffer(GST_ELEMENT(g_weak_ref_get(ref.get())));
        if (buffer)
            g_object_set(buffer.get(), "latency", guint(ms), nullptr);
    }
}

int ReceiveBuffers::retransmissionWait() const
{
    std::lock_guard lock(m_mutex);
    return m_retransmissionWaitMs;
}

void ReceiveBuffers::setRoundTrip(int ms)
{
    std::lock_guard lock(m_mutex);
    m_roundTripMs = ms;
}

}  // namespace velmarine::rtc
