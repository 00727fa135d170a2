/*
 * Draws an icon centred in a square button, over a round highlight when stateLayer returns a
 * colour. The tooltip doubles as the accessible name, so the constructor and setIcon set both
 * together.
 */
#include "app/prompter/panel_icon_button.h"

#include <QPainter>

#include "app/prompter/prompter_style.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::prompter {

namespace style = prompter_style;

PanelIconButton::PanelIconButton(const QString &iconName, const QString &tooltip, int iconSize, QColor colour,
                                 QWidget *parent)
    : ui::TapControl(parent)
    , m_iconName(iconName)
    , m_iconSize(iconSize)
    , m_colour(colour)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelIconButton::setIcon(const QString &iconName, const QString &tooltip)
{
    // The tooltip is compared too, since the same icon may come with a new text.
    if (m_iconName == iconName && toolTip() == tooltip)
        return;
    m_iconName = iconName;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

QSize PanelIconButton::sizeHint() const
{
    // A small icon still gets the full tap area: 22 gives 36, while 40 would give 40.
    const int side = std::max(style::kIconButtonArea, m_iconSize);
    return {side, side};
}

void PanelIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto layer = stateLayer(Qt::white, style::kIconHoverOverlay, style::kIconPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawEllipse(QRectF(rect()));
    }
    // Centred in floating point, so odd differences keep their half pixel: a 22 icon in 36 starts
    // at 7.
    const QRectF icon(QRectF(rect()).center() - QPointF(m_iconSize / 2.0, m_iconSize / 2.0),
                      QSizeF(m_iconSize, m_iconSize));
    ui::paintMaterialIcon(painter, icon, m_iconName, m_colour);
}

}  // namespace velmarine::prompter
