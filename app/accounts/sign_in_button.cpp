/*
 * Draws a tappable text button from a ButtonStyle: an optional rounded fill, a hover or press
 * layer over it, and the label on top. Whether the style has a fill also decides the layout, as
 * filled buttons stretch across the width they are given and the others keep to their text. The
 * setters skip unchanged values, so a caller may set everything again on each refresh.
 */
#include "app/accounts/sign_in_button.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/ui/theme/app_fonts.h"

namespace velmarine::accounts {

namespace style = sign_in_style;

namespace {
constexpr int kTextPadding = 8;
}

SignInButton::SignInButton(const QString &label, const sign_in_style::ButtonStyle &style, QWidget *parent)
    : TapControl(parent)
    , m_style(style)
{
    setText(label);
    setSizePolicy(style.fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SignInButton::setLabel(const QString &label)
{
    if (text() == label)
        return;
    setText(label);
    // sizeHint() depends on the text, so the layout has to be told; dimming changes only the look
    // and needs just a repaint.
    updateGeometry();
    update();
}

void SignInButton::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

QSize SignInButton::sizeHint() const
{
    QFont font = ui::appFont(m_style.fontSize, m_style.weight);
    const double width = QFontMetricsF(font).horizontalAdvance(text());
    // Rounding up keeps the last glyph from being clipped: a text 50.2 wide gives 51 + 16 = 67.
    return QSize(int(std::ceil(width)) + 2 * kTextPadding, m_style.height);
}

void SignInButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so that fill and label fade together.
    if (m_dimmed)
        painter.setOpacity(style::kBusyOpacity);
    // The half-pixel inset keeps the smoothed edge inside the widget. A 100 by 40 button gets a 99
    // by 39 box with radius 19.5, which makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (m_style.fill)
        painter.fillPath(shape, *m_style.fill);
    // A dimmed button shows no hover or press layer, so it does not look ready to act.
    if (const auto layer = stateLayer(m_style.label, style::kHoverOverlay, style::kPressedOverlay); layer && !m_dimmed)
        painter.fillPath(shape, *layer);
    QFont font = ui::appFont(m_style.fontSize, m_style.weight);
    font.setUnderline(m_style.underline);
    painter.setFont(font);
    painter.setPen(m_style.label);
    painter.drawText(box, Qt::AlignCenter, text());
}

}  // namespace velmarine::accounts
