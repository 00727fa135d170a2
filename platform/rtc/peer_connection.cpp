#include "platform/rtc/peer_connection.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <QCoroTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

#include "platform/rtc/gst_bus_watch.h"
#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/gst_state_mapping.h"
#include "platform/rtc/ice_server_config.h"
#include "platform/rtc/local_description.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/peer_remote_media.h"
#include "platform/rtc/pending_result.h"
#include "platform/rtc/receive_buffers.h"
#include "platform/rtc/receive_playout.h"
#include "platform/rtc/remote_audio_mixer.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_log.h"
#include "platform/rtc/rtc_stats.h"
#include "platform/rtc/rtcp_feedback.h"
#include "platform/rtc/sdp_media.h"
#include "platform/rtc/send_format.h"
#include "platform/rtc/send_ladder.h"
#include "platform/rtc/send_rate_controller.h"
#include "platform/rtc/stun_server_resolver.h"
#include "platform/rtc/track_source.h"
#include "platform/rtc/unconnected_report.h"

namespace velmarine::rtc {

using channels::ChannelMap;

namespace {

// The ICE agent asks the router for a port mapping (UPnP) and reports its
// gathering complete only when the router answered or 200 ms passed; the
// description waits for that on every connection. Browsers never ask, and a
// STUN or TURN server finds the same outside address.
// A name lookup on a working network takes tens of milliseconds, once per process.
constexpr std::chrono::milliseconds kStunLookupWait{300};
// The agent starts one connectivity check per pacing interval, and the
// controlling side nominates its first working pair only after the checks
// already waiting: at the agent's 20 ms and a dozen pairs (UDP and TCP, every
// address of both ends) that alone held each connection back by about 0.3 s.
// 5 ms is the least interval ICE allows.
constexpr guint kCheckPacingMs = 5;

void tuneIceAgent(GstElement *webrtcbin)
{
    GObject *ice = nullptr;
    g_object_get(webrtcbin, "ice-agent", &ice, nullptr);
    if (!ice)
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent")) {
        GObject *agent = nullptr;
        g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp"))
                g_object_set(agent, "upnp", FALSE, nullptr);
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "stun-pacing-timer"))
                g_object_set(agent, "stun-pacing-timer", kCheckPacingMs, nullptr);
            g_object_unref(agent);
        }
    }
    g_object_unref(ice);
}

// An engine operation that never replies fails instead of hanging its caller.
constexpr int kOperationTimeoutMs = 20000;
// A description made before every send pad has caps lacks the ssrc, the msid
// and the full codec lines that standard peers need; the first encoded frame
// usually comes within 100 ms.
constexpr int kSendCapsWaitMs = 3000;
constexpr int kSendCapsLookMs = 10;
// A connection that has not connected this long after it was made logs why.
constexpr int kUnconnectedReportMs = 10000;
// How often the send rate looks at the receiver reports (twice a second: a
// queue building up at a bottleneck is caught before it overflows), and how
// often they come.
constexpr int kAdaptIntervalMs = 500;
constexpr int kReportIntervalMs = 100;
constexpr double kReportShare = 0.25;  // of what the session sends (see onRtpBinElement)
// Between those looks a report of heavy loss is acted on as it comes: a
// bottleneck that suddenly got narrower overflows within a tenth of a second,
// and every look later loses more of the voice and pictures queued at it.
// Over this many packets at least, so that a few random losses are not taken
// for it.
constexpr double kHeavyLoss = 0.3;
constexpr std::int64_t kHeavyLossPackets = 10;
// Looks without any receiver report, while sending, before the rate backs off.
constexpr int kLooksWithoutReport = 4;
constexpr gint kRetransmissionRequests = 2;
// A jitter buffer holds a stream's first packet for its whole latency before
// it lets anything out, in case an earlier one is still on its way; a few
// packets in sequence show the stream starts there. A key frame comes as a
// burst of packets, so the first picture no longer waits out the latency.
constexpr guint kFastStartPackets = 3;
// The receive jitter buffer, in ms: the default, its range, and the least change applied.
constexpr int kDefaultReceiveLatencyMs = 100;
constexpr int kMinReceiveLatencyMs = 100;
constexpr int kMaxReceiveLatencyMs = 500;
// What a retransmission needs beyond the round trip: the gap is seen with the
// next packet, waited on for reordering, the request waits for its RTCP turn,
// and the packet may sit behind a large frame at the bottleneck.
constexpr int kRetransmissionMarginMs = 160;
constexpr int kReceiveLatencyStepMs = 40;

// The payloader sets the H.264 profile: a fixed profile-level-id here would
// block negotiation without an error.
const char *const kVideoReceiveCaps = "application/x-rtp,media=video,encoding-name=H264,clock-rate=90000,payload=96";
const char *const kAudioReceiveCaps = "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=97";

// Opus carries its own forward error correction, tuned to the measured loss.
// No queue after an appsrc: it pushes from its own streaming thread already,
// and drops the oldest buffer itself when the encoder falls behind; a queue
// would only add a thread and a hand-off per buffer.
QString audioSendBranch(const SendFormat &format)
{
    return QStringLiteral(
               "appsrc name=audiosend is-live=true format=time do-timestamp=true max-buffers=10 leaky-type=downstream "
               "! audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=48000,channels=1 "
               "! opusenc name=encoder inband-fec=true ! rtpopuspay pt=%1 "
               "! capsfilter caps=application/x-rtp,media=audio,encoding-name=OPUS,payload=%1")
        .arg(format.payload);
}

// Key frames are several times the size of other frames: on a slow link each
// one fills the bottleneck's queue for a moment, and a lost piece of it costs
// another one. So they come only every few seconds unless asked for (a far end
// that lost a frame asks at once), requests close together get one, and the
// encoder's buffer lets a frame be at most a fifth of a second's worth of bits
// (its default of 0.6 s allowed key frames that alone kept a 1 Mbit/s queue
// full for half a second).
constexpr int kKeyFrameInterval = 90;
constexpr int kEncoderBufferMs = 200;
constexpr quint64 kKeyFrameRequestGapMs = 250;

// The quality's ceiling for a capture height, in kbit/s.
int videoCeilingKbps(int height)
{
    return height <= 480 ? 1000 : height <= 720 ? 2500 : 4000;
}

// The "size" capsfilter lets the rate controller scale the picture down
// mid-call; it passes every size until then. The encoder starts at the rate
// controller's first target: until the first receiver report it is all the
// call knows of the path.
QString videoSendBranch(int startKbps, const SendFormat &format)
{
    // In an answer the offer's profile-level-id replaces the one the payloader
    // read from the stream, so that webrtcbin matches the track to the m-line.
    const QString profile = format.profileLevelId.isEmpty()
        ? QString()
        : QStringLiteral("! capssetter caps=application/x-rtp,profile-level-id=(string)%1 ").arg(format.profileLevelId);
    return QStringLiteral(
               "appsrc name=videosend is-live=true format=time do-timestamp=true max-buffers=3 leaky-type=downstream "
               "! videoscale ! capsfilter name=size caps=video/x-raw "
               "! x264enc name=encoder tune=zerolatency speed-preset=ultrafast threads=2 bitrate=%1 key-int-max=%4 "
               "vbv-buf-capacity=%5 min-force-key-unit-interval=%6 "
               "! video/x-h264,profile=constrained-baseline "
               "! rtph264pay name=payloader pt=%2 config-interval=-1 aggregate-mode=zero-latency %3"
               "! capsfilter caps=application/x-rtp,media=video,encoding-name=H264,payload=%2")
        .arg(startKbps)
        .arg(format.payload)
        .arg(profile)
        .arg(kKeyFrameInterval)
        .arg(kEncoderBufferMs)
        .arg(kKeyFrameRequestGapMs * GST_MSECOND);
}

