/*
 * Decides a stage panel's size class, waiting form and badge text from plain values, without any
 * widget.
 */
#include "app/studio/stage/stage_panel_rules.h"

#include "app/studio/stage/stage_style.h"

namespace velmarine::studio {

bool isCompactPanel(const QSizeF &size)
{
    // One short side is enough: 300x199 is compact, 220x200 is not.
    return size.height() < stage_style::kCompactBelowHeight || size.width() < stage_style::kCompactBelowWidth;
}

bool showsWaitingForm(bool occupied, bool hasView)
{
    return !occupied && !hasView;
}

QString panelBadgeText(int slot, bool speaking)
{
    // Slots count from 0, cameras from 1.
    const QString cam = QString::number(slot + 1);
    if (speaking)
        return QStringLiteral("SPEAKING • CAM ") + cam;
    return slot == 0 ? QStringLiteral("HOST • CAM 1") : QStringLiteral("GUEST • CAM ") + cam;
}

}  // namespace velmarine::studio
