#include "app/session/call/room_call.h"

#include <QJsonArray>

#include <cstdlib>
#include <stdexcept>

#include "app/session/call/peer_id.h"
#include "build_settings.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {
// A Date header has whole seconds: the edge's clock lies somewhere in the next one.
constexpr qint64 kDateResolutionMidpointMs = 500;
}  // namespace

std::shared_ptr<RoomCall> RoomCall::create(Params params, Services services)
{
    if (!services.edge || !services.clock || !services.linkFactory)
        throw std::invalid_argument("RoomCall needs an edge client, a clock and a link factory");
    auto factory = services.linkFactory;
    std::shared_ptr<RoomCall> call(new RoomCall(std::move(params), std::move(services)));
    call->m_peers = factory(std::weak_ptr<PeerLinkContext>(call));
    if (!call->m_peers)
        throw std::invalid_argument("RoomCall: the link factory made no links");
    return call;
}

RoomCall::RoomCall(Params params, Services services)
    : m_onOnline(std::move(params.onOnline))
    , m_ignoredSenders(std::move(params.ignoredSenders))
    , m_cameraOn(params.cameraOn)
    , m_roomCode(std::move(params.roomCode))
    , m_ownSlot(params.ownSlot)
    , m_participant(std::move(params.participant))
    , m_localStream(std::move(params.localStream))
    , m_onRemoteStream(std::move(params.onRemoteStream))
    , m_onPeersChanged(std::move(params.onPeersChanged))
    , m_onParticipant(std::move(params.onParticipant))
    , m_ownPeerId(makePeerId())
    , m_edge(std::move(services.edge))
    , m_clock(std::move(services.clock))
{
    m_iceServers = defaultIceServers();
    m_lastPollOkMs = m_clock->nowMs();
}

RoomCall::~RoomCall() = default;

QList<QJsonObject> RoomCall::defaultIceServers()
{
    const QJsonArray urls{QString::fromUtf8(build_settings::kStunUrlA), QString::fromUtf8(build_settings::kStunUrlB)};
    return {QJsonObject{{QStringLiteral("urls"), urls}}};
}

qint64 RoomCall::nowMs() const
{
    return m_clock->nowMs();
}

QUrl RoomCall::roomUrl() const
{
    return m_edge->roomUrl(m_roomCode);
}

std::vector<PeerLinkState> RoomCall::links() const
{
    return m_peers->links();
}

QCoro::Task<> RoomCall::connect()
{
    if (m_state != State::created)
        throw std::logic_error("RoomCall::connect: a call connects once, and never after its stop");
    const auto self = shared_from_this();
    setState(State::connecting);

    m_startMs = nowMs();
    m_sinceCursor = m_startMs - kSignalWindowMs;
    m_lastPollOkMs = nowMs();

    // The edge stamps every signal with its own clock; a computer whose clock is
    // off by more than the window would drop every signal, or keep stale ones.
    const std::optional<qint64> skew = co_await loadIceServers();
    if (skew && std::llabs(*skew) > kClockSkewToleranceMs) {
        m_startMs += *skew;
        m_sinceCursor = m_startMs - kSignalWindowMs;
    }
    if (isStopped())
        co_return;
    co_await meetQuietPeers();
    if (isStopped())
        co_return;
    setState(State::online);
}

void RoomCall::setState(State next)
{
    // Stopped is final: replies, timers and reports that come late change nothing.
    if (m_state == State::stopped || next == m_state)
        return;
    const State previous = m_state;
    m_state = next;
    switch (next) {
    case State::created:
    case State::connecting:
        break;
    case State::online:
    case State::offline:
        // The call starts running online; after that a change is the session's news.
        if (previous == State::connecting)
            startTimers();
        else if (m_onOnline)
            m_onOnline(next == State::online);
        break;
    case State::stopped:
        m_pollTimer.reset();
        m_firstAnnounceTimer.reset();
        m_announceTimer.reset();
        break;
    }
}