// The payloader puts the encoder's parameter sets into its caps, and from
// there into our descriptions' sprop-parameter-sets. webrtcbin matches a
// remote offer's m-line to our track by intersecting caps, that field
// included, and the parameter sets change with the picture size, the level
// x264 picks for the bitrate, and its options: an offer from a peer whose
// encoder differs in any of these would be answered receive-only. They go
// in-band with every key frame (config-interval=-1), so the field goes.
GstPadProbeReturn withoutParameterSets(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps *caps = nullptr;
    gst_event_parse_caps(event, &caps);
    if (!caps || gst_caps_get_size(caps) == 0
        || !gst_structure_has_field(gst_caps_get_structure(caps, 0), "sprop-parameter-sets"))
        return GST_PAD_PROBE_OK;
    CapsPtr trimmed(gst_caps_copy(caps));
    gst_structure_remove_field(gst_caps_get_structure(trimmed.get(), 0), "sprop-parameter-sets");
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_caps(trimmed.get());
    return GST_PAD_PROBE_OK;
}

using TransceiverPtr = std::unique_ptr<GstWebRTCRTPTransceiver, GstObjectUnref>;

std::vector<TransceiverPtr> transceiversOf(GstElement *webrtc)
{
    std::vector<TransceiverPtr> out;
    GArray *list = nullptr;
    g_signal_emit_by_name(webrtc, "get-transceivers", &list);
    if (!list)
        return out;
    for (guint i = 0; i < list->len; ++i)
        out.emplace_back(GST_WEBRTC_RTP_TRANSCEIVER(gst_object_ref(g_array_index(list, GstWebRTCRTPTransceiver *, i))));
    g_array_unref(list);
    return out;
}

// Received streams come out of webrtcbin on their jitter buffer's own
// streaming thread into a queue, so that the jitter buffer goes on while the
// sink waits for each buffer's time to play (ReceivePlayout); they are
// decoded on the queue's thread.
// The depayloader asks for a key frame (RTCP PLI) when the stream starts
// without one (the sender's first one usually went out before the connection
// was up) and after a packet that stayed lost. Until that key frame comes the
// decoder goes on with what arrived and conceals the hole: waiting for it
// instead froze the picture for the jitter buffer's wait, a round trip and
// the key frame's own time on a slow link, a second and more.
const char *const kVideoReceiveBranch = "queue name=playout max-size-buffers=0 max-size-bytes=0 "
                                        "max-size-time=2000000000 leaky=downstream ! rtph264depay "
                                        "request-keyframe=true wait-for-keyframe=false ! h264parse "
                                        "! avdec_h264 max-threads=2 ! videoconvert ! video/x-raw,format=I420 "
                                        "! appsink name=sink async=false max-buffers=2 drop=true";
// A lost packet is rebuilt from the next one's redundancy (the sender's
// in-band FEC) or concealed, instead of a hole in the voice. Voice that comes
// later than the longest playout delay is dropped rather than played late.
const char *const kAudioReceiveBranch =
    "queue name=playout max-size-buffers=0 max-size-bytes=0 max-size-time=2000000000 leaky=downstream "
    "! rtpopusdepay ! opusdec plc=true use-inband-fec=true ! audioconvert ! audioresample "
    "! audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1 "
    "! appsink name=sink async=false max-lateness=10000000";

// The decoder writes each picture into its own buffers, padded as the codec
// needs them; unless what follows reads the planes' layout from the buffer's
// video meta, it copies every picture into a plain buffer (a full frame's
// memcpy on the receive thread). Everything that reads received frames maps
// them with gst_video_frame_map, which follows the meta; the buffer goes to
// the sinks shared and goes back to the decoder when the last one lets go.
GstPadProbeReturn acceptVideoMeta(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstQuery *query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) == GST_QUERY_ALLOCATION
        && !gst_query_find_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr))
        gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
    return GST_PAD_PROBE_OK;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

SessionDescription toDescription(const GstWebRTCSessionDescription *description)
{
    GCharPtr text(gst_sdp_message_as_text(description->sdp));
    return {QString::fromUtf8(gst_webrtc_sdp_type_to_string(description->type)), QString::fromUtf8(text.get())};
}

}  // namespace

// What webrtcbin's signal handlers get as user data. Lives until the pipeline
// is gone, so a signal already running while the connection closes is safe.
struct PeerSignalContext
{
    std::weak_ptr<PeerConnection> connection;
    std::shared_ptr<PeerRemoteMedia> remote;
    std::shared_ptr<ReceiveBuffers> buffers;
    std::shared_ptr<ReceivePlayout> playout;

    static void onIceCandidate(GstElement *, guint mline, gchar *candidate, gpointer data);
    static void onStateNotify(GObject *webrtc, GParamSpec *spec, gpointer data);
    static void onPadAdded(GstElement *webrtc, GstPad *pad, gpointer data);
    static void onRtpBinElement(GstBin *rtpbin, GstElement *element, gpointer data);
    static void onNewJitterBuffer(GstElement *rtpbin, GstElement *jitterBuffer, guint session, guint ssrc,
                                  gpointer data);
    static void onPromiseReply(GstPromise *promise, gpointer data);
    // A promise whose reply finishes the connection's operation `id`.
    static GstPromise *newPromise(std::weak_ptr<PeerConnection> connection, std::uint64_t id,
                                  PeerConnection::ReplyKind kind);
};

struct PeerConnection::Outcome
{
    QString error;  // empty on success
    std::optional<SessionDescription> description;
    std::vector<RtcStatsReport> stats;
};

struct PeerConnection::Sender
{
    std::shared_ptr<MediaStreamTrack> track;
    TrackSource::SinkId sinkId = 0;
    ElementPtr appsrc;
    PadPtr sinkPad;  // webrtcbin's
    int mline = -1;  // the remote offer's m-line it answers; -1 in our own offers
    ElementPtr encoder;
    // Video only: the picture size the encoder gets, one frame in how many is
    // sent, and the rate it follows.
    ElementPtr sizeFilter;
    std::shared_ptr<std::atomic<int>> frameDivisor = std::make_shared<std::atomic<int>>(1);
    // RTP packets and bytes handed to webrtcbin, counted on the streaming thread.
    struct SentCount
    {
        std::atomic<std::uint64_t> packets{0};
        std::atomic<std::uint64_t> bytes{0};
    };
    std::shared_ptr<SentCount> sent = std::make_shared<SentCount>();
    int captureWidth = 0;
    int captureHeight = 0;
    int frameRate = 30;
    std::optional<SendRateController> rate;
    SendLayer layer;
    // The serial and running counts of the last receiver report taken, the
    // sent-byte count read with it, and how many looks since one came.
    std::uint64_t lastSerial = 0;
    std::uint32_t lastHighestSequence = 0;
    std::int64_t lastCumulativeLost = 0;
    std::int64_t lastBytesSent = -1;
    std::int64_t lastPacketsSent = 0;
    qint64 lastBytesMs = 0;
    int looksWithoutReport = 0;

    // Packets the far end expected of us, and lost, between the report taken
    // last and this one, from the reports' running counts.
    struct Loss
    {
        std::int64_t expected = 0;
        std::int64_t lost = 0;
    };
    Loss lossSinceLast(const RtcpFeedback::Block &report) const
    {
        return {std::int64_t(std::uint32_t(report.highestSequence - lastHighestSequence)),
                report.cumulativeLost - lastCumulativeLost};
    }
};

