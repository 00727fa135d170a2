/*
 * Runs the WebRTC negotiation with the remote peers, keeping one link per peer id in a map. A join
 * can lead to an offer, and an offer to an answer; both paths make their link in createPeerLink()
 * and finish in sendDescription(), which posts the description and then releases the local
 * candidates held back for it. Remote candidates queue on the link until its remote description is
 * applied. The map can change while a coroutine is suspended, so the steps check through
 * ensureCurrent() that their link is still the mapped one and the call still runs.
 */
#include "app/session/links/peer_link_set.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <QCoroTimer>

#include <stdexcept>

#include "app/session/call/peer_id.h"
#include "app/session/links/rtc_link_engine.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

using channels::ChannelList;
using channels::ChannelMap;
using channels::ChannelValue;

ChannelValue channelFromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        ChannelList list;
        for (const QJsonValue &item : value.toArray())
            list.push_back(channelFromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        ChannelMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map[it.key()] = channelFromJson(it.value());
        return map;
    }
    // Null and undefined JSON values both end here.
    default:
        return nullptr;
    }
}

// With no servers the "iceServers" key is still there, holding an empty list.
ChannelMap connectionConfiguration(const QList<QJsonObject> &iceServers)
{
    ChannelList servers;
    for (const QJsonObject &server : iceServers)
        servers.push_back(channelFromJson(server));
    return ChannelMap{{"iceServers", servers}, {"sdpSemantics", "unified-plan"}};
}

// Asks to receive both kinds, so the offer has room for the peer's audio and video even when there
// is no local track of that kind.
const ChannelMap kOfferConstraints{{"offerToReceiveAudio", true}, {"offerToReceiveVideo", true}};

// Holds the connection until its pipeline is gone, whoever drops the link meanwhile.
QCoro::Task<> closeConnection(std::shared_ptr<LinkConnection> connection)
{
    co_await connection->close();
}

// For places that cannot or need not wait for the close, such as the destructor and the engine's
// state callback.
void closeDetached(std::shared_ptr<LinkConnection> connection)
{
    util::startDetached(closeConnection(std::move(connection)), QStringLiteral("peer connection close"));
}

}  // namespace

PeerLinkSet::PeerLinkSet(std::weak_ptr<PeerLinkContext> call, std::shared_ptr<LinkEngine> engine)
    : m_call(std::move(call))
    , m_engine(std::move(engine))
{
}

PeerLinkSet::~PeerLinkSet()
{
    // A call dropped without stop: its connections still go.
    for (const auto &[peerId, link] : m_peers)
        closeDetached(link->peerConnection);
}

PeerLinkFactory PeerLinkSet::factory()
{
    return factory(std::make_shared<RtcLinkEngine>());
}

PeerLinkFactory PeerLinkSet::factory(std::shared_ptr<LinkEngine> engine)
{
    // The lambda keeps the engine, so all calls served by one factory share it.
    return [engine = std::move(engine)](std::weak_ptr<PeerLinkContext> call) {
        return std::make_unique<PeerLinkSet>(std::move(call), engine);
    };
}

// Locks the call, or throws when it is gone or stopped, which ends the handling of the current
// message. The returned pointer keeps the call alive for as long as the caller holds it, across
// its co_awaits too.
std::shared_ptr<PeerLinkContext> PeerLinkSet::context() const
{
    auto call = m_call.lock();
    if (!call || call->isStopped())
        throw std::logic_error("the call has stopped");
    return call;
}

// Compares the link as well as the id: after a new offer the map may hold another link under the
// same peer id, and work begun for the old one must not act on it.
bool PeerLinkSet::isCurrent(const QString &peerId, const std::shared_ptr<PeerLink> &link) const
{
    const auto it = m_peers.find(peerId);
    return it != m_peers.end() && it->second == link;
}

// Meant to be called again after a co_await. The throw unwinds the handler, so its later steps do
// not run on a link that was dropped meanwhile.
std::shared_ptr<PeerLinkContext> PeerLinkSet::ensureCurrent(const QString &peerId,
                                                            const std::shared_ptr<PeerLink> &link) const
{
    auto call = context();
    if (!isCurrent(peerId, link))
        throw std::runtime_error("the peer link was replaced");
    return call;
}

std::shared_ptr<PeerLink> PeerLinkSet::link(const QString &peerId) const
{
    const auto it = m_peers.find(peerId);
    return it == m_peers.end() ? nullptr : it->second;
}

std::vector<PeerLinkState> PeerLinkSet::links() const
{
    std::vector<PeerLinkState> states;
    for (const auto &[peerId, link] : m_peers) {
        states.push_back(PeerLinkState{peerId, link->slot, link->connected, link->hasVideo,
                                       link->peerConnection->connectionState()});
    }
    return states;
}