QCoro::Task<> RoomCall::meetQuietPeers()
{
    const auto self = shared_from_this();
    RoomReply reply;
    try {
        reply = co_await m_edge->snapshot(m_roomCode);
    } catch (...) {
        co_return;  // the polls and announcements still find whoever is active
    }
    // A participant already connected to others no longer announces itself:
    // its last PEER_JOIN, however old, is the only sign of it. Each sender's
    // last join counts unless the sender left after it.
    std::map<QString, SignalMessage> joins;
    for (const QJsonValue &item : reply.items) {
        auto message = item.isObject() ? SignalMessage::fromJson(item.toObject()) : std::nullopt;
        if (!message || message->senderId == m_ownPeerId
            || (m_ignoredSenders && m_ignoredSenders->contains(message->senderId)))
            continue;
        if (message->kind() == SignalType::peerJoin)
            joins[message->senderId] = *message;
        else if (message->kind() == SignalType::peerLeave)
            joins.erase(message->senderId);
    }
    for (auto &[sender, join] : joins) {
        if (isStopped())
            co_return;
        if (join.id) {
            if (m_seenIds.contains(*join.id))
                continue;
            m_seenIds.insert(*join.id);  // the first poll may bring it again
        }
        try {
            co_await dispatch(std::move(join));
        } catch (...) {
            // As for any message: the room repeats what matters.
        }
    }
}

void RoomCall::startTimers()
{
    const std::weak_ptr<RoomCall> weak = weak_from_this();
    m_pollTimer = m_clock->start(kPollInterval, true, [weak] {
        if (const auto call = weak.lock())
            util::startDetached(call->pollSignals(), "room poll");
    });
    util::startDetached(pollSignals(), "room poll");
    m_firstAnnounceTimer = m_clock->start(kFirstAnnounceDelay, false, [weak] {
        if (const auto call = weak.lock())
            call->announceJoin();
    });
    m_announceTimer = m_clock->start(kAnnounceInterval, true, [weak] {
        if (const auto call = weak.lock())
            call->announceIfNeeded();
    });
}

QCoro::Task<> RoomCall::pollSignals()
{
    if (m_polling || isStopped())
        co_return;
    const auto self = shared_from_this();
    m_polling = true;
    struct ClearPolling
    {
        bool &polling;
        ~ClearPolling() { polling = false; }
    } clearPolling{m_polling};

    RoomReply reply;
    try {
        reply = co_await m_edge->poll(m_roomCode, m_sinceCursor);
    } catch (...) {
        reply = RoomReply{};
    }
    if (!reply.replied) {
        // The cursor stays: the next poll asks for the same signals again.
        if (nowMs() - m_lastPollOkMs > kOfflineAfterMs)
            setOnline(false);
        co_return;
    }
    setOnline(true);
    if (!m_iceLoaded && nowMs() - m_lastIceAttemptMs > kIceRetryAfterMs)
        util::startDetached(fetchIceServers(), "ICE list");

    for (const QJsonValue &item : reply.items) {
        // Skipped rather than ending the walk: the cursor would stay before it and
        // every later poll would stop at the same item.
        if (!item.isObject())
            continue;
        const QJsonObject object = item.toObject();
        // Raised before handling, so a message whose handling fails is not read again.
        if (const auto ts = SignalMessage::readTs(object); ts && *ts > m_sinceCursor)
            m_sinceCursor = *ts;
        auto message = SignalMessage::fromJson(object);
        if (!message)
            continue;
        try {
            co_await handleSignal(std::move(*message));
        } catch (...) {
            // One bad message never ends the call; the room repeats what matters.
        }
    }
}

QCoro::Task<> RoomCall::handleSignal(SignalMessage message)
{
    const auto self = shared_from_this();
    if (isStopped())
        co_return;
    if (message.senderId == m_ownPeerId)
        co_return;
    if (m_ignoredSenders && m_ignoredSenders->contains(message.senderId))
        co_return;
    const qint64 ts = message.ts.value_or(0);
    if (ts != 0 && ts < m_startMs - kSignalWindowMs)
        co_return;
    if (message.id) {
        if (m_seenIds.contains(*message.id))
            co_return;
        m_seenIds.insert(*message.id);
    }
    co_await dispatch(std::move(message));
}