// The connection's GStreamer side. Released off the UI thread: stopping a
// pipeline can block while webrtcbin finishes an operation.
struct PeerConnection::Native
{
    ElementPtr pipeline;
    ElementPtr webrtc;
    std::unique_ptr<GstBusWatch> watch;
    std::unique_ptr<PeerSignalContext> context;  // freed only after the pipeline is gone
    std::vector<ElementPtr> appsrcs;             // of the senders, released with the pipeline
    std::shared_ptr<RtcpFeedback> feedback;      // fed by the RTCP threads until the pipeline is gone

    void release()
    {
        if (pipeline)
            gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        if (watch)
            watch->stop();
        appsrcs.clear();
        feedback.reset();
        webrtc.reset();
        pipeline.reset();
        context.reset();
    }
};

enum class PeerConnection::ReplyKind { Description, Plain, Stats };

// What a promise's change function gets as user data.
struct PromiseContext
{
    std::weak_ptr<PeerConnection> connection;
    std::uint64_t operation;
    PeerConnection::ReplyKind kind;
};

namespace {

struct RemoteSinkContext
{
    std::shared_ptr<TrackSource> source;
    std::shared_ptr<PeerRemoteMedia> remote;
    bool video;
};

GstFlowReturn onRemoteSample(GstAppSink *sink, gpointer data)
{
    auto *context = static_cast<RemoteSinkContext *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    context->source->deliver(sample);
    gst_sample_unref(sample);
    if (context->video)
        ++context->remote->framesDecoded;
    return GST_FLOW_OK;
}

}  // namespace

// on-ice-candidate, on wb:pc: a local candidate for the m-line.
void PeerSignalContext::onIceCandidate(GstElement *, guint mline, gchar *candidate, gpointer data)
{
    auto weak = static_cast<PeerSignalContext *>(data)->connection;
    RtcEngine::postToUi([weak, mline, text = QString::fromUtf8(candidate)] {
        if (auto self = weak.lock())
            self->handleIceCandidate(int(mline), text);
    });
}

// notify::*-state, on wb:pc (webrtcbin drops its lock around notify, so the
// property can be read here).
void PeerSignalContext::onStateNotify(GObject *webrtc, GParamSpec *spec, gpointer data)
{
    auto weak = static_cast<PeerSignalContext *>(data)->connection;
    gint value = 0;
    g_object_get(webrtc, spec->name, &value, nullptr);
    RtcEngine::postToUi([weak, name = QByteArray(spec->name), value] {
        if (auto self = weak.lock())
            self->handleStateChange(name.constData(), value);
    });
}

// pad-added, on a streaming thread: a received stream starts; decode it into
// the m-line's track source.
void PeerSignalContext::onPadAdded(GstElement *webrtc, GstPad *pad, gpointer data)
{
    auto *context = static_cast<PeerSignalContext *>(data);
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    CapsPtr caps(gst_pad_get_current_caps(pad));
    const gchar *media = caps ? gst_structure_get_string(gst_caps_get_structure(caps.get(), 0), "media") : nullptr;
    const bool video = media && g_str_equal(media, "video");
    auto source = context->remote->claim(video ? TrackSource::Kind::Video : TrackSource::Kind::Audio);
    if (!source)
        return;
    GError *rawError = nullptr;
    GstElement *bin = gst_parse_bin_from_description(video ? kVideoReceiveBranch : kAudioReceiveBranch, TRUE,
                                                     &rawError);
    GErrorPtr error(rawError);
    if (!bin) {
        qCWarning(lcRtc) << "receive branch:" << (error ? error->message : "");
        return;
    }
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(bin), "sink"));
    ElementPtr queue(gst_bin_get_by_name(GST_BIN(bin), "playout"));
    context->playout->add(video ? ReceivePlayout::Kind::Picture : ReceivePlayout::Kind::Voice, queue.get(), sink.get());
    if (video) {
        PadPtr sinkInput(gst_element_get_static_pad(sink.get(), "sink"));
        gst_pad_add_probe(sinkInput.get(), GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, acceptVideoMeta, nullptr, nullptr);
    }
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onRemoteSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks,
                               new RemoteSinkContext{source, context->remote, video},
                               [](gpointer p) { delete static_cast<RemoteSinkContext *>(p); });
    ElementPtr pipeline(GST_ELEMENT(gst_element_get_parent(webrtc)));
    gst_bin_add(GST_BIN(pipeline.get()), bin);
    gst_element_sync_state_with_parent(bin);
    PadPtr sinkPad(gst_element_get_static_pad(bin, "sink"));
    if (gst_pad_link(pad, sinkPad.get()) != GST_PAD_LINK_OK)
        qCWarning(lcRtc) << "could not link the received" << (video ? "video" : "audio");
}

// element-added on rtpbin: an RTP session is made as a description is set.
// RTCP every 0.1 s instead of every five: the rate follows the path only as
// fast as receiver reports come, and a retransmission request (NACK) may go
// out ahead of its turn only once per interval; the others wait for the next
// turn, and with 5 s (even 0.5 s) they come after the packet's deadline. Set
// as the session is made: its first report is scheduled from the interval it
// has when it starts (1-4 s later with the default), and until the first
// reports went both ways no round trip is known and the receive buffer
// waits as if the path were short.
// That interval is only the shortest: the session also spaces its reports so
// that they take a share of what it sends (by default 5 %), and below about
// 1 Mbit/s that spaced the reports that carry the loss and the round trip
// (the feedback in between carries neither) 0.4 s apart, at the rate floor a
// second: the rate followed a slow path at a fraction of the pace it follows
// a fast one. With a quarter, on a 1 Mbit/s link nine in ten came within
// 0.13 s of the one before, for some 13 kbit/s more RTCP.
void PeerSignalContext::onRtpBinElement(GstBin *, GstElement *element, gpointer)
{
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "rtcp-min-interval"))
        g_object_set(element, "rtcp-min-interval", guint64(kReportIntervalMs) * GST_MSECOND, "rtcp-fraction",
                     kReportShare, nullptr);
}

// new-jitterbuffer, on a streaming thread, after webrtcbin's own handler set
// retransmission on or off. A lost packet is asked for at most twice: on a
// congested path unbounded requests and their answers make the congestion
// worse.
void PeerSignalContext::onNewJitterBuffer(GstElement *, GstElement *jitterBuffer, guint, guint, gpointer data)
{
    g_object_set(jitterBuffer, "rtx-max-retries", kRetransmissionRequests, nullptr);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(jitterBuffer), "faststart-min-packets"))
        g_object_set(jitterBuffer, "faststart-min-packets", kFastStartPackets, nullptr);
    static_cast<PeerSignalContext *>(data)->buffers->add(jitterBuffer);
}

// A promise of create-offer/answer, set-local/remote-description or get-stats
// replied, on wb:pc. Its result goes to the operation waiting on the UI thread.
void PeerSignalContext::onPromiseReply(GstPromise *promise, gpointer data)
{
    auto *context = static_cast<PromiseContext *>(data);
    PeerConnection::Outcome outcome;
    const GstPromiseResult result = gst_promise_wait(promise);
    const GstStructure *reply = result == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
    if (result != GST_PROMISE_RESULT_REPLIED) {
        outcome.error = QStringLiteral("the operation was interrupted");
    } else if (reply && gst_structure_has_field(reply, "error")) {
        GError *rawError = nullptr;
        gst_structure_get(reply, "error", G_TYPE_ERROR, &rawError, nullptr);
        GErrorPtr error(rawError);
        outcome.error = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    } else if (context->kind == PeerConnection::ReplyKind::Description) {
        GstWebRTCSessionDescription *rawDescription = nullptr;
        const char *field = reply && gst_structure_has_field(reply, "offer") ? "offer" : "answer";
        if (reply)
            gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &rawDescription, nullptr);
        SessionDescriptionPtr description(rawDescription);
        if (description)
            outcome.description = toDescription(description.get());
        else
            outcome.error = QStringLiteral("no description was made");
    } else if (context->kind == PeerConnection::ReplyKind::Stats) {
        outcome.stats = statsFromStructure(reply);
    }
    RtcEngine::postToUi([weak = context->connection, id = context->operation, outcome = std::move(outcome)]() mutable {
        if (auto self = weak.lock())
            self->finishOperation(id, std::move(outcome));
    });
}

