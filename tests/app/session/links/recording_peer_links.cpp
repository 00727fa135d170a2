/*
 * Stands in for the peer links of a call under test. Each of the four message handlers goes
 * through one recording step that stores the message, runs the test's hook and can fail on demand.
 * Separately, the test scripts link states, kept as a list of states and a map of shared link
 * objects that change together, and the call is told to look again.
 */
#include "tests/app/session/links/recording_peer_links.h"

#include <algorithm>
#include <stdexcept>

namespace velmarine::testing {

session::PeerLinkFactory RecordingPeerLinks::factory(RecordingPeerLinks **made)
{
    return [made](std::weak_ptr<session::PeerLinkContext> call) {
        // The raw pointer lent to the test is valid only while the returned owner keeps the object
        // alive.
        auto links = std::make_unique<RecordingPeerLinks>(std::move(call));
        *made = links.get();
        return links;
    };
}

QCoro::Task<> RecordingPeerLinks::record(QString handler, session::SignalMessage message)
{
    const bool fail = !m_failFrom.isEmpty() && message.senderId == m_failFrom;
    // Disarmed before the hook runs, so one arming fails one message and the hook may arm the next
    // failure.
    if (fail)
        m_failFrom.clear();
    m_handled.push_back({handler, std::move(message)});
    if (m_onHandled)
        m_onHandled(m_handled.back());
    if (fail)
        throw std::runtime_error("the link could not take this message");
    // Makes this a coroutine, so the throw above is kept in the returned task and surfaces when it
    // is awaited.
    co_return;
}

QCoro::Task<> RecordingPeerLinks::handleJoin(session::SignalMessage join)
{
    return record(QStringLiteral("join"), std::move(join));
}

QCoro::Task<> RecordingPeerLinks::handleOffer(session::SignalMessage offer)
{
    return record(QStringLiteral("offer"), std::move(offer));
}

QCoro::Task<> RecordingPeerLinks::handleAnswer(session::SignalMessage answer)
{
    return record(QStringLiteral("answer"), std::move(answer));
}

QCoro::Task<> RecordingPeerLinks::handleCandidate(session::SignalMessage ice)
{
    return record(QStringLiteral("candidate"), std::move(ice));
}

QCoro::Task<bool> RecordingPeerLinks::removeLink(QString peerId)
{
    // Noted even for an unknown peer, where the result is false. Unlike failLink, no change is
    // reported.
    m_removed.append(peerId);
    m_linkObjects.erase(peerId);
    co_return std::erase_if(m_links, [&](const auto &link) { return link.peerId == peerId; }) > 0;
}

void RecordingPeerLinks::setLink(const session::PeerLinkState &link)
{
    std::erase_if(m_links, [&](const auto &l) { return l.peerId == link.peerId; });
    m_links.push_back(link);
    // Updated in place, so holders of the shared object see the new state.
    auto &object = m_linkObjects[link.peerId];
    if (!object)
        object = std::make_shared<session::PeerLink>();
    object->slot = link.slot;
    object->connected = link.connected;
    object->hasVideo = link.hasVideo;
    std::sort(m_links.begin(), m_links.end(), [](const auto &a, const auto &b) { return a.peerId < b.peerId; });
    reportChange();
}

void RecordingPeerLinks::failLink(const QString &peerId)
{
    // Both containers drop the peer before the report, so a call that reads them back finds it
    // gone.
    m_linkObjects.erase(peerId);
    std::erase_if(m_links, [&](const auto &l) { return l.peerId == peerId; });
    reportChange();
}

void RecordingPeerLinks::reportChange()
{
    if (const auto call = m_call.lock())
        call->peersChanged();
}

std::shared_ptr<session::PeerLink> RecordingPeerLinks::link(const QString &peerId) const
{
    const auto it = m_linkObjects.find(peerId);
    return it == m_linkObjects.end() ? nullptr : it->second;
}

QStringList RecordingPeerLinks::sendersOf(const QString &handler) const
{
    QStringList senders;
    for (const auto &h : m_handled) {
        if (h.handler == handler)
            senders.append(h.message.senderId);
    }
    return senders;
}

}  // namespace velmarine::testing
