/*
 * Decides which panel each person in the call occupies, keeping the panel a peer announced apart
 * from the one it is displayed in here. Announcements arrive through onParticipant() and link
 * changes through onPeersChanged(); both can give a peer a display panel and can lead to moving
 * the own panel when a connected peer announced the same one. Names and titles follow onto the
 * stage's cards, and stage changes are followed by notify(). The maps are keyed by peer id and
 * last until forgetCall().
 */
#include "app/session/panels/panel_slots.h"

#include <algorithm>

#include "app/core/studio_model.h"
#include "app/session/call/call_clock.h"
#include "app/session/call/room_call.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

constexpr int kHostSlot = 0;
constexpr int kMinJoinPanels = 2;

bool isValidSlot(int slot)
{
    return slot >= 0 && slot < PanelSlots::kPanels;
}

// Disconnected counts as lost too, so a peer whose link has dropped can give up its panel as soon
// as a newcomer needs one.
bool isLost(rtc::PeerConnectionState state)
{
    using rtc::PeerConnectionState;
    return state == PeerConnectionState::Disconnected || state == PeerConnectionState::Failed
        || state == PeerConnectionState::Closed;
}

// A blank value keeps the card's own.
std::optional<QString> unlessBlank(const QString &value)
{
    return value.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(value);
}

}  // namespace