QCoro::Task<bool> PeerLinkSet::removeLink(QString peerId)
{
    // Taken out of the map before the co_await, so links() no longer shows the peer while its
    // connection closes, and isCurrent() turns away callbacks that still name this link.
    auto node = m_peers.extract(peerId);
    if (node.empty())
        co_return false;
    const std::shared_ptr<PeerLink> link = std::move(node.mapped());
    co_await link->peerConnection->close();
    co_return true;
}

// Replaces whatever link the peer had and returns the new one, already in the map. Offers pass
// true for withLocalTracks; handleOffer() passes false and adds the tracks itself once the remote
// description is in.
QCoro::Task<std::shared_ptr<PeerLink>> PeerLinkSet::createPeerLink(QString peerId, int slot, bool withLocalTracks)
{
    auto call = context();
    co_await removeLink(peerId);
    const QList<QJsonObject> iceServers = call->iceServers();
    ChannelMap configuration = connectionConfiguration(iceServers);
    // A local copy keeps the engine alive through the co_await.
    const std::shared_ptr<LinkEngine> engine = m_engine;
    std::shared_ptr<LinkConnection> connection = co_await engine->createPeerConnection(std::move(configuration));
    // The call may have stopped while the engine worked. The new connection is not in the map yet,
    // so it has to be closed here.
    if (call->isStopped()) {
        co_await connection->close();
        throw std::logic_error("the call has stopped");
    }

    auto link = std::make_shared<PeerLink>();
    link->peerConnection = connection;
    link->slot = slot;
    link->createdMs = call->nowMs();
    // Another message's link for this peer (none while messages go one at a time) gives way.
    if (const auto previous = this->link(peerId))
        closeDetached(previous->peerConnection);
    // Mapped before the handlers are installed, because they ignore events of a link that is not
    // the current one.
    m_peers[peerId] = link;
    installHandlers(peerId, link);

    if (withLocalTracks) {
        co_await addStreamTracks(connection, call->localStream());
        ensureCurrent(peerId, link);
    }
    co_return link;
}

QCoro::Task<> PeerLinkSet::addStreamTracks(std::shared_ptr<LinkConnection> connection,
                                           std::shared_ptr<rtc::MediaStream> stream)
{
    if (!stream)
        co_return;
    // Audio first, then video: with unified-plan, the order of adding decides the order of the
    // media sections in an offer.
    std::vector<std::shared_ptr<rtc::MediaStreamTrack>> tracks = stream->getAudioTracks();
    for (auto &video : stream->getVideoTracks())
        tracks.push_back(std::move(video));
    for (const auto &track : tracks) {
        try {
            co_await connection->addTrack(track, stream);
        } catch (const std::exception &) {
            // An ended track or a closed connection: the others still go.
        }
    }
}

// Runs once remoteDescriptionSet is true, when handleCandidate() no longer adds to the queue. Each
// candidate is taken off before its co_await, oldest first, so no iterator into the vector has to
// survive a suspension.
QCoro::Task<> PeerLinkSet::flushQueuedIce(std::shared_ptr<PeerLink> link)
{
    while (!link->queuedIce.empty()) {
        rtc::IceCandidate candidate = link->queuedIce.front();
        link->queuedIce.erase(link->queuedIce.begin());
        try {
            co_await link->peerConnection->addCandidate(std::move(candidate));
        } catch (const std::exception &) {
            // A candidate the engine refuses is skipped; the rest still count.
        }
    }
}

// Looks every 10 ms for at most 750 ms, so about 75 times. Reaching the limit is no error: the
// description goes out with the candidates found so far, and later ones follow as messages of
// their own.
QCoro::Task<> PeerLinkSet::waitForIceGathering(std::shared_ptr<LinkConnection> connection)
{
    const auto deadline = std::chrono::steady_clock::now() + kIceGatheringLimit;
    while (connection->iceGatheringState() != rtc::IceGatheringState::Complete
           && std::chrono::steady_clock::now() < deadline) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(kIceGatheringLook);
        co_await timer;
    }
}

QCoro::Task<> PeerLinkSet::sendOffer(QString peerId, int slot)
{
    const std::shared_ptr<PeerLink> link = co_await createPeerLink(peerId, slot, true);
    auto call = ensureCurrent(peerId, link);
    // Taken before the offer is created, so the glare window in handleOffer() also covers the time
    // spent on gathering and sending.
    link->offerMs = call->nowMs();
    ChannelMap constraints = kOfferConstraints;
    const rtc::SessionDescription offer = co_await link->peerConnection->createOffer(std::move(constraints));
    ensureCurrent(peerId, link);
    co_await link->peerConnection->setLocalDescription(offer);
    co_await sendDescription(peerId, link, SignalType::webrtcOffer);
}

