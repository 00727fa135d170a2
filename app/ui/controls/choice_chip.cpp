/*
 * Draws a pill whose outline and fill depend on its selected flag, sized from its label.
 */
#include "app/ui/controls/choice_chip.h"

#include <QPainter>

#include "app/ui/controls/choice_chip_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

namespace style = choice_chip_style;

ChoiceChip::ChoiceChip(QWidget *parent)
    : TapControl(parent)
{
}

void ChoiceChip::setSelected(bool selected)
{
    // An unchanged value asks for no repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // A repaint is enough, since the size hint does not depend on the selection.
    update();
}

QSize ChoiceChip::sizeHint() const
{
    // Measured with the same font that paintEvent draws with; a change to one has to be made to
    // both or the label may not fit.
    const QFontMetrics metrics(appFont(style::kFont, style::kWeight));
    return {metrics.horizontalAdvance(text()) + 2 * style::kPaddingH, style::kHeight};
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so a 1-wide outline covers whole pixels. At height 36 the box is 35 high
    // and its radius 17.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    painter.setPen(QPen(m_selected ? palette.accent : palette.border, m_selected ? 1.6 : 1.0));
    painter.setBrush(m_selected ? withOpacity(palette.accent, style::kSelectedFill) : palette.surface);
    painter.drawRoundedRect(box, radius, radius);
    paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, box, radius);
    painter.setFont(appFont(style::kFont, style::kWeight));
    painter.setPen(palette.text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace velmarine::ui
