#pragma once

#include <QCoroTask>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/channels/channel_value.h"
#include "platform/platform_export.h"
#include "platform/rtc/rtc_states.h"
#include "platform/rtc/rtc_stats_report.h"
#include "platform/rtc/sdp_media.h"
#include "platform/rtc/session_description.h"

typedef struct _GstElement GstElement;

namespace velmarine::rtc {

class MediaStream;
class MediaStreamTrack;
class ReceiveBuffers;
class ReceivePlayout;
class RtcpFeedback;
class RtcEngine;
struct PeerSignalContext;
struct PromiseContext;
struct PeerRemoteMedia;
template<typename T>
class PendingResult;

// One WebRTC connection to one remote peer: its own webrtcbin pipeline (never
// reused for another remote: a fresh offer on a used webrtcbin never carries
// media), H.264 and Opus, max-bundle. All calls and all callbacks are on the
// UI thread; the object stays alive for its late engine callbacks through
// weak pointers, and close() tears the pipeline down off the UI thread.
class VELMARINE_PLATFORM_EXPORT PeerConnection : public std::enable_shared_from_this<PeerConnection>
{
public:
    struct TrackEvent
    {
        std::shared_ptr<MediaStreamTrack> track;
        std::vector<std::shared_ptr<MediaStream>> streams;  // the connection's one remote stream
    };

    // Use RtcEngine::createPeerConnection.
    static std::shared_ptr<PeerConnection> create(RtcEngine &engine, const channels::ChannelMap &configuration);
    ~PeerConnection();
    PeerConnection(const PeerConnection &) = delete;
    PeerConnection &operator=(const PeerConnection &) = delete;

    // Sends a local track as part of stream. After a remote offer it takes the
    // offer's matching transceiver, so the answer is sendrecv. Fails on a remote
    // or ended track, a track already sent, or a closed connection.
    QCoro::Task<> addTrack(std::shared_ptr<MediaStreamTrack> track, std::shared_ptr<MediaStream> stream);

    // constraints: {"offerToReceiveAudio": bool, "offerToReceiveVideo": bool}.
    QCoro::Task<SessionDescription> createOffer(channels::ChannelMap constraints = {});
    QCoro::Task<SessionDescription> createAnswer(channels::ChannelMap constraints = {});
    QCoro::Task<> setLocalDescription(SessionDescription description);
    QCoro::Task<> setRemoteDescription(SessionDescription description);
    // With the candidates gathered so far; none before setLocalDescription.
    std::optional<SessionDescription> localDescription() const;
    std::optional<SessionDescription> remoteDescription() const;
    // The mid is mapped to its m-line through the remote description; a candidate
    // that comes before it is held until it is set. An empty text is ignored.
    QCoro::Task<> addCandidate(IceCandidate candidate);
    // webrtcbin's reports plus, while a remote video track exists, an
    // "inbound-rtp" video report whose "framesDecoded" is framesDecoded().
    QCoro::Task<std::vector<RtcStatsReport>> getStats();
    // Stops media both ways and releases the pipeline; no callback comes after
    // it. Completes when the pipeline is gone. Safe to call twice.
    QCoro::Task<> close();

    SignalingState signalingState() const { return m_signalingState; }
    PeerConnectionState connectionState() const { return m_connectionState; }
    IceConnectionState iceConnectionState() const { return m_iceConnectionState; }
    IceGatheringState iceGatheringState() const { return m_iceGatheringState; }

    // Remote video frames decoded so far.
    std::uint64_t framesDecoded() const;

    // What the connection sends of its video as the path allows, and how long
    // it buffers what it receives; none without a video track.
    struct VideoSendState
    {
        int targetKbps = 0;
        int width = 0;
        int height = 0;
        int frameDivisor = 1;  // one frame sent in this many
        int receiveLatencyMs = 0;
        int playoutDelayMs = 0;  // what is received plays this long after its due time
    };
    std::optional<VideoSendState> videoSendState() const;
    std::shared_ptr<MediaStream> remoteStream() const { return m_remoteStream; }

    void setOnIceCandidate(std::function<void(const IceCandidate &)> handler) { m_onIceCandidate = std::move(handler); }
    void setOnTrack(std::function<void(const TrackEvent &)> handler) { m_onTrack = std::move(handler); }
    void setOnSignalingStateChange(std::function<void(SignalingState)> handler)
    {
        m_onSignalingState = std::move(handler);
    }
    void setOnConnectionStateChange(std::function<void(PeerConnectionState)> handler)
    {
        m_onConnectionState = std::move(handler);
    }
    void setOnIceConnectionStateChange(std::function<void(IceConnectionState)> handler)
    {
        m_onIceConnectionState = std::move(handler);
    }
    void setOnIceGatheringStateChange(std::function<void(IceGatheringState)> handler)
    {
        m_onIceGatheringState = std::move(handler);
    }

