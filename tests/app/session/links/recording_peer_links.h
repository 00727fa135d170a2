#pragma once

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/session/links/peer_link.h"
#include "app/session/links/peer_link_handler.h"

namespace velmarine::testing {

// Peer links without an engine: records what the call hands over and lets the
// test set each link's state. Stands in until the peer connections exist.
class RecordingPeerLinks final : public session::PeerLinkHandler
{
public:
    struct Handled
    {
        QString handler;  // "join", "offer", "answer" or "candidate"
        session::SignalMessage message;
    };

    explicit RecordingPeerLinks(std::weak_ptr<session::PeerLinkContext> call)
        : m_call(std::move(call))
    {
    }

    // A factory that also hands the made links to the test through *made.
    static session::PeerLinkFactory factory(RecordingPeerLinks **made);

    QCoro::Task<> handleJoin(session::SignalMessage join) override;
    QCoro::Task<> handleOffer(session::SignalMessage offer) override;
    QCoro::Task<> handleAnswer(session::SignalMessage answer) override;
    QCoro::Task<> handleCandidate(session::SignalMessage ice) override;
    QCoro::Task<bool> removeLink(QString peerId) override;
    std::vector<session::PeerLinkState> links() const override { return m_links; }
    std::shared_ptr<session::PeerLink> link(const QString &peerId) const override;

    // Adds the link of that peer or updates its state, then reports the change
    // to the call. The link object stays the same while the peer keeps a link.
    void setLink(const session::PeerLinkState &link);
    // The link goes as on a failed connection: out of the map, then reported.
    void failLink(const QString &peerId);

    const std::vector<Handled> &handled() const { return m_handled; }
    // The senders of the messages one handler got, in order.
    QStringList sendersOf(const QString &handler) const;
    const QStringList &removed() const { return m_removed; }
    // The next message from this sender makes its handler throw.
    void failNextFrom(const QString &senderId) { m_failFrom = senderId; }
    // Called as each message is handed over.
    void setOnHandled(std::function<void(const Handled &)> onHandled) { m_onHandled = std::move(onHandled); }

private:
    QCoro::Task<> record(QString handler, session::SignalMessage message);
    void reportChange();

    std::weak_ptr<session::PeerLinkContext> m_call;
    std::vector<session::PeerLinkState> m_links;
    std::map<QString, std::shared_ptr<session::PeerLink>> m_linkObjects;
    std::vector<Handled> m_handled;
    QStringList m_removed;
    QString m_failFrom;
    std::function<void(const Handled &)> m_onHandled;
};

}  // namespace velmarine::testing
