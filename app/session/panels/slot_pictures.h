#pragma once

#include <functional>

#include "app/core/panel_pictures.h"

namespace velmarine::session {

class PanelSlots;
class RemotePictures;

// The panels as the stage shows them: the own panel with the own camera's
// view, and each panel where a connected peer is shown with that peer's
// picture. Reads the slots and the pictures at each question; the session
// notifies for it.
class SlotPictures final : public core::PanelPictures
{
    Q_OBJECT

public:
    // ownView: the own camera's view while it is showing, else null.
    SlotPictures(PanelSlots &panelSlots, const RemotePictures &pictures,
                 std::function<core::VideoViewSource *()> ownView, QObject *parent = nullptr);

    int ownSlot() const override;
    bool slotHasVideo(int slot) const override;
    bool slotHasPeer(int slot) const override;
    core::VideoViewSource *videoViewForSlot(int slot) const override;
    void movePeerPanel(int from, int to) override;

private:
    PanelSlots &m_slots;
    const RemotePictures &m_pictures;
    const std::function<core::VideoViewSource *()> m_ownView;
};

}  // namespace velmarine::session
