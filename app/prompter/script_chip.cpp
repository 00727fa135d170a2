/*
 * Draws a saved-scripts chip and, for a deletable one, hosts a small button at its right end.
 * sizeHint, resizeEvent and paintEvent share the same spacing values, so a change to one usually
 * needs the others. paintEvent also reads the delete button's position, which resizeEvent sets.
 */
#include "app/prompter/script_chip.h"

#include <QPainter>

#include "app/prompter/panel_icon_button.h"
#include "app/prompter/script_editor_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::prompter {

namespace style = script_editor_style;

namespace {

constexpr int kDeleteArea = 24;

QFont chipFont()
{
    return ui::appFont(style::kChipFont, style::kChipWeight);
}

}  // namespace

ScriptChip::ScriptChip(const QString &label, Look look, QWidget *parent)
    : ui::TapControl(parent)
    , m_leadingIcon(std::move(look.leadingIcon))
{
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (look.deletable) {
        m_delete = new PanelIconButton(QStringLiteral("cancel"), QStringLiteral("Delete"), style::kChipIconSize,
                                       style::kChipDeleteColor, this);
        // Overrides the button's own larger hint, which would take more room than the chip
        // reserves.
        m_delete->setFixedSize(kDeleteArea, kDeleteArea);
        // Passed on as a separate signal, so that the owner can tell deleting from a click on the
        // chip.
        connect(m_delete, &QAbstractButton::clicked, this, &ScriptChip::deleteClicked);
    }
}

QSize ScriptChip::sizeHint() const
{
    int width = style::kChipPaddingH + QFontMetrics(chipFont()).horizontalAdvance(text()) + style::kChipPaddingH;
    if (!m_leadingIcon.isEmpty())
        width += style::kChipIconSize + style::kChipIconGap;
    // Adds the button's area but gives back half a padding. With a padding of 10 and a label of 50
    // and no leading icon, the width is 70 + 24 - 5 = 89.
    if (m_delete)
        width += kDeleteArea - style::kChipPaddingH / 2;
    return {width, style::kChipHeight};
}

void ScriptChip::resizeEvent(QResizeEvent *)
{
    // In that example the button starts at 89 - 24 - 5 + 2 = 62, two pixels after the label's end
    // at 60.
    if (m_delete)
        m_delete->move(width() - kDeleteArea - style::kChipPaddingH / 2 + 2, (height() - kDeleteArea) / 2);
}

void ScriptChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(style::kChipBorder, 1));
    painter.setBrush(style::kChipFill);
    painter.drawRoundedRect(box, style::kChipRadius, style::kChipRadius);
    if (const auto layer = stateLayer(Qt::white, style::kChipHoverOverlay, style::kChipPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawRoundedRect(box, style::kChipRadius, style::kChipRadius);
    }
    double x = style::kChipPaddingH;
    if (!m_leadingIcon.isEmpty()) {
        const QRectF icon(x, (height() - style::kChipIconSize) / 2.0, style::kChipIconSize, style::kChipIconSize);
        ui::paintMaterialIcon(painter, icon, m_leadingIcon, Qt::white);
        x += style::kChipIconSize + style::kChipIconGap;
    }
    painter.setFont(chipFont());
    painter.setPen(Qt::white);
    // When the row squeezes the chip, the label is clipped before the delete button instead of
    // running under it.
    const double right = m_delete ? m_delete->x() : width() - style::kChipPaddingH;
    // Single-line drawing turns a line break in a stored name into a space.
    painter.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

}  // namespace velmarine::prompter
