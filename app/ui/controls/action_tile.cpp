/*
 * Measures, lays out and paints the action tile. layoutFor is the one place that positions disc,
 * label and badge; paintEvent and the label queries all call it afresh, so what they report is
 * what is drawn and no cached layout can go stale. The size hints add the shadow margins around
 * the tile and tileRect takes the same margins off again, so the two must change together. Each
 * setter ignores an unchanged value, and those that affect the size hint or policy also call
 * updateGeometry.
 */
#include "app/ui/controls/action_tile.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/ui/controls/action_tile_style.h"
#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/glass_style.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = action_tile_style;

namespace {

// Word-wrapped lines of the text at the width, the last one ending in an
// ellipsis when the text needs more than maxLines.
QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    qsizetype lastStart = 0;
    layout.beginLayout();
    // Lays out the whole text, even past maxLines, because the final count tells whether an
    // ellipsis is needed.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines - 1 lines stored, this is the last line that may stay. For maxLines 2 that
        // is the second line, and lastStart becomes its first character.
        if (lines.size() == maxLines - 1)
            lastStart = line.textStart();
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        // Elides everything from the last kept line to the end of the text. That line alone
        // already fits the width, so eliding just it would add no ellipsis and hide that text is
        // missing.
        lines.back() = QFontMetricsF(font).elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width);
    }
    return lines;
}

}  // namespace

