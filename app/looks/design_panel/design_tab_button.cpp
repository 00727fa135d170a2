/*
 * Paints one tab label and, while the tab is current, an underline along its lower edge.
 * setCurrent only stores the flag and asks for a repaint; which tab is current, and that just one
 * is, is for the owner to keep. The labels come from designTabLabel but are passed in, so the
 * button shows whatever text it is given.
 */
#include "app/looks/design_panel/design_tab_button.h"

#include <QPainter>

#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// sizeHint measures with this font and paintEvent draws with it, so the hinted width fits the
// drawn label.
QFont tabFont()
{
    return ui::appFont(style::kTabFont, style::kTabWeight);
}

}  // namespace

QString designTabLabel(DesignTab tab)
{
    switch (tab) {
    case DesignTab::lowerThirds:
        return QStringLiteral("Lower Thirds");
    case DesignTab::lighting:
        return QStringLiteral("Beauty & Light");
    case DesignTab::backgrounds:
        return QStringLiteral("Bg & Blur");
    }
    // Each case returns, so only a value outside the enum could get here, and that would be
    // undefined behaviour. A new tab needs its own case above.
    Q_UNREACHABLE();
    return {};
}

DesignTabButton::DesignTabButton(DesignTab tab, const QString &label, QWidget *parent)
    : TapControl(parent)
    , m_tab(tab)
{
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DesignTabButton::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    update();
}

QSize DesignTabButton::sizeHint() const
{
    const QFontMetrics metrics(tabFont());
    return {metrics.horizontalAdvance(text()) + 8, metrics.height() + 2 * style::kTabPaddingV + 3};
}

QPainterPath DesignTabButton::focusShape() const
{
    return ui::roundedShape(QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

void DesignTabButton::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    paintRoundedStateLayer(painter, palette.text, 0.06, 0.12, box, 8);
    const QFont font = tabFont();
    painter.setFont(font);
    painter.setPen(m_current ? palette.accent : palette.mutedText);
    // Leaving out the underline's height centres the label in the space above it, current or not,
    // so it does not jump when the tab changes.
    const QRectF labelBox = box.adjusted(2, 0, -2, -style::kTabUnderline);
    painter.drawText(labelBox, Qt::AlignCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, labelBox.width()));
    if (m_current)
        painter.fillRect(QRectF(box.left(), box.bottom() - style::kTabUnderline, box.width(), style::kTabUnderline),
                         palette.accent);
}

}  // namespace velmarine::looks
