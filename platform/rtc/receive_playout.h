#pragma once

#include <gst/base/gstbasesink.h>
#include <gst/gst.h>

#include <memory>
#include <mutex>

#include "platform/platform_export.h"
#include "platform/rtc/playout_delay.h"
#include "platform/rtc/voice_timeline.h"

namespace velmarine::rtc {

// Plays a connection's received pictures and voice at one shared delay after
// their due time (see PlayoutDelay), which keeps them in step.
// Each stream comes out of its jitter buffer into a queue, where its arrival
// is measured, and the sink after it plays in sync with the pipeline's clock.
// Measured at the sink instead, a buffer would count the time it waited
// behind the sink's own wait, and the delay would feed itself. The sink's
// offset is set as buffers arrive and as the pipeline gives out a new latency,
// so that it plays at the shared delay whatever that latency is (the jitter
// buffers report their whole retransmission wait as latency, which would hold
// every buffer that long).
// A picture that waits longer merely shows longer, and one that waits less
// shows sooner. Voice cannot: the time would be silence, or a skip. Voice
// follows a rising delay in short steps of the decoder's loss concealment,
// each played between two packets while the packets after it are moved that
// much later, and catches up with a falling one by playing a little faster
// (VoiceShortening) until it is back in step. Voice is dated on its RTP
// timeline (VoiceTimeline), where a lost packet is concealed in its place.
// Streams are added and measured on streaming threads; delayMs() from any thread.
class VELMARINE_PLATFORM_EXPORT ReceivePlayout : public std::enable_shared_from_this<ReceivePlayout>
{
public:
    // One concealed step of a rising delay, and the least time between two:
    // each is as short as a lost packet, and most of the voice stays real.
    static constexpr int kVoiceStepMs = 20;
    static constexpr int kVoiceStepIntervalMs = 100;
    // Left out of one buffer of voice at most: a quarter of a 20 ms packet.
    static constexpr int kVoiceShortenMs = 5;

    enum class Kind { Picture, Voice };

    ReceivePlayout() = default;
    ReceivePlayout(const ReceivePlayout &) = delete;
    ReceivePlayout &operator=(const ReceivePlayout &) = delete;

    // A received stream, before its first buffer: the queue its RTP packets
    // arrive in and the sink that plays it. A voice stream's depayloader
    // turns a lost-packet event into a gap its decoder conceals.
    void add(Kind kind, GstElement *queue, GstElement *sink);
    int delayMs() const;
    // How long the jitter buffers wait for a resent packet (see PlayoutDelay).
    void setResendWait(int ms);

private:
    struct Stream;
    struct SinkSide;
    static GstPadProbeReturn onLatency(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    static GstPadProbeReturn onArrival(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    static GstPadProbeReturn lostPacket(const Stream &stream, GstPadProbeInfo *info);
    static VoiceTimeline::Placed placeVoice(Stream &stream, GstPad *pad, GstPadProbeInfo *info);
    static void sendLost(Stream &stream, GstPad *pad, guint16 seqnum, GstClockTime pts, GstClockTime duration);
    static GstPadProbeReturn onVoiceToPlay(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    void arrived(Stream &stream, GstPad *pad, GstPadProbeInfo *info);

    mutable std::mutex m_mutex;
    PlayoutDelay m_delay;
};

}  // namespace velmarine::rtc
