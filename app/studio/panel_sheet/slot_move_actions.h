#pragma once

#include <QList>

#include <functional>

namespace velmarine::core {
class PanelPictures;
}

namespace velmarine::studio {

// What the panel sheet may ask of the session about who stands where.
struct SlotMoveActions
{
    // The panel indexes 0..3 in ascending order without the own panel.
    QList<int> otherSlots;
    // A panel other than the own one where a connected peer is shown.
    std::function<bool(int slot)> isSlotHeldByPeer;
    // Moves a peer's panel, swapping with a peer already there; never onto the own panel.
    std::function<void(int from, int to)> movePeer;

    // The session's panels; without them (no session) nobody is anywhere and
    // nothing moves, and ownSlot stands for the session's own panel.
    static SlotMoveActions of(core::PanelPictures *pictures, int ownSlot);
};

}  // namespace velmarine::studio
