/*
 * Plays a peer connection by script. Operations first pass through a common entry step that logs
 * the call and waits while the test holds that operation; only then do they check state, fail or
 * take effect. Descriptions drive a small signalling state machine, on which answers depend, while
 * candidates need an accepted remote description. The engine numbers the connections it makes and
 * keeps them for the test.
 */
#include "tests/app/session/links/scripted_link_engine.h"

#include <QCoroTimer>

#include <chrono>
#include <stdexcept>

#include "platform/rtc/media_stream_track.h"

namespace velmarine::testing {

using namespace std::chrono_literals;

ScriptedLinkConnection::ScriptedLinkConnection(int number, channels::ChannelMap configuration)
    : m_number(number)
    , m_configuration(std::move(configuration))
{
}

QString ScriptedLinkConnection::descriptionText(const QString &type, int number)
{
    return QStringLiteral("v=0 %1 %2").arg(type).arg(number);
}

// The log entry is made before any wait, so calls appear in the order they were made, not the
// order they finish. The hold is matched on the bare operation name, so holding "addTrack" stops
// both audio and video tracks. A release is noticed at the next 2 ms poll, which needs a running
// event loop.
QCoro::Task<> ScriptedLinkConnection::enter(QString call, QString operation)
{
    m_calls.push_back(call);
    while (m_held.contains(operation))
        co_await QCoro::sleepFor(2ms);
}

QCoro::Task<> ScriptedLinkConnection::addTrack(std::shared_ptr<rtc::MediaStreamTrack> track,
                                               std::shared_ptr<rtc::MediaStream>)
{
    // A null track is accepted and logged with an empty kind.
    const QString kind = track ? track->kind() : QString();
    co_await enter(QStringLiteral("addTrack ") + kind, QStringLiteral("addTrack"));
    if (m_failingKinds.contains(kind))
        throw std::runtime_error("the track cannot be sent");
}

QCoro::Task<rtc::SessionDescription> ScriptedLinkConnection::createOffer(channels::ChannelMap)
{
    co_await enter(QStringLiteral("createOffer"), QStringLiteral("createOffer"));
    // Creating an offer leaves the signalling state alone; only setting it moves that on. Repeated
    // offers from one connection have the same text.
    co_return rtc::SessionDescription{QStringLiteral("offer"), descriptionText(QStringLiteral("offer"), m_number)};
}

QCoro::Task<rtc::SessionDescription> ScriptedLinkConnection::createAnswer()
{
    co_await enter(QStringLiteral("createAnswer"), QStringLiteral("createAnswer"));
    // Checked after the hold, so a remote offer applied during the wait still counts.
    if (m_signaling != rtc::SignalingState::HaveRemoteOffer)
        throw std::runtime_error("no remote offer to answer");
    co_return rtc::SessionDescription{QStringLiteral("answer"), descriptionText(QStringLiteral("answer"), m_number)};
}

QCoro::Task<> ScriptedLinkConnection::setLocalDescription(rtc::SessionDescription description)
{
    co_await enter(QStringLiteral("setLocalDescription ") + description.type, QStringLiteral("setLocalDescription"));
    // An offer is taken only in Stable and an answer only after a remote offer. For example, an
    // answering side goes Stable, HaveRemoteOffer, then back to Stable here. A refused description
    // throws before m_local is replaced, so the earlier one stays.
    if (description.type == QLatin1String("offer") && m_signaling == rtc::SignalingState::Stable)
        m_signaling = rtc::SignalingState::HaveLocalOffer;
    else if (description.type == QLatin1String("answer") && m_signaling == rtc::SignalingState::HaveRemoteOffer)
        m_signaling = rtc::SignalingState::Stable;
    else
        throw std::runtime_error("a local description out of turn");
    m_local = description;
}

QCoro::Task<> ScriptedLinkConnection::setRemoteDescription(rtc::SessionDescription description)
{
    co_await enter(QStringLiteral("setRemoteDescription ") + description.type, QStringLiteral("setRemoteDescription"));
    // Tested ahead of the state change, so unreadable text leaves the signalling state as it was.
    if (!description.sdp.startsWith(QLatin1String("v=0")))
        throw std::runtime_error("the description cannot be parsed");
    if (description.type == QLatin1String("offer") && m_signaling == rtc::SignalingState::Stable)
        m_signaling = rtc::SignalingState::HaveRemoteOffer;
    else if (description.type == QLatin1String("answer") && m_signaling == rtc::SignalingState::HaveLocalOffer)
        m_signaling = rtc::SignalingState::Stable;
    else
        throw std::runtime_error("a remote description out of turn");
    // Stays set from the first accepted description on, through later rounds of offers too.
    m_hasRemote = true;
}

QCoro::Task<> ScriptedLinkConnection::addCandidate(rtc::IceCandidate candidate)
{
    co_await enter(QStringLiteral("addCandidate ") + candidate.candidate, QStringLiteral("addCandidate"));
    // While setRemoteDescription is held, no first description has been applied, so an early
    // candidate throws here. It is in the call log but not among the taken candidates.
    if (!m_hasRemote || !candidate.candidate.startsWith(QLatin1String("candidate:")))
        throw std::runtime_error("the candidate cannot be added");
    m_candidates.push_back(candidate.candidate);
}

QCoro::Task<std::vector<rtc::RtcStatsReport>> ScriptedLinkConnection::getStats()
{
    co_await enter(QStringLiteral("getStats"), QStringLiteral("getStats"));
    // Read after the hold, so reports set during the wait are the ones returned.
    co_return m_stats;
}

QCoro::Task<> ScriptedLinkConnection::close()
{
    co_await enter(QStringLiteral("close"), QStringLiteral("close"));
    // Takes effect only once a hold is released, and changes the state without calling the state
    // handler.
    m_closed = true;
    m_state = rtc::PeerConnectionState::Closed;
}

void ScriptedLinkConnection::setOnConnectionStateChange(std::function<void(rtc::PeerConnectionState)> handler)
{
    m_onState = std::move(handler);
}

void ScriptedLinkConnection::setOnIceCandidate(std::function<void(const rtc::IceCandidate &)> handler)
{
    m_onCandidate = std::move(handler);
}

void ScriptedLinkConnection::setOnTrack(std::function<void(const RemoteTrack &)> handler)
{
    m_onTrack = std::move(handler);
}

void ScriptedLinkConnection::fireConnectionState(rtc::PeerConnectionState state)
{
    // Stored first, so a handler that asks connectionState() gets the state it was told.
    m_state = state;
    if (m_onState)
        m_onState(state);
}

void ScriptedLinkConnection::fireLocalCandidate(const rtc::IceCandidate &candidate)
{
    if (m_onCandidate)
        m_onCandidate(candidate);
}

void ScriptedLinkConnection::fireTrack(const QString &kind, std::shared_ptr<rtc::MediaStream> stream)
{
    if (m_onTrack)
        m_onTrack(RemoteTrack{kind, std::move(stream)});
}

QCoro::Task<std::shared_ptr<session::LinkConnection>> ScriptedLinkEngine::createPeerConnection(
    channels::ChannelMap configuration)
{
    // Numbers start at 1: the third connection is number 3 and offers "v=0 offer 3".
    auto connection = std::make_shared<ScriptedLinkConnection>(int(m_made.size()) + 1, std::move(configuration));
    // Listed before the wait, so the test can reach the connection while its creation is still
    // pending.
    m_made.push_back(connection);
    // Gives the event loop a turn, so callers meet a creation that does not finish at once.
    co_await QCoro::sleepFor(0ms);
    if (m_onCreate)
        m_onCreate();
    co_return connection;
}

}  // namespace velmarine::testing