    // Engine internals: webrtcbin's events after they reached the UI thread.
    void handleIceCandidate(int mline, const QString &candidate);
    void handleStateChange(const char *property, int value);
    void handleBusError(const QString &message);

private:
    struct Native;
    struct Sender;
    struct Outcome;
    enum class ReplyKind;
    explicit PeerConnection(RtcEngine &engine);
    bool build(const channels::ChannelMap &configuration, QString &error);
    GstElement *webrtc() const;
    // Starts a webrtcbin action that replies through a promise, awaits the reply
    // on the UI thread and throws the engine's error.
    QCoro::Task<Outcome> runPromised(const char *signal, void *argument, ReplyKind kind);
    QCoro::Task<SessionDescription> createDescription(const char *signal);
    QCoro::Task<> setDescription(const char *signal, SessionDescription description);
    std::shared_ptr<PendingResult<Outcome>> startOperation(std::uint64_t &id);
    void addReceiveTransceivers(const channels::ChannelMap &constraints);
    // The remote offer's first m-line of this kind that may carry our media and
    // has no sender yet; -1 when none.
    int claimOfferedMline(const QString &kind) const;
    void enableVideoRetransmission();
    // Until every send pad has caps, bounded by a few seconds.
    QCoro::Task<> waitForSendCaps();
    void addCandidateNow(const IceCandidate &candidate);
    void failPending(const QString &message);
    void ensureOpen() const;
    void finishOperation(std::uint64_t id, Outcome outcome);
    void beginClose(std::function<void()> done);
    void setConnectionState(PeerConnectionState state);
    // Twice a second while connected, and as soon as a report of heavy loss
    // comes: receiver reports in, bitrate, picture size,
    // audio error correction and receive buffer out.
    void watchReports();
    void scheduleAdaptation();
    void adapt();
    // A receiver report on our video since the last look counts heavy loss.
    bool heavyLossReported() const;
    void applyRate(Sender &sender, int targetKbps);
    // One log line on why a connection made a while ago is still not connected.
    void reportIfUnconnected() const;

    RtcEngine &m_engine;
    std::unique_ptr<Native> m_native;  // the pipeline; gone once closed
    std::shared_ptr<PeerRemoteMedia> m_remote;
    std::shared_ptr<RtcpFeedback> m_feedback;
    std::shared_ptr<ReceiveBuffers> m_receiveBuffers;
    std::shared_ptr<ReceivePlayout> m_receivePlayout;
    std::shared_ptr<MediaStream> m_remoteStream;
    std::map<int, std::shared_ptr<MediaStreamTrack>> m_remoteTracks;  // by m-line
    std::vector<std::unique_ptr<Sender>> m_senders;
    std::vector<QString> m_localMids;
    std::vector<QString> m_remoteMids;
    std::vector<SdpMedia> m_remoteMedia;
    std::vector<IceCandidate> m_queuedCandidates;
    bool m_hasRemoteDescription = false;
    bool m_remoteOffered = false;  // the remote description is an offer: tracks answer its m-lines
    bool m_sendsAudio = false;
    bool m_sendsVideo = false;
    bool m_receivesAudio = false;
    bool m_receivesVideo = false;
    bool m_closed = false;
    bool m_adapting = false;
    qint64 m_lastAdaptMs = 0;
    int m_candidatesGathered = 0;
    int m_candidatesReceived = 0;
    std::uint64_t m_nextOperation = 1;
    std::map<std::uint64_t, std::shared_ptr<PendingResult<Outcome>>> m_pending;

    SignalingState m_signalingState = SignalingState::Stable;
    PeerConnectionState m_connectionState = PeerConnectionState::New;
    IceConnectionState m_iceConnectionState = IceConnectionState::New;
    IceGatheringState m_iceGatheringState = IceGatheringState::New;

    std::function<void(const IceCandidate &)> m_onIceCandidate;
    std::function<void(const TrackEvent &)> m_onTrack;
    std::function<void(SignalingState)> m_onSignalingState;
    std::function<void(PeerConnectionState)> m_onConnectionState;
    std::function<void(IceConnectionState)> m_onIceConnectionState;
    std::function<void(IceGatheringState)> m_onIceGatheringState;

    friend struct PeerSignalContext;
    friend struct PromiseContext;
};

}  // namespace velmarine::rtc
