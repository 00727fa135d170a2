#include "app/studio/stage/panel_badge_painter.h"

#include <QPainter>

#include "app/studio/stage/stage_panel_rules.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::studio {

using namespace stage_style;

void PanelBadgePainter::paint(QPainter &painter, const QRectF &box, const State &state) const
{
    const QString text = panelBadgeText(state.slot, state.speaking);
    const QFont font = ui::appFont(state.compact ? kBadgeFontCompact : kBadgeFont, kBadgeWeight);
    const QFontMetricsF metrics(font);
    const double margin = state.compact ? kBadgeMarginCompact : kBadgeMargin;
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * kBadgePaddingH, metrics.height() + 2 * kBadgePaddingV);
    const QRectF pill(box.right() - margin - size.width(), box.top() + margin, size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(state.speaking ? kBadgeSpeakingFill : kBadgeFill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(state.speaking ? kBadgeSpeakingText : kBadgeText);
    painter.setFont(font);
    painter.drawText(pill, Qt::AlignCenter, text);
}

}  // namespace velmarine::studio