std::shared_ptr<PeerConnection> PeerConnection::create(RtcEngine &engine, const ChannelMap &configuration)
{
    std::shared_ptr<PeerConnection> connection(new PeerConnection(engine));
    QString error;
    if (!connection->build(configuration, error))
        throw std::runtime_error(error.toStdString());
    return connection;
}

PeerConnection::PeerConnection(RtcEngine &engine)
    : m_engine(engine)
{
}

PeerConnection::~PeerConnection()
{
    beginClose({});
}

bool PeerConnection::build(const ChannelMap &configuration, QString &error)
{
    m_native = std::make_unique<Native>();
    Native &native = *m_native;
    native.pipeline.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("peer"))));
    m_engine.watchPipeline(native.pipeline.get());
    GstElement *webrtcbin = gst_element_factory_make("webrtcbin", "webrtc");
    if (!webrtcbin) {
        error = QStringLiteral("webrtcbin is not installed");
        return false;
    }
    native.webrtc.reset(GST_ELEMENT(gst_object_ref_sink(webrtcbin)));
    gst_bin_add(GST_BIN(native.pipeline.get()), webrtcbin);
    // 100 ms of jitter buffer instead of 200: the first remote frame comes
    // sooner, and calls between our peers see little jitter.
    g_object_set(webrtcbin, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency",
                 guint(kDefaultReceiveLatencyMs), nullptr);
    tuneIceAgent(webrtcbin);
    const IceServerConfig ice = IceServerConfig::fromConfiguration(configuration);
    if (const QString stun = StunServerResolver::firstResolved(ice.stunServers, kStunLookupWait); !stun.isEmpty())
        g_object_set(webrtcbin, "stun-server", stun.toUtf8().constData(), nullptr);
    for (const QString &turn : ice.turnServers) {
        gboolean added = FALSE;
        g_signal_emit_by_name(webrtcbin, "add-turn-server", turn.toUtf8().constData(), &added);
        if (!added)
            qCWarning(lcRtc) << "TURN server refused";  // the URI holds a secret: never logged
    }

    m_remote = std::make_shared<PeerRemoteMedia>(m_engine.remoteMixer());
    m_feedback = std::make_shared<RtcpFeedback>();
    m_remoteStream = std::make_shared<MediaStream>(newId(), nullptr);
    m_receiveBuffers = std::make_shared<ReceiveBuffers>(kDefaultReceiveLatencyMs);
    m_receivePlayout = std::make_shared<ReceivePlayout>();
    m_receivePlayout->setResendWait(kDefaultReceiveLatencyMs);
    native.context = std::make_unique<PeerSignalContext>(
        PeerSignalContext{weak_from_this(), m_remote, m_receiveBuffers, m_receivePlayout});
    PeerSignalContext *context = native.context.get();
    g_signal_connect(webrtcbin, "on-ice-candidate", G_CALLBACK(PeerSignalContext::onIceCandidate), context);
    for (const char *signal : {"notify::signaling-state", "notify::connection-state", "notify::ice-connection-state",
                               "notify::ice-gathering-state"})
        g_signal_connect(webrtcbin, signal, G_CALLBACK(PeerSignalContext::onStateNotify), context);
    g_signal_connect(webrtcbin, "pad-added", G_CALLBACK(PeerSignalContext::onPadAdded), context);
    if (ElementPtr rtpbin{gst_bin_get_by_name(GST_BIN(webrtcbin), "rtpbin")}) {
        g_signal_connect(rtpbin.get(), "new-jitterbuffer", G_CALLBACK(PeerSignalContext::onNewJitterBuffer), context);
        g_signal_connect(rtpbin.get(), "element-added", G_CALLBACK(PeerSignalContext::onRtpBinElement), nullptr);
    }

    std::weak_ptr<PeerConnection> weak = weak_from_this();
    native.watch = std::make_unique<GstBusWatch>(native.pipeline.get(), [weak](const BusEvent &event) {
        auto self = weak.lock();
        if (!self)
            return;
        if (event.type == BusEvent::Type::Error)
            self->handleBusError(event.source + QStringLiteral(": ") + event.message);
        else if (event.type == BusEvent::Type::Warning)
            qCInfo(lcRtc) << "peer connection warning:" << event.source << event.message;
    });
    if (gst_element_set_state(native.pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = QStringLiteral("the peer connection pipeline could not start");
        return false;
    }
    QTimer::singleShot(kUnconnectedReportMs, [weak] {
        if (auto self = weak.lock())
            self->reportIfUnconnected();
    });
    return true;
}

GstElement *PeerConnection::webrtc() const
{
    return m_native ? m_native->webrtc.get() : nullptr;
}

void PeerConnection::ensureOpen() const
{
    if (m_closed)
        throw std::runtime_error("the peer connection is closed");
}

