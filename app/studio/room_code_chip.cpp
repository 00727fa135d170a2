/*
 * Paints a pill with a dot and one line of text, in a wide or a compact form that differ in
 * height, font, padding and colours. The setters store a real change, then request a new layout
 * and a repaint. Painting works from the width actually given, so the text shrinks when the layout
 * grants less than it needs.
 */
#include "app/studio/room_code_chip.h"

#include <QPainter>

#include <cmath>

#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

using namespace studio_screen_style;

RoomCodeChip::RoomCodeChip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("roomCodeChip"));
}

void RoomCodeChip::setCode(const QString &roomCode, int liveCount)
{
    const QString text = roomCodeChipText(roomCode, liveCount);
    // The composed text is compared, not the arguments, so a call that changes nothing visible
    // costs no layout or repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The preferred width depends on the text, so a repaint alone would leave the old size in the
    // layout.
    updateGeometry();
    update();
}

void RoomCodeChip::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    updateGeometry();
    update();
}

QSize RoomCodeChip::sizeHintFor(bool compact) const
{
    const QFontMetricsF metrics(ui::appFont(compact ? kChipFontCompact : kChipFont, kChipWeight));
    const double padding = compact ? kChipPaddingHCompact : kChipPaddingH;
    const double width = 2 * padding + kChipDot + kChipDotGap + metrics.horizontalAdvance(m_text);
    // Rounded up, so a fractional text width is not cut: 120.3 becomes 121.
    return {int(std::ceil(width)), compact ? kChipHeightCompact : kChipHeight};
}

void RoomCodeChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ui::AppPalette::of(this).isDark;
    const int height = m_compact ? kChipHeightCompact : kChipHeight;
    // Wide: as wide as its content; compact: the whole width given.
    const double width = m_compact ? this->width() : std::min(this->width(), sizeHintFor(false).width());
    // The pill is centred vertically: one 48 high in a widget of 60 starts at 6. A pen straddles
    // the edge it draws, so the inset of half the border keeps the outline inside the widget.
    const QRectF pill = QRectF(0, (this->height() - height) / 2.0, width, height)
                            .adjusted(kChipBorder / 2, kChipBorder / 2, -kChipBorder / 2, -kChipBorder / 2);
    QColor fill, ink, outline;
    // The compact form looks the same in both themes; only the wide one swaps its colours.
    if (m_compact) {
        fill = ui::withOpacity(kLiveDot, kCompactChipFillOpacity);
        ink = kLiveDot;
        outline = ui::withOpacity(kLiveDot, 0.5);
    } else if (dark) {
        fill = kChipYellow;
        ink = kChipInk;
        outline = Qt::white;
    } else {
        fill = kChipInk;
        ink = kChipYellow;
        outline = kChipYellow;
    }
    painter.setPen(QPen(outline, kChipBorder));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const double padding = m_compact ? kChipPaddingHCompact : kChipPaddingH;
    const QRectF dot(pill.left() + padding, pill.center().y() - kChipDot / 2, kChipDot, kChipDot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLiveDot);
    painter.drawEllipse(dot);

    const QFont font = ui::appFont(m_compact ? kChipFontCompact : kChipFont, kChipWeight);
    const QRectF textBox(dot.right() + kChipDotGap, pill.top(), pill.right() - padding - dot.right() - kChipDotGap,
                         pill.height());
    const double natural = QFontMetricsF(font).horizontalAdvance(m_text);
    // Text is only ever shrunk: 200 wide in a box of 150 gives 0.75, while text that fits keeps 1.
    // A box with no width left gives 0.
    const double scale = natural > textBox.width() && natural > 0 ? std::max(0.0, textBox.width() / natural) : 1.0;
    // Must come before the drawing below, which divides by scale.
    if (scale <= 0)
        return;
    painter.save();
    // With the origin at the middle of the box's left edge, scaling keeps the text left-aligned
    // and vertically centred.
    painter.translate(textBox.left(), textBox.center().y());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(ink);
    // The rectangle is in scaled units, so the height is divided by scale: a box 40 high at 0.5
    // becomes 80 here and 40 on screen. The extra unit of width leaves room for rounding.
    painter.drawText(QRectF(0, -textBox.height() / 2 / scale, natural + 1, textBox.height() / scale),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.restore();
}

}  // namespace velmarine::studio
