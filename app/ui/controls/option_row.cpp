/*
 * Paints a selectable row in layers: the glass box, the hover or press layer, the icon square, the
 * check mark if selected, then the texts. Clicks and keyboard handling come from TapControl, and
 * the row does not change its own selection on a click; setSelected does that. The painting works
 * inwards from both ends, so the title and subtitle get whatever width remains between the icon
 * and the check mark.
 */
#include "app/ui/controls/option_row.h"

#include <QLinearGradient>
#include <QPainter>

#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/controls/option_row_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = option_row_style;

OptionRow::OptionRow(const QString &iconName, const QString &title, const QString &subtitle, bool selected,
                     QWidget *parent)
    : TapControl(parent)
    , m_iconName(iconName)
    , m_subtitle(subtitle)
    , m_selected(selected)
{
    // The title lives in the button's own text, which title() and the painting read back; there is
    // no second copy to keep in step.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OptionRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize OptionRow::sizeHint() const
{
    const double textHeight = QFontMetricsF(appFont(style::kTitleSize, style::kTitleWeight)).height()
        + (m_subtitle.isEmpty() ? 0.0 : QFontMetricsF(appFont(style::kSubtitleSize)).height());
    // The taller of icon square and text decides the height, rounded up so no text line is cut.
    // Texts of 45.2 px in all give 46 + 2 * 12 = 70. The vertical policy is Fixed, so a layout
    // keeps to this height, while the width of 320 is only a preference.
    const int height = int(std::ceil(std::max<double>(style::kIconBox, textHeight))) + 2 * style::kPadding;
    return {320, height};
}

void OptionRow::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());

    GlassBoxLook look{style::kRadius, palette.surface, palette.border, style::kOutline, std::nullopt};
    if (m_selected) {
        // The accent tint replaces the surface fill instead of lying over it.
        look.fill = withOpacity(palette.accent, style::kSelectedFillOpacity);
        look.outline = palette.accent;
        look.outlineWidth = style::kSelectedOutline;
    }
    m_painter.paint(painter, box, look);
    // Comes after the box and before the icon and texts, so hovering tints the background and
    // leaves them clear.
    if (const auto layer = stateLayer(palette.text, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawRoundedRect(box, style::kRadius, style::kRadius);
    }

    const QRectF iconBox(style::kPadding, (height() - style::kIconBox) / 2.0, style::kIconBox, style::kIconBox);
    QLinearGradient gradient(iconBox.topLeft(), iconBox.bottomRight());
    for (const auto &stop : style::kIconGradient)
        gradient.setColorAt(stop.at, stop.colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(iconBox, style::kIconBoxRadius, style::kIconBoxRadius);
    const QPointF half(style::kIconSize / 2.0, style::kIconSize / 2.0);
    paintMaterialIcon(painter, QRectF(iconBox.center() - half, iconBox.center() + half), m_iconName, Qt::white);

    // The right limit of the text moves in when the check mark is shown. In a row 320 px wide the
    // text starts at 12 + 42 + 12 = 66 and ends at 308, which leaves 242 px; selected, the check
    // begins at 284, the text ends at 272 and 206 px remain.
    double right = width() - style::kPadding;
    if (m_selected) {
        const QRectF check(right - style::kCheckSize, (height() - style::kCheckSize) / 2.0, style::kCheckSize,
                           style::kCheckSize);
        paintMaterialIcon(painter, check, QStringLiteral("check_circle"), palette.accent);
        right = check.left() - style::kGap;
    }
    const double left = iconBox.right() + style::kGap;
    // Stops at zero in a very narrow row, so the text boxes never get a negative width.
    const double textWidth = std::max(0.0, right - left);
    const QFont titleFont = appFont(style::kTitleSize, style::kTitleWeight);
    const QFont subtitleFont = appFont(style::kSubtitleSize);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double textHeight = titleMetrics.height() + (m_subtitle.isEmpty() ? 0.0 : subtitleMetrics.height());
    // Title and subtitle are centred as one block, so a title without a subtitle sits in the
    // middle of the row.
    const double top = (height() - textHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(left, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    if (!m_subtitle.isEmpty()) {
        painter.setFont(subtitleFont);
        painter.setPen(palette.mutedText);
        painter.drawText(QRectF(left, top + titleMetrics.height(), textWidth, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, textWidth));
    }
}

// The row comes back without a parent, so the caller must give it one or add it to a layout on a
// widget.
OptionRow *buildOptionRow(const QString &iconName, const QString &title, const QString &subtitle, bool selected,
                          std::function<void()> onTap)
{
    auto *row = new OptionRow(iconName, title, subtitle, selected);
    // An empty onTap is left unconnected, since calling an empty std::function throws. The row is
    // also the connection's context, so the handler goes when the row does.
    if (onTap)
        QObject::connect(row, &OptionRow::clicked, row, [onTap = std::move(onTap)] { onTap(); });
    return row;
}

QPainterPath OptionRow::focusShape() const
{
    // Uses the row's corner radius in place of the default pill. The path is inset because a
    // stroke centred on the widget's edge would lose its outer half to clipping.
    return roundedShape(QRectF(rect()).adjusted(focus_ring_style::kInset, focus_ring_style::kInset,
                                                -focus_ring_style::kInset, -focus_ring_style::kInset),
                        style::kRadius);
}

}  // namespace velmarine::ui