// The common end of offers and answers. The local description must be set before, since that is
// what starts the gathering. The first check is for the callers, which come here straight from a
// co_await.
QCoro::Task<> PeerLinkSet::sendDescription(QString peerId, std::shared_ptr<PeerLink> link, SignalType type)
{
    ensureCurrent(peerId, link);
    co_await waitForIceGathering(link->peerConnection);
    auto call = ensureCurrent(peerId, link);
    // Read back after the gathering instead of reusing what createOffer() or createAnswer()
    // returned: the connection's own copy now includes the candidates found meanwhile.
    const std::optional<rtc::SessionDescription> local = link->peerConnection->localDescription();
    if (!local)
        throw std::runtime_error("the connection has no local description");

    SignalMessage message = SignalMessage::ofType(type);
    message.cameraOn = call->cameraOn();
    message.targetId = peerId;
    message.slotIndex = call->ownSlot();
    message.participant = call->participant();
    message.sdp = rtc::SessionDescription{local->type, local->sdp};
    co_await call->sendSignal(std::move(message));

    // From here on the candidate callback sends directly. Nothing suspends between setting the
    // flag and taking the list, so no candidate can slip into the list after it was emptied.
    link->descriptionSent = true;
    const std::vector<rtc::IceCandidate> held = std::move(link->heldLocalIce);
    link->heldLocalIce.clear();
    // The link may have been replaced, or the call stopped, during the send. The held candidates
    // belong to this connection alone, so they are dropped without an error.
    if (!isCurrent(peerId, link) || call->isStopped())
        co_return;
    for (const rtc::IceCandidate &candidate : held)
        sendLocalCandidate(peerId, candidate);
}

QCoro::Task<> PeerLinkSet::applyRemoteDescription(QString peerId, std::shared_ptr<PeerLink> link,
                                                  rtc::SessionDescription sdp)
{
    rtc::SessionDescription description{sdp.type, sdp.sdp};
    co_await link->peerConnection->setRemoteDescription(std::move(description));
    ensureCurrent(peerId, link);
    // Set only after the engine took the description. If it refuses, the exception leaves the flag
    // false and remote candidates keep queuing.
    link->remoteDescriptionSet = true;
}

QCoro::Task<> PeerLinkSet::handleJoin(SignalMessage join)
{
    auto call = context();
    const QString peerId = join.senderId;
    // Only the side with the lower id offers, so when two peers learn of each other just one offer
    // is made; the other side waits for it.
    if (!peerIdSortsLower(call->ownPeerId(), peerId))
        co_return;
    if (const auto present = link(peerId)) {
        const rtc::PeerConnectionState state = present->peerConnection->connectionState();
        const bool broken = state == rtc::PeerConnectionState::Failed || state == rtc::PeerConnectionState::Closed
            || state == rtc::PeerConnectionState::Disconnected;
        // A link made 30000 ms ago that is not connected is past the 25000 ms limit and is offered
        // again; one made 10000 ms ago is left to finish. A connected link is not stale at any
        // age.
        const bool stale = !present->connected && call->nowMs() - present->createdMs >= kReofferAfterMs;
        if (!broken && !stale)
            co_return;
    }
    co_await sendOffer(peerId, join.slotIndex.value_or(1));
}

QCoro::Task<> PeerLinkSet::handleOffer(SignalMessage offer)
{
    auto call = context();
    const QString peerId = offer.senderId;
    if (!offer.sdp)
        throw std::invalid_argument("an offer without a description");
    if (const auto present = link(peerId)) {
        // Example: the own offer was at 100000 and the peer's is handled at 105000. 5000 is below
        // 12000, so the lower id ignores it and waits for its answer. The higher id fails the sort
        // test, replaces its link below and answers. Once the window has passed, the lower id
        // gives way too.
        const bool glare = present->peerConnection->signalingState() == rtc::SignalingState::HaveLocalOffer
            && peerIdSortsLower(call->ownPeerId(), peerId) && call->nowMs() - present->offerMs < kGlareWindowMs;
        if (glare)
            co_return;  // both offered: the lower id's offer wins
    }

    // An offer that gets this far starts over on a fresh connection, even when the peer's present
    // link is connected.
    const std::shared_ptr<PeerLink> link = co_await createPeerLink(peerId, offer.slotIndex.value_or(1), false);
    co_await applyRemoteDescription(peerId, link, *offer.sdp);
    call = ensureCurrent(peerId, link);
    // Added before createAnswer(), so that the answer covers the local tracks.
    co_await addStreamTracks(link->peerConnection, call->localStream());
    ensureCurrent(peerId, link);
    co_await flushQueuedIce(link);
    ensureCurrent(peerId, link);
    const rtc::SessionDescription answer = co_await link->peerConnection->createAnswer();
    ensureCurrent(peerId, link);
    co_await link->peerConnection->setLocalDescription(answer);
    co_await sendDescription(peerId, link, SignalType::webrtcAnswer);
}