PanelSlots::PanelSlots(core::StudioModel &model, Session &session, std::shared_ptr<CallClock> clock, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_session(session)
    , m_clock(std::move(clock))
{
}

PanelSlots::~PanelSlots() = default;

// Clears what was learned about peers but leaves m_ownSlot alone, so the own panel carries over to
// the next call.
void PanelSlots::forgetCall()
{
    m_announcedSlots.clear();
    m_displaySlots.clear();
    m_displaySlotSince.clear();
    m_peerCards.clear();
    ++m_callGeneration;
}

void PanelSlots::takeOwnSlot(int slot)
{
    const int old = m_ownSlot;
    m_ownSlot = slot;
    m_model.stage().setMySlot(slot);
    // The own name would otherwise stay behind on the panel just left.
    if (slot != old)
        m_model.stage().resetSpeakerCard(old);
    // Slot 0 gives two panels, leaving room for a first peer; slot 3 gives four.
    m_model.stage().setPanelCount(std::max(slot + 1, kMinJoinPanels));
    m_model.stage().ensurePanelCount(slot + 1);
    m_model.putMyNameOnCard(slot);
    m_model.stage().notify();
}

void PanelSlots::onParticipant(int slot, const Participant &participant, const QString &peerId)
{
    if (!isValidSlot(slot))
        return;
    m_announcedSlots[peerId] = slot;
    // A peer announcing the own panel gets no display panel here. If it is connected already, the
    // collision check may settle the matter now; otherwise onPeersChanged() repeats the check
    // later.
    if (slot == m_ownSlot) {
        checkSlotCollision();
        return;
    }
    m_peerCards[peerId] = PeerCard{participant.name, participant.title};
    if (const auto display = assignDisplaySlot(peerId, slot)) {
        m_model.stage().ensurePanelCount(*display + 1);
        applyPeerCard(peerId, *display);
        m_model.stage().notify();
    }
}

void PanelSlots::onPeersChanged()
{
    // The collision check comes before pending peers are placed, since placing them depends on the
    // own slot.
    checkSlotCollision();
    assignPendingPeers();
    const auto links = currentLinks();
    const auto connected = std::count_if(links.begin(), links.end(), [](const auto &l) { return l.connected; });
    // The extra one is the own person, so the count is 1 with no peer connected.
    m_model.setLiveCount(static_cast<int>(connected) + 1);
    emit changed();
}

// Returns the peer's present panel if it has one, so repeated announcements never make it jump.
// Otherwise panels of stale peers are freed first and one is chosen; empty means that every panel
// is taken.
std::optional<int> PanelSlots::assignDisplaySlot(const QString &peerId, int requested)
{
    if (const auto kept = displaySlotOf(peerId))
        return kept;

    const qint64 now = m_clock->nowMs();
    const auto links = currentLinks();
    for (auto it = m_displaySlots.begin(); it != m_displaySlots.end();) {
        if (isStale(it->first, links, now)) {
            m_displaySlotSince.erase(it->first);
            it = m_displaySlots.erase(it);
        } else {
            ++it;
        }
    }

    QSet<int> taken{m_ownSlot};
    for (const auto &[peer, slot] : m_displaySlots)
        taken.insert(slot);
    std::optional<int> slot;
    // The host fills panels in order whatever peers ask for: with own slot 0 and nobody else
    // placed, a request for 2 gets 1. A guest honours a valid, free request, so with own slot 2 a
    // request for 0 gets 0; if that panel is taken, the first free one is used.
    const bool firstFree = m_ownSlot == kHostSlot || !isValidSlot(requested) || taken.contains(requested);
    if (firstFree) {
        for (int candidate = 0; candidate < kPanels && !slot; ++candidate) {
            if (!taken.contains(candidate))
                slot = candidate;
        }
    } else {
        slot = requested;
    }
    if (!slot)
        return std::nullopt;
    m_displaySlots[peerId] = *slot;
    // Start of the grace period that isStale() grants a peer that has no link yet.
    m_displaySlotSince[peerId] = now;
    m_model.stage().ensurePanelCount(*slot + 1);
    return slot;
}

bool PanelSlots::isStaleDisplaySlot(const QString &peerId) const
{
    return isStale(peerId, currentLinks(), m_clock->nowMs());
}

// A peer with a link is judged by the link's state alone, however long it has held its panel.
// Without a link it is stale once more than kStaleAfterMs have passed since it was placed; a
// missing time counts as 0.
bool PanelSlots::isStale(const QString &peerId, const std::vector<PeerLinkState> &links, qint64 nowMs) const
{
    const auto link = std::find_if(links.begin(), links.end(), [&](const auto &l) { return l.peerId == peerId; });
    if (link != links.end())
        return isLost(link->connectionState);
    const auto since = m_displaySlotSince.find(peerId);
    return nowMs - (since == m_displaySlotSince.end() ? 0 : since->second) > kStaleAfterMs;
}

// Does nothing when the peer has announced no card or the stage has no such panel, so callers grow
// the panel count beforehand.
void PanelSlots::applyPeerCard(const QString &peerId, int slot)
{
    const auto card = m_peerCards.find(peerId);
    const auto &speakers = m_model.stage().speakers();
    if (card == m_peerCards.end() || slot < 0 || slot >= speakers.size())
        return;
    m_model.stage().setSpeaker(
        slot,
        speakers[slot].copyWith({.name = unlessBlank(card->second.name), .title = unlessBlank(card->second.title)}));
}

void PanelSlots::checkSlotCollision()
{
    const auto call = m_session.currentCall();
    if (!call)
        return;
    const QString ownId = call->ownPeerId();
    for (const PeerLinkState &link : call->links()) {
        if (!link.connected || announcedSlotOf(link.peerId) != m_ownSlot)
            continue;
        // Of two peers on one panel, the one with the greater id moves: between "a1" and "b7",
        // "b7" gives way. Both sides compare the same ids, so they do not both move. Links to own
        // ids are skipped.
        if (m_ownPeerIds->contains(link.peerId) || !(link.peerId < ownId))
            continue;
        util::startDetached(moveOwnSlot(), QStringLiteral("VLREC panel move"));
        return;
    }
}

QCoro::Task<> PanelSlots::moveOwnSlot()
{
    // Link changes can trigger the check again while the new call is starting; the flag keeps a
    // second move from running beside the first.
    if (m_reslotting)
        co_return;
    m_reslotting = true;
    // Cleared on every way out: no free panel, a call start that throws, the end.
    struct ClearReslotting
    {
        PanelSlots *owner;
        // The coroutine can outlast the PanelSlots object, so the guard touches the owner only
        // while m_alive still exists.
        std::weak_ptr<int> alive;
        ~ClearReslotting()
        {
            if (!alive.expired())
                owner->m_reslotting = false;
        }
    } clearReslotting{this, m_alive};

    const auto call = m_session.currentCall();
    const QString ownId = call ? call->ownPeerId() : QString();
    QSet<int> taken;
    // Goes by announced panels rather than displayed ones. With own slot 1 and peers announcing 0
    // and 1, the first candidate left is 2.
    for (const auto &[peer, slot] : m_announcedSlots) {
        if (peer != ownId)
            taken.insert(slot);
    }
    const int old = m_ownSlot;
    std::optional<int> next;
    for (int candidate = 0; candidate < kPanels && !next; ++candidate) {
        if (candidate != old && !taken.contains(candidate))
            next = candidate;
    }
    if (!next)
        co_return;

    const auto &cards = m_model.stage().speakers();
    // Copied before resetSpeakerCard() wipes the old panel, so that the name and title can be put
    // on the new one.
    const std::optional<core::SpeakerCard> own = old < cards.size() ? std::optional(cards[old]) : std::nullopt;
    m_ownSlot = *next;
    m_model.stage().setMySlot(*next);
    m_model.stage().resetSpeakerCard(old);
    m_model.stage().ensurePanelCount(*next + 1);
    if (own && *next < m_model.stage().speakers().size())
        m_model.stage().setSpeaker(
            *next, m_model.stage().speakers()[*next].copyWith({.name = own->name(), .title = own->title()}));
    m_model.stage().notify();
    // A new call with a new peer id announces the new panel.
    co_await m_session.startCall();
}

void PanelSlots::assignPendingPeers()
{
    for (const PeerLinkState &link : currentLinks()) {
        // Picks up connected peers that have no panel yet, such as those that found every panel
        // taken earlier.
        if (!link.connected || m_displaySlots.contains(link.peerId))
            continue;
        if (const auto slot = assignDisplaySlot(link.peerId, link.slot)) {
            applyPeerCard(link.peerId, *slot);
            m_model.stage().notify();
        }
    }
}

std::optional<QString> PanelSlots::peerAtSlot(int slot) const
{
    std::optional<QString> found;
    for (const PeerLinkState &link : currentLinks()) {
        if (link.connected && displaySlotOf(link.peerId) == slot)
            found = link.peerId;
    }
    return found;
}

bool PanelSlots::slotHasPeer(int slot) const
{
    return slot != m_ownSlot && peerAtSlot(slot).has_value();
}

QList<int> PanelSlots::otherSlots() const
{
    QList<int> others;
    for (int slot = 0; slot < kPanels; ++slot) {
        if (slot != m_ownSlot)
            others.append(slot);
    }
    return others;
}

// If another peer is shown at the target, the two trade places; with an empty target the peer just
// moves. The own panel is never a target, and the change is local: announced slots stay as they
// are.
void PanelSlots::movePeerPanel(int from, int to)
{
    if (to == from || to == m_ownSlot || !isValidSlot(to))
        return;
    const auto peer = peerAtSlot(from);
    if (!peer)
        return;
    // Must run before the moving peer gets its new slot, or the loop would send that peer straight
    // back.
    for (auto &[other, slot] : m_displaySlots) {
        if (slot == to)
            slot = from;
    }
    m_displaySlots[*peer] = to;
    m_model.stage().ensurePanelCount(std::max(from, to) + 1);
    swapCardNames(from, to);
    m_model.stage().notify();
    emit changed();
}

void PanelSlots::swapCardNames(int a, int b)
{
    const auto &cards = m_model.stage().speakers();
    if (a >= cards.size() || b >= cards.size())
        return;
    // Copies, because the first setSpeaker() overwrites panel a before its name and title are
    // written to b. Other card fields stay with their panel.
    const core::SpeakerCard cardA = cards[a];
    const core::SpeakerCard cardB = cards[b];
    m_model.stage().setSpeaker(a, cardA.copyWith({.name = cardB.name(), .title = cardB.title()}));
    m_model.stage().setSpeaker(b, cardB.copyWith({.name = cardA.name(), .title = cardA.title()}));
}

std::optional<int> PanelSlots::displaySlotOf(const QString &peerId) const
{
    const auto it = m_displaySlots.find(peerId);
    return it == m_displaySlots.end() ? std::nullopt : std::optional(it->second);
}

std::optional<int> PanelSlots::announcedSlotOf(const QString &peerId) const
{
    const auto it = m_announcedSlots.find(peerId);
    return it == m_announcedSlots.end() ? std::nullopt : std::optional(it->second);
}

std::optional<PanelSlots::PeerCard> PanelSlots::peerCardOf(const QString &peerId) const
{
    const auto it = m_peerCards.find(peerId);
    return it == m_peerCards.end() ? std::nullopt : std::optional(it->second);
}

// Gives an empty list when there is no call, so callers can loop without checking for one.
std::vector<PeerLinkState> PanelSlots::currentLinks() const
{
    const auto call = m_session.currentCall();
    return call ? call->links() : std::vector<PeerLinkState>{};
}

}  // namespace velmarine::session
