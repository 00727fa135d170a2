/*
 * Frames a line editor supplied by the caller as a rounded field with an icon and a label. The
 * constructor styles the editor once, and paintEvent() draws everything around it, choosing the
 * colours from the editor's focus at that moment. The editor's own background is transparent, so
 * the fill painted here shows through it.
 */
#include "app/invite/invite_field.h"

#include <QLineEdit>
#include <QPainter>

#include "app/invite/invite_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::invite {

namespace style = invite_style;

namespace {

// The text starts after the left padding, the icon and the gap behind it, so it must change along
// with the icon's place in paintEvent().
constexpr int kTextLeft = style::kFieldPaddingH + style::kFieldIcon + style::kFieldIconGap;

}  // namespace

InviteField::InviteField(const QString &iconName, const QString &label, const QString &hint, QLineEdit *editor,
                         QWidget *parent)
    : LabelledLineField(label, editor, {style::kFieldLabelFont, style::kFieldPaddingH, kTextLeft, kTextLeft}, parent)
    , m_iconName(iconName)
{
    editor->setFont(ui::appFont(style::kFieldTextFont, 600));
    editor->setPlaceholderText(hint);
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Text, style::kText);
    colours.setColor(QPalette::PlaceholderText, style::kMutedIcon);
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Highlight, style::kAccent);
    colours.setColor(QPalette::HighlightedText, style::kOnAccent);
    editor->setPalette(colours);
}

QSize InviteField::sizeHint() const
{
    return {style::kContentWidth, style::kFieldHeight};
}

void InviteField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = editor()->hasFocus();
    // The outline is centred on the box's edge. Moving the box in by half a pixel keeps most of
    // the 1.5 wide line inside the widget, which clips what lies beyond it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(focused ? QPen(style::kAccent, 1.5) : Qt::NoPen);
    painter.setBrush(style::kFieldFill);
    painter.drawRoundedRect(box, style::kFieldRadius, style::kFieldRadius);

    // The icon is centred on the real height, not the hinted one, so it stays in the middle if a
    // layout stretches the field.
    const QRectF icon(style::kFieldPaddingH, (height() - style::kFieldIcon) / 2.0, style::kFieldIcon,
                      style::kFieldIcon);
    ui::paintMaterialIcon(painter, icon, m_iconName, focused ? style::kAccent : style::kMutedIcon);
    paintLabel(painter, focused ? style::kAccent : style::kMutedIcon);
}

}  // namespace velmarine::invite
