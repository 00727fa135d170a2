#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/session/call/participant.h"
#include "app/session/links/peer_link_state.h"

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::session {

class CallClock;
class RoomCall;

// Which stage panel each person of the call takes, and the speaker cards that
// go with them. Three kinds of slot: the own one (the session's), the one each
// peer announces, and the one where this machine shows each peer (its display
// slot). On the host (own slot 0) peers take the first free panel in the order
// they appear; a guest shows a peer where the peer says it sits when that panel
// is free. Everything here lives from one call's start to the next leave, but
// the own peer ids, which every later call keeps ignoring, and the own slot.
class PanelSlots final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPanels = 4;
    // A peer without a link keeps its display slot this long after it was given.
    static constexpr qint64 kStaleAfterMs = 8000;

    // What the slots must ask of the session: the call whose peers they place,
    // and a new call once the own panel has moved.
    class Session
    {
    public:
        virtual ~Session() = default;
        // The current call; null between calls.
        virtual std::shared_ptr<RoomCall> currentCall() const = 0;
        // A new call (new peer id) in the model's room with the own slot as it stands.
        virtual QCoro::Task<> startCall() = 0;
    };

    // A peer's announced card; only name and title are shown.
    struct PeerCard
    {
        QString name;
        QString title;
    };

    PanelSlots(core::StudioModel &model, Session &session, std::shared_ptr<CallClock> clock, QObject *parent = nullptr);
    ~PanelSlots() override;

    // --- the call's lifetime ---
    // Every own peer id of this session; handed to each call as the senders to ignore.
    std::shared_ptr<const QSet<QString>> ownPeerIds() const { return m_ownPeerIds; }
    void addOwnPeerId(const QString &peerId) { m_ownPeerIds->insert(peerId); }
    // Counts leaves, so that a start that a newer leave or start overtook drops out.
    int callGeneration() const { return m_callGeneration; }
    // The leave's part: forgets the call's slots and cards, then counts the leave.
    void forgetCall();
    // The own panel chosen to join a room: the model's slot, a panel count of
    // exactly max(slot + 1, 2), and the own name and title on the new card.
    void takeOwnSlot(int slot);
    // The local user's panel: 0 until a join or a move gives another; it
    // outlives calls.
    int ownSlot() const { return m_ownSlot; }

    // --- reports of the current call ---
    void onParticipant(int slot, const Participant &participant, const QString &peerId);
    void onPeersChanged();

    // --- the rules ---
    std::optional<int> assignDisplaySlot(const QString &peerId, int requested);
    // A link that is disconnected, failed or closed; or no link for more than
    // kStaleAfterMs since the display slot was given.
    bool isStaleDisplaySlot(const QString &peerId) const;
    void applyPeerCard(const QString &peerId, int slot);
    // Two sides in one panel: the one whose id sorts lower keeps it.
    void checkSlotCollision();
    QCoro::Task<> moveOwnSlot();
    void assignPendingPeers();

    // --- queries for the stage and its sheets ---
    // The connected peer shown at that panel, the last in id order; none without a call.
    std::optional<QString> peerAtSlot(int slot) const;
    bool slotHasPeer(int slot) const;
    QList<int> otherSlots() const;
    // Moves a peer's picture (and its card's name and title) to another panel,
    // swapping with a peer already there. Not onto the own panel.
    void movePeerPanel(int from, int to);

    std::optional<int> displaySlotOf(const QString &peerId) const;
    std::optional<int> announcedSlotOf(const QString &peerId) const;
    std::optional<PeerCard> peerCardOf(const QString &peerId) const;
    bool reslotting() const { return m_reslotting; }

signals:
    // The session's listeners see it: the live count, or a picture that moved.
    void changed();

private:
    std::vector<PeerLinkState> currentLinks() const;
    bool isStale(const QString &peerId, const std::vector<PeerLinkState> &links, qint64 nowMs) const;
    void swapCardNames(int a, int b);

    core::StudioModel &m_model;
    Session &m_session;
    std::shared_ptr<CallClock> m_clock;
    int m_ownSlot = 0;

    std::map<QString, int> m_announcedSlots;
    std::map<QString, int> m_displaySlots;
    std::map<QString, qint64> m_displaySlotSince;
    std::map<QString, PeerCard> m_peerCards;
    int m_callGeneration = 0;
    std::shared_ptr<QSet<QString>> m_ownPeerIds = std::make_shared<QSet<QString>>();
    bool m_reslotting = false;
    // A move under way checks it after its call start: the session may be gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace velmarine::session