QCoro::Task<> PeerLinkSet::handleAnswer(SignalMessage answer)
{
    // Called only for its throw when the call has stopped.
    context();
    const QString peerId = answer.senderId;
    const std::shared_ptr<PeerLink> present = link(peerId);
    // An answer fits only a connection that waits on its own offer. A second answer, or one for a
    // link that made no offer, finds another signaling state and is dropped.
    if (!present || !answer.sdp || present->peerConnection->signalingState() != rtc::SignalingState::HaveLocalOffer)
        co_return;
    co_await applyRemoteDescription(peerId, present, *answer.sdp);
    co_await flushQueuedIce(present);
}

QCoro::Task<> PeerLinkSet::handleCandidate(SignalMessage ice)
{
    context();
    const std::shared_ptr<PeerLink> present = link(ice.senderId);
    // A candidate from a peer without a link is dropped, not kept for a later link.
    if (!present || !ice.candidate)
        co_return;
    // A connection takes candidates only once it has a remote description; flushQueuedIce() hands
    // these over then.
    if (!present->remoteDescriptionSet) {
        present->queuedIce.push_back(*ice.candidate);
        co_return;
    }
    try {
        rtc::IceCandidate candidate = *ice.candidate;
        co_await present->peerConnection->addCandidate(std::move(candidate));
    } catch (const std::exception &) {
        // A candidate the engine refuses changes nothing.
    }
}

// The handlers hold the link weakly, because the link owns the connection that stores them and a
// shared_ptr would close a cycle. Each tests the alive token before isCurrent(), which reads this
// object's map.
void PeerLinkSet::installHandlers(const QString &peerId, const std::shared_ptr<PeerLink> &link)
{
    const std::weak_ptr<int> alive = m_alive;
    const std::weak_ptr<PeerLink> weakLink = link;
    LinkConnection &connection = *link->peerConnection;

    connection.setOnConnectionStateChange([this, alive, peerId, weakLink](rtc::PeerConnectionState state) {
        const auto strong = weakLink.lock();
        if (alive.expired() || !strong || !isCurrent(peerId, strong))
            return;
        strong->connected = state == rtc::PeerConnectionState::Connected;
        // Disconnected is not handled here, since such a connection can recover by itself;
        // handleJoin() replaces it if the peer joins again meanwhile. After the erase, the local
        // pointer still holds the link for the close.
        if (state == rtc::PeerConnectionState::Failed || state == rtc::PeerConnectionState::Closed) {
            m_peers.erase(peerId);
            // Its pipeline would otherwise run on with nobody to close it.
            closeDetached(strong->peerConnection);
        }
        // Reported after the flag and the map have changed, so a links() call made from it reads
        // the new state.
        if (const auto call = m_call.lock())
            call->peersChanged();
    });

    connection.setOnIceCandidate([this, alive, peerId, weakLink](const rtc::IceCandidate &candidate) {
        const auto strong = weakLink.lock();
        // An empty candidate text marks the end of gathering and is not passed on.
        if (alive.expired() || !strong || !isCurrent(peerId, strong) || candidate.candidate.isEmpty())
            return;
        const rtc::IceCandidate local{candidate.candidate, candidate.sdpMid, candidate.sdpMLineIndex};
        if (!strong->descriptionSent)
            strong->heldLocalIce.push_back(local);
        else
            sendLocalCandidate(peerId, local);
    });

    connection.setOnTrack([this, alive, peerId, weakLink](const LinkConnection::RemoteTrack &track) {
        const auto strong = weakLink.lock();
        if (alive.expired() || !strong || !isCurrent(peerId, strong) || !track.stream)
            return;
        // Set before the reports below, so links() already shows the video. Audio and video tracks
        // of one stream each report it, so the same stream can arrive twice.
        if (track.kind == QLatin1String("video"))
            strong->hasVideo = true;
        if (const auto call = m_call.lock()) {
            call->remoteStreamArrived(peerId, strong->slot, track.stream);
            call->peersChanged();
        }
    });
}

// Returns quietly where context() would throw: engine callbacks come here too, with no message
// handling to end. The send is detached for the same reason, as a callback cannot co_await.
void PeerLinkSet::sendLocalCandidate(const QString &peerId, const rtc::IceCandidate &candidate)
{
    const auto call = m_call.lock();
    if (!call || call->isStopped())
        return;
    SignalMessage ice = SignalMessage::ofType(SignalType::webrtcIce);
    ice.targetId = peerId;
    ice.slotIndex = call->ownSlot();
    ice.candidate = candidate;
    util::startDetached(call->sendSignal(std::move(ice)), QStringLiteral("candidate send"));
}

}  // namespace velmarine::session