QCoro::Task<> RoomCall::dispatch(SignalMessage message)
{
    const QString sender = message.senderId;
    const SignalType kind = message.kind();

    if (kind == SignalType::peerLeave) {
        m_lastSeenMs.erase(sender);
        m_linkedPeers.remove(sender);
        m_cameraOffPeers.remove(sender);
        if (co_await m_peers->removeLink(sender))
            peersChanged();
        co_return;
    }

    m_lastSeenMs[sender] = nowMs();
    if (message.cameraOn) {
        const bool wasOff = m_cameraOffPeers.contains(sender);
        if (*message.cameraOn)
            m_cameraOffPeers.remove(sender);
        else
            m_cameraOffPeers.insert(sender);
        if (wasOff == *message.cameraOn)
            peersChanged();
    }
    const bool announcesCard = kind == SignalType::peerJoin || kind == SignalType::webrtcOffer
        || kind == SignalType::webrtcAnswer;
    if (announcesCard && message.participant && message.slotIndex && !isStopped() && m_onParticipant)
        m_onParticipant(*message.slotIndex, *message.participant, sender);

    const bool forMe = message.targetId == m_ownPeerId;
    switch (kind) {
    case SignalType::peerJoin:
        answerJoinIfQuiet(sender);
        co_await m_peers->handleJoin(std::move(message));
        break;
    case SignalType::webrtcOffer:
        if (!message.targetId || forMe)
            co_await m_peers->handleOffer(std::move(message));
        break;
    case SignalType::webrtcAnswer:
        if (forMe)
            co_await m_peers->handleAnswer(std::move(message));
        break;
    case SignalType::webrtcIce:
        if (forMe)
            co_await m_peers->handleCandidate(std::move(message));
        break;
    case SignalType::peerLeave:
    case SignalType::cameraState:
    case SignalType::other:
        break;
    }
}

QCoro::Task<> RoomCall::sendSignal(SignalMessage message)
{
    return sendSignalWithin(std::move(message), EdgeClient::kSendDeadline);
}

QCoro::Task<> RoomCall::sendSignalWithin(SignalMessage message, std::chrono::milliseconds deadline)
{
    if (isStopped() && message.kind() != SignalType::peerLeave)
        co_return;
    const auto self = shared_from_this();
    if (!message.id)
        message.id = makeMessageId(m_ownPeerId, nowMs());
    message.senderId = m_ownPeerId;
    // Its echo from the room is dropped by id.
    m_seenIds.insert(*message.id);
    try {
        co_await m_edge->send(m_roomCode, message.toJson(), deadline);
    } catch (...) {
        // A lost send is repaired by repetition: the next announce or re-offer.
    }
}

void RoomCall::sendDetached(SignalMessage message)
{
    util::startDetached(sendSignal(std::move(message)), "room send");
}

void RoomCall::announceJoin()
{
    SignalMessage join = SignalMessage::ofType(SignalType::peerJoin);
    join.slotIndex = m_ownSlot;
    join.participant = m_participant;
    join.cameraOn = m_cameraOn;
    sendDetached(std::move(join));
}

void RoomCall::updateParticipant(Participant participant)
{
    m_participant = std::move(participant);
    announceJoin();
}

void RoomCall::sendCameraState(bool on)
{
    m_cameraOn = on;
    SignalMessage state = SignalMessage::ofType(SignalType::cameraState);
    state.cameraOn = on;
    sendDetached(std::move(state));
}

void RoomCall::setOnline(bool online)
{
    if (online)
        m_lastPollOkMs = nowMs();
    if (m_state == State::online || m_state == State::offline)
        setState(online ? State::online : State::offline);
}

