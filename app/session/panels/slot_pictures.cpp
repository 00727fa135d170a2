/*
 * Answers the stage's questions about a panel by combining PanelSlots, RemotePictures and the own
 * camera's callback, keeping no answers between calls.
 */
#include "app/session/panels/slot_pictures.h"

#include "app/session/panels/panel_slots.h"
#include "app/session/panels/remote_pictures.h"

namespace velmarine::session {

SlotPictures::SlotPictures(PanelSlots &panelSlots, const RemotePictures &pictures,
                           std::function<core::VideoViewSource *()> ownView, QObject *parent)
    : core::PanelPictures(parent)
    , m_slots(panelSlots)
    , m_pictures(pictures)
    , m_ownView(std::move(ownView))
{
}

int SlotPictures::ownSlot() const
{
    return m_slots.ownSlot();
}

bool SlotPictures::slotHasVideo(int slot) const
{
    // The own panel counts even while the own view is null, and a frozen peer still counts, so
    // true here does not promise a view.
    return slot == ownSlot() || m_slots.peerAtSlot(slot).has_value();
}

bool SlotPictures::slotHasPeer(int slot) const
{
    return m_slots.slotHasPeer(slot);
}

core::VideoViewSource *SlotPictures::videoViewForSlot(int slot) const
{
    if (slot == ownSlot()) {
        // A null own view falls through to the peer lookup.
        if (core::VideoViewSource *own = m_ownView())
            return own;
    }
    return m_pictures.viewForSlot(slot);
}

void SlotPictures::movePeerPanel(int from, int to)
{
    m_slots.movePeerPanel(from, to);
}

}  // namespace velmarine::session
