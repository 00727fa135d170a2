/*
 * Sizes and paints a pill button of two kinds, filled or text, with an optional icon before the
 * label. sizeHint and paintEvent measure with the same font, icon size and gap, so the content
 * fits the fixed size a layout gives it. While busy, a timer turns a spinner that is drawn in
 * place of icon and label.
 */
#include "app/ui/controls/app_button.h"

#include <QPainter>
#include <QPainterPath>

#include "app/ui/controls/app_button_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = app_button_style;

AppButton::AppButton(const QString &label, Kind kind, QWidget *parent)
    : TapControl(parent)
    , m_kind(kind)
    , m_weight(style::kFontWeight)
{
    setText(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinner.setInterval(style::kSpinnerStepMs);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        // Twelve ticks of 30 degrees make one turn, and the remainder keeps the angle below 360.
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        update();
    });
}

void AppButton::setIconName(const QString &name)
{
    if (m_iconName == name)
        return;
    m_iconName = name;
    updateGeometry();
    update();
}

// Colours the pill of a filled button, but the label and icon of a text one; until it is set, the
// palette's accent is used.
void AppButton::setColor(const QColor &colour)
{
    m_color = colour;
    update();
}

// Takes effect on the filled kind; a text button takes its label colour from setColor.
void AppButton::setLabelColor(const QColor &colour)
{
    m_labelColor = colour;
    update();
}

void AppButton::setFontWeight(int weight)
{
    m_weight = weight;
    // The weight changes the label's width and so the size hint.
    updateGeometry();
    update();
}

// The size hint does not depend on the busy state, so the button keeps its size while the spinner
// shows. The timer runs just for that time.
void AppButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy)
        m_spinner.start();
    else
        m_spinner.stop();
    update();
}

QSize AppButton::sizeHint() const
{
    const QFontMetricsF metrics(appFont(style::kFontSize, m_weight));
    double width = metrics.horizontalAdvance(text());
    if (!m_iconName.isEmpty())
        width += style::kIconSize + style::kIconGap;
    const int padding = m_kind == Kind::Filled ? style::kFilledPadding : style::kTextPadding;
    // Rounds the content up before adding the padding: 61.3 becomes 62, so the label is not cut by
    // a fraction.
    return QSize(int(std::ceil(width)) + 2 * padding, style::kHeight);
}

void AppButton::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so pill, label and spinner all fade together.
    if (!isEnabled())
        painter.setOpacity(style::kDisabledOpacity);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor label;
    if (m_kind == Kind::Filled) {
        painter.fillPath(shape, m_color.value_or(palette.accent));
        label = m_labelColor.value_or(palette.isDark ? style::kOnAccentDark : QColor(Qt::white));
    } else {
        label = m_color.value_or(palette.accent);
    }
    // The overlay takes the label's colour, which stands out from the fill on a filled button.
    if (const auto layer = stateLayer(label, style::kHoverOverlay, style::kPressedOverlay))
        painter.fillPath(shape, *layer);

    if (m_busy) {
        const double s = style::kSpinnerSize;
        const QRectF arc(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
        painter.setPen(QPen(label, style::kSpinnerStroke, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, counter-clockwise, so the negated angle turns
        // the spinner clockwise. The span of 270 degrees leaves a quarter open, which makes the
        // turning visible.
        painter.drawArc(arc.adjusted(1, 1, -1, -1), -m_spinnerAngle * 16, 270 * 16);
        return;
    }

    const QFont font = appFont(style::kFontSize, m_weight);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(text());
    const double iconWidth = m_iconName.isEmpty() ? 0.0 : style::kIconSize + style::kIconGap;
    // Icon, gap and label are centred as one group; without an icon, iconWidth is 0 and the label
    // is centred alone.
    double x = box.center().x() - (textWidth + iconWidth) / 2;
    if (!m_iconName.isEmpty()) {
        const QRectF iconBox(x, box.center().y() - style::kIconSize / 2.0, style::kIconSize, style::kIconSize);
        paintMaterialIcon(painter, iconBox, m_iconName, label);
        x += iconWidth;
    }
    painter.setFont(font);
    painter.setPen(label);
    // The spare unit of width keeps rounding from clipping the last letter.
    painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace velmarine::ui