QCoro::Task<> RoomCall::fetchIceServers()
{
    co_await loadIceServers();
}

QCoro::Task<std::optional<qint64>> RoomCall::loadIceServers()
{
    if (m_iceLoaded || m_iceFetching)
        co_return std::nullopt;
    const auto self = shared_from_this();
    m_iceFetching = true;
    m_lastIceAttemptMs = nowMs();
    IceReply reply;
    try {
        reply = co_await m_edge->iceServers();
    } catch (...) {
        reply = IceReply{};
    }
    m_iceFetching = false;
    if (reply.iceServers) {
        m_iceServers = *reply.iceServers;
        m_iceLoaded = true;
    }
    if (!reply.serverDateMs)
        co_return std::nullopt;
    co_return *reply.serverDateMs + kDateResolutionMidpointMs - nowMs();
}

QCoro::Task<> RoomCall::stop()
{
    const auto self = shared_from_this();
    setState(State::stopped);

    if (!m_peers->links().empty())
        co_await sendSignalWithin(SignalMessage::ofType(SignalType::peerLeave), EdgeClient::kLeaveDeadline);
    // A copy: closing one link may change the others.
    const std::vector<PeerLinkState> links = m_peers->links();
    for (const PeerLinkState &link : links) {
        try {
            co_await m_peers->removeLink(link.peerId);
        } catch (...) {
            // The next link is still closed.
        }
    }
}

void RoomCall::remoteStreamArrived(const QString &peerId, int slot, std::shared_ptr<rtc::MediaStream> stream)
{
    if (!isStopped() && m_onRemoteStream)
        m_onRemoteStream(peerId, slot, std::move(stream));
}

void RoomCall::peersChanged()
{
    notePresence();
    if (!isStopped() && m_onPeersChanged)
        m_onPeersChanged();
}

void RoomCall::notePresence()
{
    // A link that went away without PEER_LEAVE (failed, closed) means the peer was
    // there a moment ago: it counts as seen now, so this side announces again.
    QSet<QString> linked;
    for (const PeerLinkState &link : m_peers->links())
        linked.insert(link.peerId);
    const qint64 now = nowMs();
    for (const QString &peer : std::as_const(m_linkedPeers)) {
        if (!linked.contains(peer))
            m_lastSeenMs[peer] = now;
    }
    m_linkedPeers = linked;
}

void RoomCall::answerJoinIfQuiet(const QString &sender)
{
    // A newcomer whose id sorts lower must offer, but it only offers to peers
    // it hears announce, and a call connected with video has stopped
    // announcing: one PEER_JOIN at once lets it meet this call.
    if (isStopped() || !peerIdSortsLower(sender, m_ownPeerId) || m_peers->link(sender))
        return;
    for (const PeerLinkState &link : m_peers->links()) {
        if (link.connectedWithVideo()) {
            announceJoin();
            return;
        }
    }
}

void RoomCall::announceIfNeeded()
{
    if (!isStopped() && needsAnnounce())
        announceJoin();
}

bool RoomCall::needsAnnounce()
{
    notePresence();
    const std::vector<PeerLinkState> links = m_peers->links();
    QSet<QString> withVideo;
    for (const PeerLinkState &link : links) {
        if (link.connectedWithVideo())
            withVideo.insert(link.peerId);
    }
    if (withVideo.isEmpty())
        return true;
    // A mesh of three or four: one working link is not enough while another peer
    // is still without one, or that pair would never meet again.
    for (const PeerLinkState &link : links) {
        if (!link.connectedWithVideo())
            return true;
    }
    const qint64 now = nowMs();
    bool missing = false;
    for (auto it = m_lastSeenMs.begin(); it != m_lastSeenMs.end();) {
        if (now - it->second > kPresenceWindowMs) {
            it = m_lastSeenMs.erase(it);
            continue;
        }
        missing = missing || !withVideo.contains(it->first);
        ++it;
    }
    return missing;
}

}  // namespace velmarine::session
