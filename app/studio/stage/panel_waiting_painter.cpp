/*
 * Paints the gradient box at full size, then an icon, a title and a caption as one centred column
 * that shrinks together. layoutFor measures the column unscaled and finds the scale; paint applies
 * that scale through the painter, while Layout::shown does the same sum for a single rectangle.
 * The texts come from waitingTitle and waitingCaption for both measuring and drawing.
 */
#include "app/studio/stage/panel_waiting_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/core/gradient_background.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::studio {

using namespace stage_style;

void PanelWaitingPainter::paint(QPainter &painter, const QRectF &box, const State &state) const
{
    QPainterPath outline;
    outline.addRoundedRect(box, kPanelRadius, kPanelRadius);
    painter.save();
    // The clip rounds the gradient's corners and ends with the restore, so it does not apply to
    // the icon and texts.
    painter.setClipPath(outline);
    core::paintDiagonalGradient(painter, box, state.gradient);
    painter.restore();

    const Layout layout = layoutFor(box, state);
    const bool compact = state.compact;
    painter.save();
    // Scaled down about the box's centre when the texts are wider or taller than the panel.
    painter.translate(box.center());
    // Between the two translations, a point p lands at centre + (p - centre) * scale, so the
    // centre itself stays put.
    painter.scale(layout.scale, layout.scale);
    painter.translate(-box.center());
    ui::paintMaterialIcon(painter, layout.icon, QStringLiteral("person_add"), Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(ui::appFont(compact ? kWaitingTitleCompact : kWaitingTitle, 800));
    painter.drawText(layout.title, Qt::AlignCenter, waitingTitle());
    painter.setFont(ui::appFont(compact ? kWaitingCaptionCompact : kWaitingCaption, 600));
    painter.setPen(ui::withOpacity(Qt::white, 0.85));
    painter.drawText(layout.caption, Qt::AlignCenter, waitingCaption());
    painter.restore();
}

PanelWaitingPainter::Layout PanelWaitingPainter::layoutFor(const QRectF &box, const State &state)
{
    const bool compact = state.compact;
    const double iconSize = compact ? kWaitingIconCompact : kWaitingIcon;
    // These fonts must match the sizes and weights set in paint: each text's box is exactly as
    // wide as measured here.
    const QFontMetricsF title(ui::appFont(compact ? kWaitingTitleCompact : kWaitingTitle, 800));
    const QFontMetricsF caption(ui::appFont(compact ? kWaitingCaptionCompact : kWaitingCaption, 600));
    const double titleW = title.horizontalAdvance(waitingTitle());
    const double captionW = caption.horizontalAdvance(waitingCaption());
    const double gap = compact ? kWaitingGapCompact : kWaitingGap;
    const double total = iconSize + gap + title.height() + caption.height();
    const double widest = std::max({iconSize, titleW, captionW});

    Layout out;
    const double padding = compact ? kWaitingPaddingCompact : kWaitingPadding;
    // Padding wider than the panel leaves no room rather than a negative amount, so the scale
    // drops to 0 and no lower.
    const QSizeF room(std::max(0.0, box.width() - 2 * padding), std::max(0.0, box.height() - 2 * padding));
    // The tighter direction decides: a column 200 wide and 100 high in a room of 150 by 80 gives
    // 0.75 and 0.8, so 0.75 is used. The 1.0 stops it from growing in a large panel.
    out.scale = std::min({1.0, room.width() / widest, room.height() / total});
    // Unscaled boxes around the centre; the painter scales them about it.
    const QPointF centre = box.center();
    // Starts half the column above the centre and moves down past each part. Only the icon is
    // followed by a gap; the caption sits directly under the title.
    double y = centre.y() - total / 2;
    out.icon = QRectF(centre.x() - iconSize / 2, y, iconSize, iconSize);
    y += iconSize + gap;
    out.title = QRectF(centre.x() - titleW / 2, y, titleW, title.height());
    y += title.height();
    out.caption = QRectF(centre.x() - captionW / 2, y, captionW, caption.height());
    return out;
}

QRectF PanelWaitingPainter::Layout::shown(const QRectF &unscaled, const QPointF &centre) const
{
    // Gives the place paint's transform gives: with the centre at (100, 100) and a scale of 0.5, a
    // corner at (60, 80) shows at (80, 90), and the size is halved.
    return QRectF(centre + (unscaled.topLeft() - centre) * scale, unscaled.size() * scale);
}

QString PanelWaitingPainter::waitingTitle()
{
    return QStringLiteral("Waiting for guest");
}

QString PanelWaitingPainter::waitingCaption()
{
    return QStringLiteral("Share your room code");
}

}  // namespace velmarine::studio
