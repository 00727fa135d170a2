#pragma once

#include <QString>

#include <chrono>
#include <map>
#include <memory>

#include "app/session/links/link_engine.h"
#include "app/session/links/peer_link.h"
#include "app/session/links/peer_link_handler.h"

namespace velmarine::session {

// The peer links of one call over the WebRTC engine: who offers to whom, how
// offers and answers are taken, and the candidates both ways. Descriptions and
// candidates come from anyone who knows the room code: one that the engine
// refuses ends the handling of its message and leaves the link as it got.
class PeerLinkSet final : public PeerLinkHandler
{
public:
    // A link that has not connected this long is offered again at the next PEER_JOIN.
    static constexpr qint64 kReofferAfterMs = 25000;
    // Within this time of the own offer, the lower id ignores the peer's offer.
    static constexpr qint64 kGlareWindowMs = 12000;
    static constexpr std::chrono::milliseconds kIceGatheringLimit{750};
    // Host candidates alone complete within a few milliseconds: a coarse look
    // would add most of its period to every description.
    static constexpr std::chrono::milliseconds kIceGatheringLook{10};

    PeerLinkSet(std::weak_ptr<PeerLinkContext> call, std::shared_ptr<LinkEngine> engine);
    ~PeerLinkSet() override;
    // Links over the process's WebRTC engine.
    static PeerLinkFactory factory();
    static PeerLinkFactory factory(std::shared_ptr<LinkEngine> engine);

    QCoro::Task<> handleJoin(SignalMessage join) override;
    QCoro::Task<> handleOffer(SignalMessage offer) override;
    QCoro::Task<> handleAnswer(SignalMessage answer) override;
    QCoro::Task<> handleCandidate(SignalMessage ice) override;
    QCoro::Task<bool> removeLink(QString peerId) override;
    std::vector<PeerLinkState> links() const override;

    // The peer's link as it stands; null when none.
    std::shared_ptr<PeerLink> link(const QString &peerId) const override;

    QCoro::Task<std::shared_ptr<PeerLink>> createPeerLink(QString peerId, int slot, bool withLocalTracks);
    QCoro::Task<> sendOffer(QString peerId, int slot);

private:
    std::shared_ptr<PeerLinkContext> context() const;
    bool isCurrent(const QString &peerId, const std::shared_ptr<PeerLink> &link) const;
    // Fails when the call stopped or the link was replaced or dropped meanwhile.
    std::shared_ptr<PeerLinkContext> ensureCurrent(const QString &peerId, const std::shared_ptr<PeerLink> &link) const;
    void installHandlers(const QString &peerId, const std::shared_ptr<PeerLink> &link);
    void sendLocalCandidate(const QString &peerId, const rtc::IceCandidate &candidate);
    // Sends the link's description as an offer or answer, then the candidates held back for it.
    QCoro::Task<> sendDescription(QString peerId, std::shared_ptr<PeerLink> link, SignalType type);
    QCoro::Task<> applyRemoteDescription(QString peerId, std::shared_ptr<PeerLink> link, rtc::SessionDescription sdp);

    static QCoro::Task<> addStreamTracks(std::shared_ptr<LinkConnection> connection,
                                         std::shared_ptr<rtc::MediaStream> stream);
    static QCoro::Task<> flushQueuedIce(std::shared_ptr<PeerLink> link);
    static QCoro::Task<> waitForIceGathering(std::shared_ptr<LinkConnection> connection);

    std::weak_ptr<PeerLinkContext> m_call;
    std::shared_ptr<LinkEngine> m_engine;
    std::map<QString, std::shared_ptr<PeerLink>> m_peers;
    // Engine callbacks outlive this object; they check this token first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace velmarine::session
