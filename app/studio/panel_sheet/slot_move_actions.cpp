/*
 * Binds the panel sheet's questions and moves to the session's panel pictures. The list of other
 * panels is fixed here, while the two callbacks ask the live object on each call.
 */
#include "app/studio/panel_sheet/slot_move_actions.h"

#include <QPointer>

#include "app/core/panel_pictures.h"
#include "app/core/stage_layout.h"

namespace velmarine::studio {

SlotMoveActions SlotMoveActions::of(core::PanelPictures *pictures, int ownSlot)
{
    SlotMoveActions actions;
    // The session's own slot takes precedence over the argument.
    const int own = pictures ? pictures->ownSlot() : ownSlot;
    for (int slot = 0; slot < core::StageLayout::kMaxPanels; ++slot) {
        if (slot != own)
            actions.otherSlots.append(slot);
    }
    // The sheet may outlive the session's parts (the page closing under it).
    const QPointer<core::PanelPictures> held(pictures);
    // Once the pictures are deleted, this answers false and movePeer does nothing.
    actions.isSlotHeldByPeer = [held](int slot) { return held && held->slotHasPeer(slot); };
    actions.movePeer = [held](int from, int to) {
        if (held)
            held->movePeerPanel(from, to);
    };
    return actions;
}

}  // namespace velmarine::studio