QCoro::Task<> PeerConnection::addTrack(std::shared_ptr<MediaStreamTrack> track, std::shared_ptr<MediaStream> stream)
{
    ensureOpen();
    if (!track || !track->isLocal() || track->ended())
        throw std::runtime_error("only a live local track can be sent");
    for (const auto &sender : m_senders) {
        if (sender->track == track)
            throw std::runtime_error("the track is already sent on this connection");
    }
    const bool video = track->kind() == QLatin1String("video");
    // After a remote offer the track goes out on the offer's first free m-line
    // of its kind, in the offer's payload format.
    SendFormat format = SendFormat::own(video);
    int mline = -1;
    if (m_remoteOffered) {
        mline = claimOfferedMline(track->kind());
        if (mline < 0)
            throw std::runtime_error("the offer has no m-line to send this track on");
        const auto offered = SendFormat::fromOffer(m_remoteMedia[std::size_t(mline)]);
        if (!offered)
            throw std::runtime_error("the offer has no codec this engine sends");
        format = *offered;
    }
    CapsPtr caps(track->source()->currentCaps());
    int width = 640;
    int height = 480;
    int frameRate = 30;
    if (caps && video) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps.get())) {
            width = GST_VIDEO_INFO_WIDTH(&info);
            height = GST_VIDEO_INFO_HEIGHT(&info);
            if (GST_VIDEO_INFO_FPS_D(&info) > 0 && GST_VIDEO_INFO_FPS_N(&info) > 0)
                frameRate = std::max(1, GST_VIDEO_INFO_FPS_N(&info) / GST_VIDEO_INFO_FPS_D(&info));
        }
    }
    const SendRateController rate(videoCeilingKbps(height));
    const QString description = video ? videoSendBranch(rate.targetKbps(), format) : audioSendBranch(format);
    GError *rawError = nullptr;
    GstElement *bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &rawError);
    GErrorPtr error(rawError);
    if (!bin) {
        const QString message = QString::fromUtf8(error ? error->message : "");
        throw std::runtime_error(("could not build the send branch: " + message).toStdString());
    }
    auto sender = std::make_unique<Sender>();
    sender->track = track;
    // Named by kind: its streaming thread (and the encoder's threads it
    // starts) carry the name, which tells them apart in a profile.
    sender->appsrc.reset(gst_bin_get_by_name(GST_BIN(bin), video ? "videosend" : "audiosend"));
    sender->encoder.reset(gst_bin_get_by_name(GST_BIN(bin), "encoder"));
    if (video) {
        sender->sizeFilter.reset(gst_bin_get_by_name(GST_BIN(bin), "size"));
        ElementPtr payloader(gst_bin_get_by_name(GST_BIN(bin), "payloader"));
        PadPtr payloaderSrc(gst_element_get_static_pad(payloader.get(), "src"));
        gst_pad_add_probe(payloaderSrc.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, withoutParameterSets, nullptr,
                          nullptr);
        sender->captureWidth = width;
        sender->captureHeight = height;
        sender->frameRate = frameRate;
        sender->rate = rate;
        sender->layer = SendLayer::at(0, width, height);
    }
    if (caps)
        gst_app_src_set_caps(GST_APP_SRC(sender->appsrc.get()), caps.get());

    GstElement *pipeline = m_native->pipeline.get();
    gst_bin_add(GST_BIN(pipeline), bin);
    PadPtr src(gst_element_get_static_pad(bin, "src"));
    if (mline >= 0) {
        // The pad named after the m-line takes the transceiver webrtcbin made
        // for it from the offer; one the offer made receive-only sends too.
        for (auto &transceiver : transceiversOf(webrtc())) {
            guint index = G_MAXUINT;
            GstWebRTCRTPTransceiverDirection direction{};
            g_object_get(transceiver.get(), "mlineindex", &index, "direction", &direction, nullptr);
            if (int(index) == mline
                && (direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY
                    || direction == GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_INACTIVE))
                g_object_set(transceiver.get(), "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
        }
    }
    const QByteArray padName = mline >= 0 ? QByteArray("sink_") + QByteArray::number(mline) : QByteArray("sink_%u");
    sender->sinkPad.reset(gst_element_request_pad_simple(webrtc(), padName.constData()));
    if (sender->sinkPad && stream)
        g_object_set(sender->sinkPad.get(), "msid", stream->id().toUtf8().constData(), nullptr);
    if (!sender->sinkPad || gst_pad_link(src.get(), sender->sinkPad.get()) != GST_PAD_LINK_OK) {
        if (sender->sinkPad)
            gst_element_release_request_pad(webrtc(), sender->sinkPad.get());
        gst_bin_remove(GST_BIN(pipeline), bin);
        throw std::runtime_error("webrtcbin refused the track");
    }
    if (video) {
        // What the encoder really sends, for the rate controller; read without
        // webrtcbin's statistics, whose source walk races the RTP threads.
        auto *counter = new std::shared_ptr<Sender::SentCount>(sender->sent);
        gst_pad_add_probe(
            sender->sinkPad.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad *, GstPadProbeInfo *info, gpointer data) {
                auto &sent = **static_cast<std::shared_ptr<Sender::SentCount> *>(data);
                if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
                    sent.bytes += gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
                    ++sent.packets;
                } else {
                    GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
                    sent.bytes += gst_buffer_list_calculate_size(list);
                    sent.packets += gst_buffer_list_length(list);
                }
                return GST_PAD_PROBE_OK;
            },
            counter, [](gpointer data) { delete static_cast<std::shared_ptr<Sender::SentCount> *>(data); });
        // Lost video packets are asked for again (NACK) and resent (RTX).
        GstWebRTCRTPTransceiver *rawTransceiver = nullptr;
        g_object_get(sender->sinkPad.get(), "transceiver", &rawTransceiver, nullptr);
        TransceiverPtr transceiver(rawTransceiver);
        if (transceiver)
            g_object_set(transceiver.get(), "do-nack", TRUE, nullptr);
    }
    gst_element_sync_state_with_parent(bin);

    // The capture's buffers carry the capture pipeline's times; appsrc stamps
    // them again with this pipeline's running time.
    GstElement *appsrc = sender->appsrc.get();  // lives until the sink is removed
    auto divisor = sender->frameDivisor;
    auto counter = std::make_shared<std::uint64_t>(0);  // touched by the one streaming thread only
    sender->sinkId = track->source()->addSink([appsrc, divisor, counter](GstBuffer *buffer, GstCaps *bufferCaps) {
        if ((*counter)++ % std::uint64_t(std::max(1, divisor->load())) != 0)
            return;
        GstBuffer *copy = gst_buffer_copy(buffer);
        GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
        GstSample *sample = gst_sample_new(copy, bufferCaps, nullptr, nullptr);
        gst_app_src_push_sample(GST_APP_SRC(appsrc), sample);
        gst_sample_unref(sample);
        gst_buffer_unref(copy);
    });
    sender->mline = mline;
    (video ? m_sendsVideo : m_sendsAudio) = true;
    m_senders.push_back(std::move(sender));
    co_return;
}

int PeerConnection::claimOfferedMline(const QString &kind) const
{
    for (std::size_t i = 0; i < m_remoteMedia.size(); ++i) {
        const auto &m = m_remoteMedia[i];
        if (m.kind != kind || m.rejected
            || (m.direction != QLatin1String("sendrecv") && m.direction != QLatin1String("recvonly")))
            continue;
        bool taken = false;
        for (const auto &sender : m_senders)
            taken |= sender->mline == int(i);
        if (!taken)
            return int(i);
    }
    return -1;
}

void PeerConnection::enableVideoRetransmission()
{
    for (auto &transceiver : transceiversOf(webrtc())) {
        GstWebRTCKind kind = GST_WEBRTC_KIND_UNKNOWN;
        g_object_get(transceiver.get(), "kind", &kind, nullptr);
        if (kind == GST_WEBRTC_KIND_VIDEO)
            g_object_set(transceiver.get(), "do-nack", TRUE, nullptr);
    }
}

QCoro::Task<> PeerConnection::waitForSendCaps()
{
    auto self = shared_from_this();
    QElapsedTimer waited;
    waited.start();
    while (!m_closed) {
        std::vector<QString> missing;
        for (const auto &sender : m_senders) {
            if (!gst_pad_has_current_caps(sender->sinkPad.get()))
                missing.push_back(sender->track->kind());
        }
        if (missing.empty())
            co_return;
        if (waited.elapsed() >= kSendCapsWaitMs) {
            QStringList kinds(missing.begin(), missing.end());
            qCWarning(lcRtc) << "no encoded" << kinds.join(QLatin1String(" and ")) << "after" << waited.elapsed()
                             << "ms: the description goes out without its full codec and ssrc lines";
            co_return;
        }
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(kSendCapsLookMs);
        co_await timer;
    }
}

void PeerConnection::addReceiveTransceivers(const ChannelMap &constraints)
{
    auto wants = [&](const char *key) {
        auto it = constraints.find(QString::fromLatin1(key));
        const bool *b = it == constraints.end() ? nullptr : it->second.get<bool>();
        return b && *b;
    };
    auto add = [&](const char *capsText) {
        CapsPtr caps(gst_caps_from_string(capsText));
        GstWebRTCRTPTransceiver *rawTransceiver = nullptr;
        g_signal_emit_by_name(webrtc(), "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps.get(),
                              &rawTransceiver);
        TransceiverPtr transceiver(rawTransceiver);
    };
    if (wants("offerToReceiveAudio") && !m_sendsAudio && !m_receivesAudio) {
        add(kAudioReceiveCaps);
        m_receivesAudio = true;
    }
    if (wants("offerToReceiveVideo") && !m_sendsVideo && !m_receivesVideo) {
        add(kVideoReceiveCaps);
        m_receivesVideo = true;
    }
}

