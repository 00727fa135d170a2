/*
 * Paints a pill-shaped text button by hand: gradient, then the interaction layer, then the label.
 * paintEvent() and focusShape() compute the same inset rectangle, so a change to one has to be
 * made in the other.
 */
#include "app/studio/join_button.h"

#include <QPainter>

#include "app/studio/studio_screen_style.h"
#include "app/ui/paint/brand_gradient.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::studio {

using studio_screen_style::kPillInset;

JoinButton::JoinButton(QWidget *parent)
    : ui::TapControl(parent)
{
    setObjectName(QStringLiteral("joinButton"));
    setText(QStringLiteral("Join"));
}

void JoinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(kPillInset, kPillInset, -kPillInset, -kPillInset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::brandGradient(pill));
    // A radius of half the height makes the ends full semicircles: a pill 40 high gets a radius of
    // 20.
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (const auto layer = stateLayer(Qt::white, 0.12, 0.24)) {
        painter.setBrush(*layer);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    // Text is drawn with the pen, which has been off since the gradient was filled.
    painter.setPen(Qt::white);
    painter.setFont(ui::appFont(studio_screen_style::kJoinFont, 800));
    painter.drawText(pill, Qt::AlignCenter, text());
}

QPainterPath JoinButton::focusShape() const
{
    const QRectF pill = QRectF(rect()).adjusted(kPillInset, kPillInset, -kPillInset, -kPillInset);
    return ui::roundedShape(pill, pill.height() / 2);
}

}  // namespace velmarine::studio
