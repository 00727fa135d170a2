#include "app/studio/stage/panel_waiting_painter.h"

#include <QPainter>
#include <QPainterPath>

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
    painter.setClipPath(outline);
    core::paintDiagonalGradient(painter, box, state.gradient);
    painter.restore();

    const bool compact = state.compact;
    const double iconSize = compact ? kWaitingIconCompact : kWaitingIcon;
    const QFont title = ui::appFont(compact ? kWaitingTitleCompact : kWaitingTitle, 800);
    const QFont caption = ui::appFont(compact ? kWaitingCaptionCompact : kWaitingCaption, 600);
    const double titleH = QFontMetricsF(title).height();
    const double captionH = QFontMetricsF(caption).height();
    const double gap = compact ? 2 : 6;
    const double total = iconSize + gap + titleH + captionH;
    double y = box.center().y() - total / 2;
    ui::paintMaterialIcon(painter, QRectF(box.center().x() - iconSize / 2, y, iconSize, iconSize),
                          QStringLiteral("person_add"), Qt::white);
    y += iconSize + gap;
    painter.setPen(Qt::white);
    painter.setFont(title);
    painter.drawText(QRectF(box.left(), y, box.width(), titleH), Qt::AlignCenter, QStringLiteral("Waiting for guest"));
    y += titleH;
    painter.setFont(caption);
    painter.setPen(ui::withOpacity(Qt::white, 0.85));
    painter.drawText(QRectF(box.left(), y, box.width(), captionH), Qt::AlignCenter,
                     QStringLiteral("Share your room code"));
}

}  // namespace velmarine::studio