std::shared_ptr<PendingResult<PeerConnection::Outcome>> PeerConnection::startOperation(std::uint64_t &id)
{
    auto pending = std::make_shared<PendingResult<Outcome>>();
    id = m_nextOperation++;
    m_pending[id] = pending;
    std::weak_ptr<PendingResult<Outcome>> weak = pending;
    QTimer::singleShot(kOperationTimeoutMs, [weak] {
        if (auto p = weak.lock())
            p->fail(QStringLiteral("the WebRTC engine did not answer in time"));
    });
    return pending;
}

GstPromise *PeerSignalContext::newPromise(std::weak_ptr<PeerConnection> connection, std::uint64_t id,
                                          PeerConnection::ReplyKind kind)
{
    return gst_promise_new_with_change_func(onPromiseReply, new PromiseContext{std::move(connection), id, kind},
                                            [](gpointer p) { delete static_cast<PromiseContext *>(p); });
}

void PeerConnection::finishOperation(std::uint64_t id, Outcome outcome)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    auto pending = it->second;
    m_pending.erase(it);
    pending->resolve(std::move(outcome));
}

void PeerConnection::failPending(const QString &message)
{
    for (auto &[id, pending] : std::exchange(m_pending, {}))
        pending->fail(message);
}

QCoro::Task<PeerConnection::Outcome> PeerConnection::runPromised(const char *signal, void *argument, ReplyKind kind)
{
    auto self = shared_from_this();  // alive until the reply, whatever the caller drops
    ensureOpen();
    std::uint64_t id = 0;
    auto pending = startOperation(id);
    PromisePtr promise(PeerSignalContext::newPromise(weak_from_this(), id, kind));
    g_signal_emit_by_name(webrtc(), signal, argument, promise.get());
    promise.reset();  // webrtcbin holds its own reference until it replies
    auto waiter = untilDone(pending);
    Outcome outcome = co_await waiter;
    if (!outcome.error.isEmpty())
        throw std::runtime_error(outcome.error.toStdString());
    co_return outcome;
}

QCoro::Task<SessionDescription> PeerConnection::createDescription(const char *signal)
{
    auto self = shared_from_this();
    co_await waitForSendCaps();
    ensureOpen();
    enableVideoRetransmission();
    Outcome outcome = co_await runPromised(signal, nullptr, ReplyKind::Description);
    SessionDescription description = *outcome.description;
    description.sdp = completeLocalDescription(description.sdp);
    co_return description;
}

QCoro::Task<SessionDescription> PeerConnection::createOffer(ChannelMap constraints)
{
    ensureOpen();
    addReceiveTransceivers(constraints);
    co_return co_await createDescription("create-offer");
}

QCoro::Task<SessionDescription> PeerConnection::createAnswer(ChannelMap)
{
    co_return co_await createDescription("create-answer");
}

QCoro::Task<> PeerConnection::setDescription(const char *signal, SessionDescription description)
{
    auto self = shared_from_this();
    ensureOpen();
    GstWebRTCSDPType type;
    if (description.type == QLatin1String("offer"))
        type = GST_WEBRTC_SDP_TYPE_OFFER;
    else if (description.type == QLatin1String("answer"))
        type = GST_WEBRTC_SDP_TYPE_ANSWER;
    else if (description.type == QLatin1String("pranswer"))
        type = GST_WEBRTC_SDP_TYPE_PRANSWER;
    else
        throw std::runtime_error(("unknown description type: " + description.type).toStdString());
    GstSDPMessage *rawSdp = nullptr;
    gst_sdp_message_new_from_text(description.sdp.toUtf8().constData(), &rawSdp);
    SdpMessagePtr sdp(rawSdp);
    if (!sdp || gst_sdp_message_medias_len(sdp.get()) == 0)
        throw std::runtime_error("the session description is not valid SDP");
    // The description takes the SDP message; webrtcbin copies what it keeps.
    SessionDescriptionPtr native(gst_webrtc_session_description_new(type, sdp.release()));
    co_await runPromised(signal, native.get(), ReplyKind::Plain);
}

QCoro::Task<> PeerConnection::setLocalDescription(SessionDescription description)
{
    auto self = shared_from_this();
    const auto media = SdpMedia::parse(description.sdp);
    co_await setDescription("set-local-description", description);
    m_localMids.clear();
    for (const auto &m : media)
        m_localMids.push_back(m.mid);
}

QCoro::Task<> PeerConnection::setRemoteDescription(SessionDescription description)
{
    auto self = shared_from_this();
    const auto media = SdpMedia::parse(description.sdp);
    // Known before the first packet can come: it decides its jitter buffer's wait.
    std::set<int> videoPayloads;
    for (const auto &m : media) {
        if (m.kind == QLatin1String("video")) {
            for (const auto &format : m.formats)
                videoPayloads.insert(format.payload);
        }
    }
    m_receiveBuffers->setRetransmittedPayloads(std::move(videoPayloads));
    co_await setDescription("set-remote-description", description);
    if (m_closed)
        co_return;
    m_remoteMids.clear();
    for (const auto &m : media)
        m_remoteMids.push_back(m.mid);
    m_remoteMedia = media;
    m_remoteOffered = description.type == QLatin1String("offer");
    m_hasRemoteDescription = true;
    // Remote tracks are announced when the description says media will come,
    // as browsers do; frames follow once the connection is up.
    std::vector<TrackEvent> events;
    for (std::size_t i = 0; i < media.size(); ++i) {
        const auto &m = media[i];
        const bool audio = m.kind == QLatin1String("audio");
        if ((!audio && m.kind != QLatin1String("video")) || m.rejected)
            continue;
        if (m.direction != QLatin1String("sendrecv") && m.direction != QLatin1String("sendonly"))
            continue;
        if (m_remoteTracks.count(int(i)))
            continue;
        auto source = m_remote->source(int(i), audio ? TrackSource::Kind::Audio : TrackSource::Kind::Video);
        if (!source)
            continue;
        auto track = std::make_shared<MediaStreamTrack>(newId(), m.kind, QStringLiteral("remote ") + m.kind, false,
                                                        source, std::function<void()>());
        m_remoteTracks[int(i)] = track;
        m_remoteStream->addTrack(track);
        events.push_back({track, {m_remoteStream}});
    }
    for (const auto &candidate : std::exchange(m_queuedCandidates, {}))
        addCandidateNow(candidate);
    for (const auto &event : events) {
        if (m_closed)
            break;
        if (m_onTrack)
            m_onTrack(event);
    }
}

std::optional<SessionDescription> PeerConnection::localDescription() const
{
    if (m_closed)
        return std::nullopt;
    GstWebRTCSessionDescription *raw = nullptr;
    g_object_get(webrtc(), "local-description", &raw, nullptr);
    SessionDescriptionPtr description(raw);
    if (!description)
        return std::nullopt;
    return toDescription(description.get());
}

std::optional<SessionDescription> PeerConnection::remoteDescription() const
{
    if (m_closed)
        return std::nullopt;
    GstWebRTCSessionDescription *raw = nullptr;
    g_object_get(webrtc(), "remote-description", &raw, nullptr);
    SessionDescriptionPtr description(raw);
    if (!description)
        return std::nullopt;
    return toDescription(description.get());
}