ActionTile::ActionTile(const QString &label, const QString &iconName, QWidget *parent)
    : TapControl(parent)
    , m_iconName(iconName)
    , m_height(style::kDefaultHeight)
    , m_fontSize(style::kDefaultFontSize)
{
    setText(label);
    setAccessibleName(label);
    // With a fixed vertical policy a layout gives the tile the height from sizeHint, which is
    // m_height plus the shadow margins.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ActionTile::setLabel(const QString &label)
{
    if (text() == label)
        return;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void ActionTile::setIconName(const QString &name)
{
    if (m_iconName == name)
        return;
    m_iconName = name;
    updateGeometry();
    update();
}

void ActionTile::setBadge(const QString &badge)
{
    if (m_badge == badge)
        return;
    m_badge = badge;
    updateGeometry();
    update();
}

void ActionTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Selection changes the fill and outline but no measure, so a repaint is enough.
    update();
}

void ActionTile::setFillWidth(bool fillWidth)
{
    if (m_fillWidth == fillWidth)
        return;
    m_fillWidth = fillWidth;
    // Expanding lets the tile take spare width in its row; layoutFor then stretches the label's
    // share to match.
    setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

void ActionTile::setTileHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    updateGeometry();
    update();
}

void ActionTile::setFontSize(double size)
{
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    updateGeometry();
    update();
}

void ActionTile::setStacked(bool stacked)
{
    if (m_stacked == stacked)
        return;
    m_stacked = stacked;
    updateGeometry();
    update();
}

QFont ActionTile::labelFont() const
{
    return appFont(m_fontSize, style::kLabelWeight);
}

double ActionTile::naturalLabelWidth() const
{
    return QFontMetricsF(labelFont()).horizontalAdvance(text());
}

// Zero stands for no badge: layoutFor tests the width to decide whether to reserve the gap and
// place the badge.
double ActionTile::badgeWidth() const
{
    if (m_badge.isEmpty())
        return 0;
    return QFontMetricsF(appFont(style::kBadgeFontSize, style::kBadgeWeight)).horizontalAdvance(m_badge)
        + 2 * style::kBadgePaddingH;
}

QRectF ActionTile::tileRect() const
{
    return QRectF(rect().marginsRemoved(glass_style::kShadowMargins));
}

// Asks for the full label on one line, even when stacked, so wrapping or shrinking starts when the
// layout gives less. In a row with a disc and a label 60.2 wide, the width is 28 + 30 + 8 + 61 =
// 127 before the shadow margins. The stacked branch leaves out the badge because that form draws
// none.
QSize ActionTile::sizeHint() const
{
    int width = 0;
    const int disc = m_iconName.isEmpty() ? 0 : style::kDiscDiameter;
    if (m_stacked) {
        width = int(std::ceil(std::max<double>(disc, naturalLabelWidth()))) + 2 * style::kPaddingH;
    } else {
        width = 2 * style::kPaddingH + disc + (disc ? style::kGap : 0) + int(std::ceil(naturalLabelWidth()));
        if (!m_badge.isEmpty())
            width += style::kGap + int(std::ceil(badgeWidth()));
    }
    // The floor applies to the tile itself; the shadow margins come on top.
    if (m_fillWidth)
        width = std::max(width, style::kMinFillWidth);
    return QSize(width, m_height).grownBy(glass_style::kShadowMargins);
}

// Room for the disc and its side padding, 30 + 28 = 58, whatever the label needs: a narrower label
// is scaled down or elided instead of holding the row open.
QSize ActionTile::minimumSizeHint() const
{
    return QSize(style::kDiscDiameter + 2 * style::kPaddingH, m_height).grownBy(glass_style::kShadowMargins);
}

QStringList ActionTile::labelLines() const
{
    return layoutFor(tileRect()).lines;
}

double ActionTile::labelScale() const
{
    return layoutFor(tileRect()).scale;
}

QRectF ActionTile::labelRect() const
{
    return layoutFor(tileRect()).label;
}

// Works in widget coordinates on the tile without its shadow. Stacked, it fills disc, lines and
// label and leaves scale at 1 and badge empty; in a row it keeps one line and finds the scale that
// fits it.
ActionTile::Layout ActionTile::layoutFor(const QRectF &tile) const
{
    Layout out;
    const QFontMetricsF metrics(labelFont());
    const QRectF inner = tile.adjusted(style::kPaddingH, style::kPaddingV, -style::kPaddingH, -style::kPaddingV);
    const double disc = m_iconName.isEmpty() ? 0.0 : style::kDiscDiameter;

    if (m_stacked) {
        const double gap = disc > 0 ? style::kStackedGap : 0.0;
        // As many lines as the tile holds under the disc (two at most, one at
        // least): a second line that does not fit would run into the border.
        const int fitting = int(std::floor((inner.height() - disc - gap) / metrics.height()));
        // With a line height of 16, a tile 56 high leaves 44 - 30 - 4 = 10 under the disc, so 0
        // lines fit and the clamp gives 1. A tile 80 high leaves 34, which holds 2.
        const int maxLines = std::clamp(fitting, 1, style::kStackedMaxLines);
        // The lower bound keeps the wrap width positive when the tile is narrower than its
        // paddings.
        out.lines = wrapLines(text(), labelFont(), std::max(1.0, inner.width()), maxLines);
        const double textHeight = metrics.height() * out.lines.size();
        // Centres disc, gap and text as one block, so a one-line label sits lower than the first
        // line of a two-line one.
        const double top = inner.center().y() - (disc + gap + textHeight) / 2;
        out.disc = QRectF(inner.center().x() - disc / 2, top, disc, disc);
        out.label = QRectF(inner.left(), top + disc + gap, inner.width(), textHeight);
        return out;
    }

    out.lines = {text()};
    const double badge = badgeWidth();
    // The width that cannot shrink: disc and badge, each with its gap when present. The label gets
    // what remains.
    const double fixed = disc + (disc > 0 ? style::kGap : 0.0) + (badge > 0 ? style::kGap + badge : 0.0);
    const double natural = metrics.horizontalAdvance(text());
    const double room = std::max(0.0, inner.width() - fixed);
    // A label 120 wide with room for 90 is scaled to 0.75; one that fits stays at 1 and is never
    // enlarged.
    out.scale = natural > room && natural > 0 ? room / natural : 1.0;
    // With an inner width of 200 and a disc, fixed is 38 and room 162. A label 60 wide gets all
    // 162 when the row fills the tile, and the disc starts at the left padding; otherwise it gets
    // 60, and the 98 wide row is centred.
    const double labelWidth = m_fillWidth ? room : natural * out.scale;
    const double contentWidth = fixed + labelWidth;
    double x = inner.center().x() - contentWidth / 2;
    if (disc > 0) {
        out.disc = QRectF(x, inner.center().y() - disc / 2, disc, disc);
        x += disc + style::kGap;
    }
    out.label = QRectF(x, inner.top(), labelWidth, inner.height());
    x += labelWidth;
    if (badge > 0)
        out.badge = QRectF(x + style::kGap, inner.center().y() - style::kBadgeHeight / 2.0, badge, style::kBadgeHeight);
    return out;
}

void ActionTile::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = tileRect();
    // Half the height makes the unstacked tile a full pill; focusShape repeats this choice and has
    // to stay in step.
    const double radius = m_stacked ? style::kStackedRadius : tile.height() / 2;

    GlassBoxLook look{radius, palette.surface, palette.border, style::kOutline, palette.shadow};
    if (m_selected) {
        look.fill = palette.isDark ? style::kSelectedFillDark : style::kSelectedFillLight;
        look.outline = withOpacity(palette.accent, style::kSelectedOutlineOpacity);
        look.outlineWidth = style::kSelectedOutline;
    }
    m_painter.paint(painter, tile, look);
    // Painted over the glass but before disc, label and badge, so hover and press tint the tile
    // and not its content.
    if (const auto layer = stateLayer(palette.text, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawRoundedRect(tile, radius, radius);
    }

    const Layout layout = layoutFor(tile);
    if (!m_iconName.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.surface);
        painter.drawEllipse(layout.disc);
        const QPointF half(style::kDiscIconSize / 2.0, style::kDiscIconSize / 2.0);
        paintMaterialIcon(painter, QRectF(layout.disc.center() - half, layout.disc.center() + half), m_iconName,
                          palette.accent);
    }

    painter.setFont(labelFont());
    painter.setPen(palette.text);
    if (m_stacked) {
        // wrapLines has already broken and elided the text, so the lines are joined with line
        // breaks and drawn without a wrap flag.
        painter.drawText(layout.label, Qt::AlignHCenter | Qt::AlignTop, layout.lines.join(QLatin1Char('\n')));
    } else {
        painter.save();
        // Shrunk to fit: scale about the label's centre instead of wrapping.
        const QPointF centre = layout.label.center();
        // The origin moves to the label's centre before scaling, so that point stays put and the
        // text shrinks evenly towards it.
        painter.translate(centre);
        painter.scale(layout.scale, layout.scale);
        const double natural = QFontMetricsF(labelFont()).horizontalAdvance(text());
        const QRectF box(-std::max(natural, layout.label.width() / layout.scale) / 2, -layout.label.height() / 2,
                         std::max(natural, layout.label.width() / layout.scale), layout.label.height());
        painter.drawText(box, Qt::AlignCenter, text());
        painter.restore();
    }

    // Empty for a stacked tile too, so a badge set there is kept but not drawn.
    if (!layout.badge.isEmpty()) {
        const QColor green = style::kBadgeColor;
        painter.setPen(QPen(withOpacity(green, style::kBadgeOutlineOpacity), 1.0));
        painter.setBrush(withOpacity(green, style::kBadgeFillOpacity));
        // The half-pixel inset keeps the 1 wide outline, which is centred on the path, inside the
        // badge's rectangle.
        painter.drawRoundedRect(layout.badge.adjusted(0.5, 0.5, -0.5, -0.5), layout.badge.height() / 2,
                                layout.badge.height() / 2);
        painter.setFont(appFont(style::kBadgeFontSize, style::kBadgeWeight));
        painter.setPen(green);
        painter.drawText(layout.badge, Qt::AlignCenter, m_badge);
    }
}

QPainterPath ActionTile::focusShape() const
{
    const double out = focus_ring_style::kOutset;
    const QRectF tile = tileRect();
    const double radius = m_stacked ? style::kStackedRadius : tile.height() / 2;
    // The radius grows by the same outset as the rectangle, which keeps the ring's corners
    // concentric with the tile's.
    return roundedShape(tile.adjusted(-out, -out, out, out), radius + out);
}

}  // namespace velmarine::ui
