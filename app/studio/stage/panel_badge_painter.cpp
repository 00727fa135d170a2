/*
 * Places a text pill against the box's top-right corner and draws it. layoutFor measures the text
 * and works out one scale for the whole badge; paint asks it for that layout, then draws at
 * natural size under a scaled painter. Both take the text and font from the same state, which
 * keeps the measured pill and the drawn text in step.
 */
#include "app/studio/stage/panel_badge_painter.h"

#include <QPainter>

#include <algorithm>

#include "app/studio/stage/stage_panel_rules.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::studio {

using namespace stage_style;

namespace {

// Shared by layoutFor and paint: a font changed in only one of them would make the text miss the
// measured pill.
QFont badgeFont(const PanelBadgePainter::State &state)
{
    return ui::appFont(state.compact ? kBadgeFontCompact : kBadgeFont, kBadgeWeight);
}

}  // namespace

PanelBadgePainter::Layout PanelBadgePainter::layoutFor(const QRectF &box, const State &state)
{
    const QString text = panelBadgeText(state.slot, state.speaking);
    const QFontMetricsF metrics(badgeFont(state));
    const double margin = state.compact ? kBadgeMarginCompact : kBadgeMargin;
    const QSizeF natural(metrics.horizontalAdvance(text) + 2 * kBadgePaddingH, metrics.height() + 2 * kBadgePaddingV);
    Layout out;
    // A narrow panel (9:16 with three or four) shrinks the badge instead of cutting it.
    out.scale = std::clamp((box.width() - 2 * margin) / natural.width(), 0.0, 1.0);
    // With a margin of 8, a box 76 wide leaves 60; a natural width of 100 then gives a scale of
    // 0.6, and height and padding shrink by the same factor. A badge that fits keeps scale 1.
    const QSizeF size = natural * out.scale;
    out.pill = QRectF(box.right() - margin - size.width(), box.top() + margin, size.width(), size.height());
    return out;
}

void PanelBadgePainter::paint(QPainter &painter, const QRectF &box, const State &state) const
{
    const Layout layout = layoutFor(box, state);
    // A box no wider than its two margins clamps the scale to 0; leaving here also avoids the
    // division by it below.
    if (layout.scale <= 0)
        return;
    painter.save();
    painter.translate(layout.pill.topLeft());
    painter.scale(layout.scale, layout.scale);
    // Dividing by the scale gives back the natural size, since the painter already shrinks what is
    // drawn.
    const QRectF pill(QPointF(0, 0), layout.pill.size() / layout.scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(state.speaking ? kBadgeSpeakingFill : kBadgeFill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(state.speaking ? kBadgeSpeakingText : kBadgeText);
    painter.setFont(badgeFont(state));
    painter.drawText(pill, Qt::AlignCenter, panelBadgeText(state.slot, state.speaking));
    painter.restore();
}

}  // namespace velmarine::studio