QCoro::Task<> PeerConnection::addCandidate(IceCandidate candidate)
{
    ensureOpen();
    if (candidate.candidate.trimmed().isEmpty())
        co_return;  // end of candidates: webrtcbin needs no marker
    if (!m_hasRemoteDescription) {
        m_queuedCandidates.push_back(std::move(candidate));
        co_return;
    }
    addCandidateNow(candidate);
}

void PeerConnection::addCandidateNow(const IceCandidate &candidate)
{
    int index = -1;
    if (candidate.sdpMLineIndex && *candidate.sdpMLineIndex >= 0
        && std::size_t(*candidate.sdpMLineIndex) < m_remoteMids.size())
        index = *candidate.sdpMLineIndex;
    else if (candidate.sdpMid) {
        for (std::size_t i = 0; i < m_remoteMids.size(); ++i) {
            if (m_remoteMids[i] == *candidate.sdpMid)
                index = int(i);
        }
    }
    if (index < 0)
        throw std::runtime_error("the candidate names no m-line of the remote description");
    QString text = candidate.candidate.trimmed();
    if (text.startsWith(QLatin1String("a=")))
        text = text.mid(2);
    g_signal_emit_by_name(webrtc(), "add-ice-candidate", guint(index), text.toUtf8().constData());
    ++m_candidatesReceived;
}

QCoro::Task<std::vector<RtcStatsReport>> PeerConnection::getStats()
{
    auto self = shared_from_this();
    Outcome outcome = co_await runPromised("get-stats", nullptr, ReplyKind::Stats);
    // webrtcbin counts no frames and mislabels kinds under bundle: the engine's
    // own decoded-frame count is the video report that matters.
    bool receivesVideo = false;
    for (const auto &[mline, track] : m_remoteTracks)
        receivesVideo |= track->kind() == QLatin1String("video");
    if (receivesVideo) {
        RtcStatsReport report;
        report.id = QStringLiteral("inbound-rtp-video-decoded");
        report.type = QStringLiteral("inbound-rtp");
        report.values[QStringLiteral("kind")] = QStringLiteral("video");
        report.values[QStringLiteral("mediaType")] = QStringLiteral("video");
        report.values[QStringLiteral("framesDecoded")] = std::int64_t(framesDecoded());
        outcome.stats.push_back(std::move(report));
    }
    co_return outcome.stats;
}

std::uint64_t PeerConnection::framesDecoded() const
{
    return m_remote->framesDecoded;
}

void PeerConnection::reportIfUnconnected() const
{
    if (m_closed || m_connectionState == PeerConnectionState::Connected)
        return;
    UnconnectedReport report;
    report.afterSeconds = kUnconnectedReportMs / 1000;
    report.local = localDescription();
    report.remote = remoteDescription();
    report.signaling = m_signalingState;
    report.connection = m_connectionState;
    report.ice = m_iceConnectionState;
    report.gathering = m_iceGatheringState;
    report.candidatesGathered = m_candidatesGathered;
    report.candidatesReceived = m_candidatesReceived;
    qCWarning(lcRtc).noquote() << "peer connection" << report.line();
}

void PeerConnection::handleIceCandidate(int mline, const QString &candidate)
{
    if (m_closed)
        return;
    ++m_candidatesGathered;
    if (!m_onIceCandidate)
        return;
    IceCandidate out{candidate, std::nullopt, mline};
    if (mline >= 0 && std::size_t(mline) < m_localMids.size())
        out.sdpMid = m_localMids[std::size_t(mline)];
    m_onIceCandidate(out);
}

