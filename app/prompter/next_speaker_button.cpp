/*
 * Draws a filled button whose icon and label sit centred as one group, however wide the layout
 * makes it. sizeHint and paintEvent measure the label with the same font, so the hinted width fits
 * what is painted.
 */
#include "app/prompter/next_speaker_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/prompter/prompter_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::prompter {

namespace style = prompter_style;

NextSpeakerButton::NextSpeakerButton(QWidget *parent)
    : ui::TapControl(parent)
{
    setObjectName(QStringLiteral("teleprompterNextSpeaker"));
    setText(QStringLiteral("Next Speaker"));
    // Takes the spare width of its row but holds the hinted height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NextSpeakerButton::sizeHint() const
{
    const QFont font = ui::appFont(style::kNextFont, style::kNextWeight);
    // Rounded up so that the whole-pixel hint never falls short of the text: an advance of 110.3
    // counts as 111, giving 111 + 24 + 8 + 48 = 191.
    const int label = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text())));
    return {label + style::kNextIconSize + int(style::kNextIconGap) + 2 * style::kNextPaddingH, style::kNextHeight};
}

void NextSpeakerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::kNextFill);
    const QRectF box(rect());
    painter.drawRoundedRect(box, style::kNextRadius, style::kNextRadius);
    if (const auto layer = stateLayer(Qt::white, style::kNextHoverOverlay, style::kNextPressedOverlay)) {
        painter.setBrush(*layer);
        painter.drawRoundedRect(box, style::kNextRadius, style::kNextRadius);
    }

    const QFont font = ui::appFont(style::kNextFont, style::kNextWeight);
    const double label = QFontMetricsF(font).horizontalAdvance(text());
    // For a width of 356 and a label of 110, the group is 142 wide and starts at 178 - 71 = 107.
    const double left = box.center().x() - (style::kNextIconSize + style::kNextIconGap + label) / 2;
    ui::paintMaterialIcon(
        painter,
        QRectF(left, box.center().y() - style::kNextIconSize / 2.0, style::kNextIconSize, style::kNextIconSize),
        QStringLiteral("skip_next"), Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(font);
    // The extra pixel keeps rounding from clipping the last glyph.
    painter.drawText(QRectF(left + style::kNextIconSize + style::kNextIconGap, box.top(), label + 1, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace velmarine::prompter
