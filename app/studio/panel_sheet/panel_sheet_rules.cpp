/*
 * Composes the panel sheet's texts from plain values and keeps no state. Panel indexes count from
 * zero and are shown one higher, so index 2 reads "Panel 3".
 */
#include "app/studio/panel_sheet/panel_sheet_rules.h"

namespace velmarine::studio {

QString panelSheetTitle(const PanelSheetState &state, const QString &name)
{
    const int number = state.index + 1;
    // The own panel is tested first, so it wins if both flags are set.
    if (state.mine)
        return QStringLiteral("Panel %1 (you)").arg(number);
    // The name is joined on after arg() has run; a name containing "%1" therefore stays as typed
    // instead of being replaced.
    if (state.heldByPeer)
        return QStringLiteral("Panel %1: ").arg(number) + name;
    return QStringLiteral("Panel %1 is empty").arg(number);
}

QString moveChipLabel(const PanelSheetState::Target &target, const QString &name)
{
    const QString label = QStringLiteral("Panel %1").arg(target.index + 1);
    if (!target.heldByPeer)
        return label;
    return label + QStringLiteral(" (swap with ") + name + QLatin1Char(')');
}

QString moveHereLabel(int from, const QString &name)
{
    return QStringLiteral("Move ") + name + QStringLiteral(" here (from panel %1)").arg(from + 1);
}

QString emptyPanelText(const QString &roomCode)
{
    return QStringLiteral("Nobody is here yet. Share your room code ") + roomCode
        + QStringLiteral(" or create an invite link. A guest who joins takes the first free panel, and you can move "
                         "them afterwards.");
}

}  // namespace velmarine::studio
