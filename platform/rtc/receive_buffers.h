#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// How long a connection's jitter buffers wait for a missing packet. Every
// packet behind a gap waits with it, so the wait is what a loss costs: video
// waits about a round trip, for the resent packet; audio, which is never
// resent, waits only for packets that overtook each other, and the decoder
// conceals the loss. An audio buffer that waited a round trip for a packet
// that never comes would silence the voice that long at every loss.
// A buffer's kind is its first packet's payload type, as the remote
// description gives it: webrtcbin 1.22 turns retransmission on for every
// stream of a bundle, so that cannot tell them apart.
// Jitter buffers are added on streaming threads; the rest is called on the UI thread.
class VELMARINE_PLATFORM_EXPORT ReceiveBuffers : public std::enable_shared_from_this<ReceiveBuffers>
{
public:
    static constexpr int kReorderWaitMs = 60;
    static constexpr int kGapWaitMs = 25;

    explicit ReceiveBuffers(int retransmissionWaitMs);
    ~ReceiveBuffers();
    ReceiveBuffers(const ReceiveBuffers &) = delete;
    ReceiveBuffers &operator=(const ReceiveBuffers &) = delete;

    // The payload types whose packets are resent when lost (the remote's video).
    void setRetransmittedPayloads(std::set<int> payloads);
    // A new jitter buffer: its wait is set when its first packet comes.
    void add(GstElement *jitterBuffer);
    void setRetransmissionWait(int ms);
    int retransmissionWait() const;
    // The path's round trip as the receiver reports measure it, in ms.
    void setRoundTrip(int ms);

private:
    static GstPadProbeReturn onFirstPacket(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    static GstPadProbeReturn onRetransmissionRequest(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    void classify(GstElement *jitterBuffer, int payload);

    mutable std::mutex m_mutex;
    int m_retransmissionWaitMs;
    int m_roundTripMs = -1;
    std::set<int> m_retransmittedPayloads;
    // Weak: the buffers belong to the pipeline, which may drop them first.
    std::vector<std::unique_ptr<GWeakRef>> m_retransmitting;
};

}  // namespace velmarine::rtc
