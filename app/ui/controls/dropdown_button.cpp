/*
 * A click opens a popup menu of the stored items, and a valid choice is passed to the action given
 * at construction. The control does not change its own label on a choice; that takes a call to
 * setLabel. Painting works from the two ends inwards, with icon and arrow placed first and the
 * label shrunk into what remains.
 */
#include "app/ui/controls/dropdown_button.h"

#include <QPainter>

#include "app/ui/controls/dropdown_button_style.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

using namespace dropdown_button_style;

DropdownButton::DropdownButton(QString iconName, std::function<void(const QVariant &)> action, QWidget *parent)
    : TapControl(parent)
    , m_iconName(std::move(iconName))
    , m_action(std::move(action))
{
    connect(this, &QAbstractButton::clicked, this, &DropdownButton::openMenu);
}

void DropdownButton::setLabel(const QString &label)
{
    if (label == text())
        return;
    setText(label);
    update();
}

// Needs no repaint, as the list is read only when the menu opens.
void DropdownButton::setItems(QList<MenuItem> items)
{
    m_items = std::move(items);
}

QSize DropdownButton::sizeHint() const
{
    // 2 * 12 + 2 * 20 + 12 + 130 = 206, where the lone 12 is the two gaps of 6 beside the label.
    // The width ignores the label's text, so a new label does not move its neighbours.
    return {kPaddingH * 2 + kIcon * 2 + 12 + kLabelWidth, kHeight};
}

void DropdownButton::openMenu()
{
    // Without an overlay host the click does nothing.
    if (!OverlayHost::of(this))
        return;
    PopupMenu *menu = PopupMenu::open(this, m_items);
    // The action is this control's; once it is gone a late choice goes nowhere.
    connect(menu, &OverlayRoute::closed, this, [this](const QVariant &value) {
        // An invalid value means the menu closed without a choice. The action is tested too,
        // because calling an empty std::function throws.
        if (value.isValid() && m_action)
            m_action(value);
    });
}

void DropdownButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppPalette palette = AppPalette::of(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.border, 1.0));
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (const auto layer = stateLayer(palette.text, 0.06, 0.12)) {
        painter.setBrush(*layer);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    const double cy = box.center().y();
    const QRectF icon(kPaddingH, cy - kIcon / 2.0, kIcon, kIcon);
    paintMaterialIcon(painter, icon, m_iconName, palette.accent);
    const QRectF arrow(box.right() - kPaddingH - kIcon, icon.top(), kIcon, kIcon);
    paintMaterialIcon(painter, arrow, QStringLiteral("arrow_drop_down"), palette.text);

    const QFont font = appFont(kFont, 700);
    // At the hinted width of 206 the icon ends at 32 and the arrow starts at 173.5, leaving 129.5
    // for the label.
    const QRectF labelBox(icon.right() + 6, box.top(), arrow.left() - 6 - icon.right() - 6, box.height());
    const double natural = QFontMetricsF(font).horizontalAdvance(text());
    // Only shrinks: a text 259 wide in a box of 129.5 gets 0.5, a shorter one keeps 1.
    const double scale = natural > labelBox.width() && natural > 0 ? labelBox.width() / natural : 1.0;
    // Reached when the widget is too narrow to leave the label any room.
    if (scale <= 0)
        return;
    painter.save();
    painter.translate(labelBox.left(), cy);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(palette.text);
    // The height is divided by the scale to undo the shrinking: 39 / 0.5 = 78 units cover 39 on
    // screen, which keeps the text centred on the origin at mid-height.
    painter.drawText(QRectF(0, -box.height() / 2 / scale, natural + 1, box.height() / scale),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.restore();
}

}  // namespace velmarine::ui
