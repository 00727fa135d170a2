/*
 * Paints a tappable row by hand: the state layer, the leading icon, the optional trailing icon,
 * and then the title in the width that is left. sizeHint() and paintEvent() rely on the same
 * constants and font, so a change to one has to be carried over to the other.
 */
#include "app/ui/overlay/sheet_list_row.h"

#include <QPainter>

#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/overlay/sheet_list_row_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = sheet_list_row_style;

SheetListRow::SheetListRow(const QString &iconName, const QString &title, QWidget *parent)
    : TapControl(parent)
    , m_iconName(iconName)
{
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetListRow::setTrailingIcon(const QString &name, const QColor &colour)
{
    // A second call replaces the earlier icon. Only a repaint is needed, because the size hint
    // does not depend on it.
    m_trailing = Trailing{name, colour};
    update();
}

QSize SheetListRow::sizeHint() const
{
    const double textWidth = QFontMetricsF(appFont(style::kFont, style::kWeight)).horizontalAdvance(text());
    // Room for two icons is counted even without a trailing one. A title 100.2 wide gives 24 + 80
    // + 101 = 205.
    const int width = 2 * style::kPaddingH + 2 * (style::kIcon + style::kGap) + int(std::ceil(textWidth));
    return {width, style::kHeight};
}

void SheetListRow::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto layer = stateLayer(palette.text, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawRoundedRect(QRectF(rect()), style::kRadius, style::kRadius);
    }
    const double iconTop = (height() - style::kIcon) / 2.0;
    paintMaterialIcon(painter, QRectF(style::kPaddingH, iconTop, style::kIcon, style::kIcon), m_iconName, palette.text);
    // The right limit of the title. In a row 300 wide it is 288, or 288 - 24 - 16 = 248 with a
    // trailing icon; the title starts at 52, which leaves it 196.
    double right = width() - style::kPaddingH;
    if (m_trailing) {
        right -= style::kIcon;
        paintMaterialIcon(painter, QRectF(right, iconTop, style::kIcon, style::kIcon), m_trailing->name,
                          m_trailing->colour);
        right -= style::kGap;
    }
    const double left = style::kPaddingH + style::kIcon + style::kGap;
    const QFont font = appFont(style::kFont, style::kWeight);
    painter.setFont(font);
    painter.setPen(palette.text);
    // A row too narrow for its icons gets an empty text box, not one of negative width.
    const QRectF textBox(left, 0, std::max(0.0, right - left), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textBox.width()));
}

QPainterPath SheetListRow::focusShape() const
{
    return roundedShape(QRectF(rect()).adjusted(focus_ring_style::kInset, focus_ring_style::kInset,
                                                -focus_ring_style::kInset, -focus_ring_style::kInset),
                        style::kRadius);
}

}  // namespace velmarine::ui