void PeerConnection::setConnectionState(PeerConnectionState state)
{
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    if (state == PeerConnectionState::Connected && !m_adapting) {
        m_adapting = true;
        watchReports();
        scheduleAdaptation();
        // The encoder's first key frame went out before the path was up and
        // was lost: the far end would wait for its own request's answer, a
        // round trip and more, before its first picture.
        for (const auto &sender : m_senders) {
            if (sender->rate && sender->encoder)
                gst_element_send_event(sender->encoder.get(),
                                       gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
        }
    }
    if (m_onConnectionState)
        m_onConnectionState(state);
}

namespace {

// RTCP of the session, on its threads: into the connection's feedback record.
void onReceivingRtcp(GObject *, GstBuffer *buffer, gpointer data)
{
    static_cast<RtcpFeedback *>(data)->onReceived(buffer);
}
gboolean onSendingRtcp(GObject *, GstBuffer *buffer, gboolean, gpointer data)
{
    static_cast<RtcpFeedback *>(data)->onSending(buffer);
    return FALSE;
}

}  // namespace

void PeerConnection::watchReports()
{
    ElementPtr rtpbin(gst_bin_get_by_name(GST_BIN(webrtc()), "rtpbin"));
    if (!rtpbin)
        return;
    GObject *rawInternal = nullptr;
    g_signal_emit_by_name(rtpbin.get(), "get-internal-session", guint(0), &rawInternal);
    std::unique_ptr<GObject, void (*)(gpointer)> internal(rawInternal, g_object_unref);
    if (!internal)
        return;
    m_native->feedback = m_feedback;
    g_signal_connect(internal.get(), "on-receiving-rtcp", G_CALLBACK(onReceivingRtcp), m_feedback.get());
    g_signal_connect(internal.get(), "on-sending-rtcp", G_CALLBACK(onSendingRtcp), m_feedback.get());
}

void PeerConnection::scheduleAdaptation()
{
    std::weak_ptr<PeerConnection> weak = weak_from_this();
    QTimer::singleShot(kReportIntervalMs, [weak] {
        auto self = weak.lock();
        if (!self || self->m_closed)
            return;
        self->adapt();
        self->scheduleAdaptation();
    });
}

namespace {

std::optional<std::int64_t> ssrcOf(GstPad *pad)
{
    CapsPtr caps(pad ? gst_pad_get_current_caps(pad) : nullptr);
    guint ssrc = 0;
    if (!caps || !gst_structure_get_uint(gst_caps_get_structure(caps.get(), 0), "ssrc", &ssrc))
        return std::nullopt;
    return std::int64_t(ssrc);
}

}  // namespace

bool PeerConnection::heavyLossReported() const
{
    for (const auto &sender : m_senders) {
        const auto ssrc = sender->rate && sender->lastSerial > 0 ? ssrcOf(sender->sinkPad.get()) : std::nullopt;
        const auto report = ssrc ? m_feedback->latest(std::uint32_t(*ssrc)) : std::nullopt;
        if (!report || report->serial <= sender->lastSerial)
            continue;
        const auto since = sender->lossSinceLast(*report);
        if (since.expected >= kHeavyLossPackets && double(since.lost) > kHeavyLoss * double(since.expected))
            return true;
    }
    return false;
}

void PeerConnection::adapt()
{
    const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    if (nowMs - m_lastAdaptMs < kAdaptIntervalMs && !heavyLossReported())
        return;
    m_lastAdaptMs = nowMs;
    // For audio and the receive buffer, loss and round trip are the path's:
    // any of our streams' reports tells them.
    std::optional<RtcpFeedback::Block> newest;
    for (const auto &sender : m_senders) {
        const auto ssrc = ssrcOf(sender->sinkPad.get());
        const auto block = ssrc ? m_feedback->latest(std::uint32_t(*ssrc)) : std::nullopt;
        if (block && (!newest || block->serial > newest->serial))
            newest = block;
    }
    const double meanRoundTrip = m_feedback->takeMeanRoundTrip();
    const double reverseDelay = m_feedback->takeMeanReverseDelay();
    for (const auto &sender : m_senders) {
        if (!sender->rate)
            continue;
        const auto ssrc = ssrcOf(sender->sinkPad.get());
        if (!ssrc)
            continue;
        const auto bytes = std::int64_t(sender->sent->bytes.load());
        const auto packets = std::int64_t(sender->sent->packets.load());
        const auto report = m_feedback->latest(std::uint32_t(*ssrc));
        if (!report || report->serial <= sender->lastSerial) {
            // Nothing new: on a path that swallows the reports it used to
            // carry, back off. (The first ones take a while: the far end
            // reports on our video once it has seen enough of it.)
            if (sender->lastSerial > 0 && ++sender->looksWithoutReport >= kLooksWithoutReport) {
                applyRate(*sender, sender->rate->withoutReports(kAdaptIntervalMs));
            }
            continue;
        }
        sender->looksWithoutReport = 0;
        // The loss since the last look, from the report's running counts: its
        // own fraction covers only the far end's last report interval.
        double loss = report->lossFraction;
        if (const auto since = sender->lossSinceLast(*report); sender->lastSerial > 0 && since.expected > 0)
            loss = std::clamp(double(since.lost) / double(since.expected), 0.0, 1.0);
        double sentKbps = -1;
        double deliveredKbps = std::numeric_limits<double>::quiet_NaN();
        int intervalMs = kAdaptIntervalMs;
        if (sender->lastBytesSent >= 0 && nowMs > sender->lastBytesMs) {
            sentKbps = double(bytes - sender->lastBytesSent) * 8.0 / double(nowMs - sender->lastBytesMs);
            intervalMs = int(std::min<qint64>(nowMs - sender->lastBytesMs, 10 * kAdaptIntervalMs));
            // The far end counts packets; ours were this large meanwhile.
            if (packets > sender->lastPacketsSent && report->receivedPerSecond >= 0)
                deliveredKbps = report->receivedPerSecond * double(bytes - sender->lastBytesSent)
                    / double(packets - sender->lastPacketsSent) * 8.0 / 1000.0;
        }
        sender->lastSerial = report->serial;
        sender->lastHighestSequence = report->highestSequence;
        sender->lastCumulativeLost = report->cumulativeLost;
        sender->lastBytesSent = bytes;
        sender->lastPacketsSent = packets;
        sender->lastBytesMs = nowMs;
        // Only a round trip measured since the last look: the last one known
        // may be from a queue that has drained since, and taking the far end's
        // queue of now off it would make the path look shorter than it is.
        applyRate(*sender,
                  sender->rate->update({loss, meanRoundTrip, sentKbps, intervalMs, reverseDelay, deliveredKbps}));
    }
    if (!newest)
        return;
    for (const auto &sender : m_senders) {
        if (!sender->rate && sender->encoder)
            g_object_set(sender->encoder.get(), "packet-loss-percentage", gint(std::lround(newest->lossFraction * 100)),
                         nullptr);
    }
    if (newest->roundTripMs >= 0) {
        // Retransmissions arrive a round trip after the loss: the jitter buffer
        // waits that long (and the margin) before it gives a packet up.
        const int latency = std::clamp(int(newest->roundTripMs) + kRetransmissionMarginMs, kMinReceiveLatencyMs,
                                       kMaxReceiveLatencyMs);
        if (std::abs(latency - m_receiveBuffers->retransmissionWait()) >= kReceiveLatencyStepMs) {
            m_receiveBuffers->setRetransmissionWait(latency);
            m_receivePlayout->setResendWait(latency);
        }
        m_receiveBuffers->setRoundTrip(int(newest->roundTripMs));
    }
}

void PeerConnection::applyRate(Sender &sender, int targetKbps)
{
    if (sender.encoder)
        g_object_set(sender.encoder.get(), "bitrate", guint(targetKbps), nullptr);
    const SendLayer layer = SendLayer::forBitrate(targetKbps, sender.captureWidth, sender.captureHeight,
                                                  sender.frameRate, sender.layer.step);
    if (layer.step == sender.layer.step)
        return;
    qCInfo(lcRtc) << "video sent at" << layer.width << "x" << layer.height << "every" << layer.frameDivisor
                  << "frame(s) for" << targetKbps << "kbit/s";
    if (layer.width != sender.layer.width && sender.rate)
        sender.rate->pictureChanged();
    sender.layer = layer;
    sender.frameDivisor->store(layer.frameDivisor);
    CapsPtr size(gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, layer.width, "height", G_TYPE_INT,
                                     layer.height, nullptr));
    if (sender.sizeFilter)
        g_object_set(sender.sizeFilter.get(), "caps", size.get(), nullptr);
}

std::optional<PeerConnection::VideoSendState> PeerConnection::videoSendState() const
{
    for (const auto &sender : m_senders) {
        if (sender->rate)
            return VideoSendState{sender->rate->targetKbps(),
                                  sender->layer.width,
                                  sender->layer.height,
                                  sender->layer.frameDivisor,
                                  m_receiveBuffers->retransmissionWait(),
                                  m_receivePlayout->delayMs()};
    }
    return std::nullopt;
}

void PeerConnection::handleStateChange(const char *property, int value)
{
    if (m_closed)
        return;
    const QByteArray name(property);
    if (name == "signaling-state") {
        const SignalingState state = fromGst(GstWebRTCSignalingState(value));
        if (state != m_signalingState) {
            m_signalingState = state;
            if (m_onSignalingState)
                m_onSignalingState(state);
        }
    } else if (name == "connection-state") {
        setConnectionState(fromGst(GstWebRTCPeerConnectionState(value)));
    } else if (name == "ice-connection-state") {
        const IceConnectionState state = fromGst(GstWebRTCICEConnectionState(value));
        if (state != m_iceConnectionState) {
            m_iceConnectionState = state;
            if (m_onIceConnectionState)
                m_onIceConnectionState(state);
        }
    } else if (name == "ice-gathering-state") {
        const IceGatheringState state = fromGst(GstWebRTCICEGatheringState(value));
        if (state != m_iceGatheringState) {
            m_iceGatheringState = state;
            if (m_onIceGatheringState)
                m_onIceGatheringState(state);
        }
    }
}

void PeerConnection::handleBusError(const QString &message)
{
    if (m_closed)
        return;
    qCWarning(lcRtc) << "peer connection failed:" << message;
    failPending(message);
    setConnectionState(PeerConnectionState::Failed);
}

void PeerConnection::beginClose(std::function<void()> done)
{
    if (m_closed)
        return;
    m_closed = true;
    m_signalingState = SignalingState::Closed;
    m_connectionState = PeerConnectionState::Closed;
    m_iceConnectionState = IceConnectionState::Closed;
    failPending(QStringLiteral("the peer connection was closed"));
    // Removing a sink waits for a buffer in flight, so nothing is pushed into
    // an appsrc that is going away.
    std::shared_ptr<Native> native(std::move(m_native));
    for (const auto &sender : m_senders) {
        sender->track->source()->removeSink(sender->sinkId);
        if (native)
            native->appsrcs.push_back(std::move(sender->appsrc));
    }
    m_senders.clear();
    if (m_remote)
        m_remote->close();
    if (native && native->webrtc && native->context)
        g_signal_handlers_disconnect_by_data(native->webrtc.get(), native->context.get());
    m_engine.tearDown(
        [native] {
            if (native)
                native->release();
        },
        done ? std::move(done) : std::function<void()>([] {}));
}

QCoro::Task<> PeerConnection::close()
{
    if (m_closed)
        co_return;
    auto self = shared_from_this();
    auto finished = std::make_shared<PendingResult<Done>>();
    beginClose([finished] { finished->resolve(Done{}); });
    auto waiter = untilDone(finished);
    co_await waiter;
}

}  // namespace velmarine::rtc
