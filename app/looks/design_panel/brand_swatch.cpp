/*
 * Paints a round swatch for an optional colour, where the empty optional is itself a choice: no
 * brand colour. The swatch doesn't decide its own selection. Its owner passes in the current brand
 * colour and the swatch compares it with its own.
 */
#include "app/looks/design_panel/brand_swatch.h"

#include <QLinearGradient>
#include <QPainter>

#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::looks {

namespace style = design_panel_style;

BrandSwatch::BrandSwatch(std::optional<QRgb> colour, QWidget *parent)
    : TapControl(parent)
    , m_colour(colour)
{
    setFixedSize(sizeHint());
    // The name holds all eight hex digits, alpha first and padded with zeros, such as #FF3B82F6.
    setAccessibleName(colour ? QStringLiteral("#%1").arg(*colour, 8, 16, QLatin1Char('0')).toUpper()
                             : QStringLiteral("No brand color"));
}

void BrandSwatch::showBrandColor(std::optional<QRgb> brandColor)
{
    // Two empty optionals compare equal, which selects the "none" swatch when no brand colour is
    // set.
    const bool selected = brandColor == m_colour;
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize BrandSwatch::sizeHint() const
{
    return {style::kSwatchSize, style::kSwatchSize};
}

void BrandSwatch::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = m_selected ? style::kSwatchBorderSelected : style::kSwatchBorder;
    // Inset by half the pen so the ring isn't cut at the widget's edge: a selected swatch of 34
    // with a border of 3 gets a circle 31 across.
    const QRectF circle = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    if (m_colour) {
        painter.setBrush(QColor::fromRgba(*m_colour));
    } else {
        QLinearGradient fill(circle.left(), 0, circle.right(), 0);
        // Spreads the colours evenly from 0 to 1; three of them land at 0, 0.5 and 1.
        for (std::size_t i = 0; i < style::kNoBrandGradient.size(); ++i)
            fill.setColorAt(double(i) / (style::kNoBrandGradient.size() - 1),
                            QColor::fromRgba(style::kNoBrandGradient[i]));
        painter.setBrush(fill);
    }
    painter.setPen(QPen(m_selected ? palette.accent : palette.border, border));
    painter.drawEllipse(circle);
    if (!m_colour) {
        const QRectF icon(0, 0, style::kSwatchIcon, style::kSwatchIcon);
        ui::paintMaterialIcon(painter, icon.translated(QRectF(rect()).center() - icon.center()),
                              QStringLiteral("auto_awesome"), Qt::white);
    }
    paintRoundedStateLayer(painter, palette.text, 0.10, 0.18, circle, circle.width() / 2);
}

}  // namespace velmarine::looks
