/*
 * Paints one selectable background tile from back to front: picture, shaded strip, label, check,
 * interaction layer and finally the border. Everything but the border is clipped to the rounded
 * box. The background layer holds the mode and the base control holds the label text, so the only
 * state kept here is the selected flag, which the owner sets from outside.
 */
#include "app/looks/design_panel/background_tile.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// Inner space of the label strip.
constexpr QMarginsF kStripPadding{6, 10, 6, 5};

}  // namespace

BackgroundTile::BackgroundTile(VirtualBackgroundMode mode, QWidget *parent)
    : TapControl(parent)
    , m_layer(mode, style::kTileCacheWidth)
{
    setText(backgroundLabel(mode));
    setAccessibleName(text());
}

void BackgroundTile::setSelected(bool selected)
{
    // Leaving early on an unchanged value lets the owner call this on all its tiles without
    // repainting each of them.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QPainterPath BackgroundTile::focusShape() const
{
    return ui::roundedShape(QRectF(rect()), style::kTileRadius);
}

void BackgroundTile::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath outline;
    outline.addRoundedRect(box, style::kTileRadius, style::kTileRadius);

    painter.save();
    painter.setClipPath(outline);
    m_layer.paint(painter, box);

    const QFont font = ui::appFont(style::kTileLabelFont, style::kTileLabelWeight);
    const QFontMetricsF metrics(font);
    // The strip grows with the font: a text height of 14 gives 14 + 10 + 5 = 29, measured up from
    // the bottom edge.
    const QRectF strip(box.left(), box.bottom() - metrics.height() - kStripPadding.top() - kStripPadding.bottom(),
                       box.width(), metrics.height() + kStripPadding.top() + kStripPadding.bottom());
    QLinearGradient shade(strip.topLeft(), strip.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 178));
    painter.fillRect(strip, shade);
    const QRectF textBox = strip.marginsRemoved(kStripPadding);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Too long a label is scaled down to the width, never cut.
    const double natural = metrics.horizontalAdvance(text());
    // A label 120 wide in a box of 90 is drawn at 0.75. The test for a positive width also keeps
    // an empty label out of the division.
    const double scale = natural > textBox.width() && natural > 0 ? textBox.width() / natural : 1.0;
    painter.save();
    // Moving the origin to the left middle of the text box first makes the scaling shrink the
    // label towards that point, so it stays left-aligned and vertically centred.
    painter.translate(textBox.left(), textBox.center().y());
    painter.scale(scale, scale);
    // The extra 1 is slack, so rounding of the measured width can't cut the last glyph.
    painter.drawText(QRectF(0, -metrics.height() / 2, natural + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    painter.restore();

    if (m_selected)
        ui::paintMaterialIcon(painter,
                              QRectF(box.left() + style::kTileCheckInset, box.top() + style::kTileCheckInset,
                                     style::kTileCheck, style::kTileCheck),
                              QStringLiteral("check_circle"), palette.accent);
    paintRoundedStateLayer(painter, Qt::white, 0.08, 0.16, box, style::kTileRadius);
    painter.restore();

    // Drawn after the clip is gone and inset by half its width (1.1 for the selected 2.2), so the
    // full stroke fits inside the widget.
    const double border = m_selected ? style::kTileBorderSelected : style::kTileBorder;
    painter.setPen(QPen(m_selected ? palette.accent : palette.border, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), style::kTileRadius,
                            style::kTileRadius);
}

}  // namespace velmarine::looks
