#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/session/call/call_clock.h"
#include "app/session/call/edge_client.h"
#include "app/session/call/participant.h"
#include "app/session/call/signal_message.h"
#include "app/session/links/peer_link_context.h"
#include "app/session/links/peer_link_handler.h"
#include "app/session/links/peer_link_state.h"

namespace velmarine::session {

// One call in one room: finds the other participants through the edge service
// by polling and posting signal messages, filters what comes in, announces
// itself, and hands the negotiation to its peer links. Never restarted: a new
// call is a new object. Lives on the UI thread; made by create() because its
// coroutines keep it alive while they wait.
class RoomCall final : public PeerLinkContext, public std::enable_shared_from_this<RoomCall>
{
public:
    // created -> connecting (the ICE list and the room's snapshot) -> online
    // (polling and announcing) <-> offline (more than kOfflineAfterMs without a
    // reply) -> stopped. A stop may come in any state and is final.
    enum class State { created, connecting, online, offline, stopped };

    static constexpr std::chrono::milliseconds kPollInterval{1300};
    static constexpr std::chrono::milliseconds kFirstAnnounceDelay{450};
    static constexpr std::chrono::milliseconds kAnnounceInterval{5000};
    // Signals up to this much older than the call's start are still read.
    static constexpr qint64 kSignalWindowMs = 8000;
    static constexpr qint64 kOfflineAfterMs = 5000;
    static constexpr qint64 kIceRetryAfterMs = 15000;
    // A peer counts as present this long after its last message or lost link.
    static constexpr qint64 kPresenceWindowMs = 30000;
    // Below this, the edge's clock is taken to agree with ours.
    static constexpr qint64 kClockSkewToleranceMs = 2000;

    using OnlineCallback = std::function<void(bool online)>;
    using RemoteStreamCallback =
        std::function<void(const QString &peerId, int slot, std::shared_ptr<rtc::MediaStream> stream)>;
    using PeersChangedCallback = std::function<void()>;
    using ParticipantCallback = std::function<void(int slot, const Participant &participant, const QString &peerId)>;

    struct Params
    {
        OnlineCallback onOnline;
        // Ids of the session's earlier calls; the session keeps adding to the set.
        std::shared_ptr<const QSet<QString>> ignoredSenders;
        bool cameraOn = false;
        QString roomCode;
        int ownSlot = 0;
        Participant participant;
        std::shared_ptr<rtc::MediaStream> localStream;
        RemoteStreamCallback onRemoteStream;
        PeersChangedCallback onPeersChanged;
        ParticipantCallback onParticipant;
    };

    struct Services
    {
        std::shared_ptr<EdgeClient> edge;
        std::shared_ptr<CallClock> clock = CallClock::system();
        PeerLinkFactory linkFactory;
    };

    static std::shared_ptr<RoomCall> create(Params params, Services services);
    // One server with the two public STUN URLs of the build settings.
    static QList<QJsonObject> defaultIceServers();
    ~RoomCall() override;

    RoomCall(const RoomCall &) = delete;
    RoomCall &operator=(const RoomCall &) = delete;

    // Loads the ICE list, then starts polling and announcing. Once per call and
    // never after a stop: anything but a created call throws std::logic_error.
    QCoro::Task<> connect();
    QCoro::Task<> pollSignals();
    QCoro::Task<> handleSignal(SignalMessage message);
    QCoro::Task<> sendSignal(SignalMessage message) override;
    void announceJoin();
    void updateParticipant(Participant participant);
    void sendCameraState(bool on);
    // What a poll learnt of the edge service; only a running call reports a change.
    void setOnline(bool online);
    QCoro::Task<> fetchIceServers();
    QUrl roomUrl() const;
    // Says goodbye when anyone is there (at most 2 s), then closes every link.
    QCoro::Task<> stop();

    QString ownPeerId() const override { return m_ownPeerId; }
    QString roomCode() const { return m_roomCode; }
    int ownSlot() const override { return m_ownSlot; }
    Participant participant() const override { return m_participant; }
    bool cameraOn() const override { return m_cameraOn; }
    State state() const { return m_state; }
    bool isStopped() const override { return m_state == State::stopped; }
    bool isOnline() const { return m_state != State::offline; }
    QList<QJsonObject> iceServers() const override { return m_iceServers; }
    bool iceLoaded() const { return m_iceLoaded; }
    std::shared_ptr<rtc::MediaStream> localStream() const override { return m_localStream; }
    qint64 nowMs() const override;
    QSet<QString> cameraOffPeers() const { return m_cameraOffPeers; }
    // The call's start and poll cursor, in the edge's time.
    qint64 startMs() const { return m_startMs; }
    qint64 sinceCursor() const { return m_sinceCursor; }
    // The links to the remote peers.
    std::vector<PeerLinkState> links() const;
    // The peer links themselves, for what the session reads beyond their states.
    PeerLinkHandler &peerLinks() const { return *m_peers; }

    // Reports from the peer links (PeerLinkContext); nothing is reported once stopped.
    void remoteStreamArrived(const QString &peerId, int slot, std::shared_ptr<rtc::MediaStream> stream) override;
    void peersChanged() override;

private:
    RoomCall(Params params, Services services);

    QCoro::Task<> sendSignalWithin(SignalMessage message, std::chrono::milliseconds deadline);
    // Returns the edge's clock minus ours, when the reply said.
    QCoro::Task<std::optional<qint64>> loadIceServers();
    QCoro::Task<> dispatch(SignalMessage message);
    // The one place the state changes, with what entering each state does.
    void setState(State next);
    void startTimers();
    void sendDetached(SignalMessage message);
    void announceIfNeeded();
    // A newcomer may meet the room's quiet participants only through their old
    // joins (at connect), or through a join of ours in reply to its own.
    QCoro::Task<> meetQuietPeers();
    void answerJoinIfQuiet(const QString &sender);
    bool needsAnnounce();
    void notePresence();

    OnlineCallback m_onOnline;
    std::shared_ptr<const QSet<QString>> m_ignoredSenders;
    bool m_cameraOn;
    QSet<QString> m_cameraOffPeers;
    QString m_roomCode;
    int m_ownSlot;
    Participant m_participant;
    std::shared_ptr<rtc::MediaStream> m_localStream;
    RemoteStreamCallback m_onRemoteStream;
    PeersChangedCallback m_onPeersChanged;
    ParticipantCallback m_onParticipant;
    QString m_ownPeerId;
    std::unique_ptr<PeerLinkHandler> m_peers;
    QSet<QString> m_seenIds;
    QList<QJsonObject> m_iceServers;
    qint64 m_startMs = 0;
    qint64 m_sinceCursor = 0;
    std::unique_ptr<CallTimer> m_pollTimer;
    std::unique_ptr<CallTimer> m_firstAnnounceTimer;
    std::unique_ptr<CallTimer> m_announceTimer;
    State m_state = State::created;
    bool m_polling = false;
    bool m_iceLoaded = false;
    bool m_iceFetching = false;
    qint64 m_lastIceAttemptMs = 0;
    qint64 m_lastPollOkMs = 0;

    std::shared_ptr<EdgeClient> m_edge;
    std::shared_ptr<CallClock> m_clock;
    // When each peer was last heard from or lost its link, so that a mesh keeps
    // announcing until every present peer has a working link.
    std::map<QString, qint64> m_lastSeenMs;
    QSet<QString> m_linkedPeers;
};

}  // namespace velmarine::session
