/*
 * Paints a tappable row with a leading icon, a title and an optional trailing icon. The size hint
 * and the painting share the same font and measures, and a title that does not fit is shortened
 * with an ellipsis.
 */
#include "app/studio/sheet_list_row.h"

#include <QPainter>

#include "app/studio/app_fonts.h"
#include "app/studio/app_palette.h"
#include "app/studio/control_bar_style.h"
#include "app/studio/material_icon.h"

namespace velmarine::studio {

namespace style = control_bar_style;

SheetListRow::SheetListRow(const QString &iconName, const QString &title, QWidget *parent)
    : TapControl(parent)
    , m_iconName(iconName)
{
    setText(title);
    // An accessible name set explicitly does not follow setText(), so code that changes the title
    // later has to set both.
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetListRow::setTrailingIcon(const QString &name, const QColor &colour)
{
    m_trailing = Trailing{name, colour};
    // A repaint is enough, because sizeHint() reserves the trailing icon's space whether or not
    // there is one.
    update();
}

QSize SheetListRow::sizeHint() const
{
    const double textWidth = QFontMetricsF(appFont(style::kRowFont, style::kRowWeight)).horizontalAdvance(text());
    const int width = 2 * style::kRowPaddingH + 2 * (style::kRowIcon + style::kRowGap) + int(std::ceil(textWidth));
    return {width, style::kRowHeight};
}

void SheetListRow::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No layer comes back when there is no state to show, and the row then keeps its plain
    // background.
    if (const auto layer = stateLayer(palette.text, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawRoundedRect(QRectF(rect()), style::kRowRadius, style::kRowRadius);
    }
    const double iconTop = (height() - style::kRowIcon) / 2.0;
    paintMaterialIcon(painter, QRectF(style::kRowPaddingH, iconTop, style::kRowIcon, style::kRowIcon), m_iconName,
                      palette.text);
    // The title's right limit starts at the padding and moves left past the icon and its gap only
    // if there is a trailing icon; otherwise the title may use that space.
    double right = width() - style::kRowPaddingH;
    if (m_trailing) {
        right -= style::kRowIcon;
        paintMaterialIcon(painter, QRectF(right, iconTop, style::kRowIcon, style::kRowIcon), m_trailing->name,
                          m_trailing->colour);
        right -= style::kRowGap;
    }
    const double left = style::kRowPaddingH + style::kRowIcon + style::kRowGap;
    const QFont font = appFont(style::kRowFont, style::kRowWeight);
    painter.setFont(font);
    painter.setPen(palette.text);
    // In a very narrow row right can fall below left, so the width is held at zero or more.
    const QRectF textBox(left, 0, std::max(0.0, right - left), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textBox.width()));
}

}  // namespace velmarine::studio
