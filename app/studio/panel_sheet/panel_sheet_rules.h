#pragma once

#include <QList>
#include <QString>

namespace velmarine::studio {

// Who a tapped panel belongs to, as the panel sheet takes it when it opens.
struct PanelSheetState
{
    int index = 0;
    // The local user's own panel.
    bool mine = false;
    // A connected peer is shown there.
    bool heldByPeer = false;
    // The panels a guest may go to: every panel but the own and the tapped
    // one, ascending, each with whether a peer stands there now.
    struct Target
    {
        int index = 0;
        bool heldByPeer = false;
    };
    QList<Target> targets;
};

// "Panel 2 (you)", "Panel 2: " + name, or "Panel 2 is empty".
QString panelSheetTitle(const PanelSheetState &state, const QString &name);
// "Panel 3", or "Panel 3 (swap with " + name + ")" where a peer stands.
QString moveChipLabel(const PanelSheetState::Target &target, const QString &name);
// "Move " + name + " here (from panel 3)".
QString moveHereLabel(int from, const QString &name);
QString emptyPanelText(const QString &roomCode);

}  // namespace velmarine::studio
