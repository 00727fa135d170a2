#pragma once

#include <QObject>

namespace velmarine::core {

class VideoViewSource;

// Who is shown in which stage panel, as the stage draws it: the own panel, the
// panels where connected peers are shown, and the video view of each.
class PanelPictures : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The local user's panel index.
    virtual int ownSlot() const = 0;
    // The own panel, or a panel where a connected peer is shown.
    virtual bool slotHasVideo(int slot) const = 0;
    // A panel other than the own one where a connected peer is shown.
    virtual bool slotHasPeer(int slot) const = 0;
    // The view to show in the panel, or null.
    virtual VideoViewSource *videoViewForSlot(int slot) const = 0;
    // Moves a peer's picture to another panel, swapping with a peer already there.
    virtual void movePeerPanel(int from, int to) = 0;

signals:
    // Something above has changed.
    void changed();
};

}  // namespace velmarine::core
