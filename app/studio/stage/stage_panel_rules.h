#pragma once

#include <QSizeF>
#include <QString>

namespace velmarine::studio {

// A panel too small for the full-size avatar, texts and lower third.
bool isCompactPanel(const QSizeF &size);

// The invitation to share the code: only for a panel nobody holds and that
// has no view (the own panel always counts as held).
bool showsWaitingForm(bool occupied, bool hasView);

// The camera badge: it follows the panel index, not the person's role.
QString panelBadgeText(int slot, bool speaking);

}  // namespace velmarine::studio
