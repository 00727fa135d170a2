/*
 * Draws one selectable design card: a sample plate on a gradient, with the design's name in a
 * strip below it. The geometry is worked out afresh on each call and starts from the contents
 * rectangle: boxRect() gives previewArea(), which together with the sample's size gives
 * previewScale() and then previewRect(). Nothing is cached, so a resize needs no extra step.
 * Painting runs from back to front, and its order matters because clips and layers build on each
 * other.
 */
#include "app/looks/design_panel/template_card.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// The shadow, (0, 4) with blur 10, needs this much room around the box.
constexpr QMargins kShadowRoom{10, 6, 10, 14};

LowerThirdSpeaker sampleSpeaker()
{
    return {QStringLiteral("Your Name"), QStringLiteral("Host"), QStringLiteral("YN"), true};
}

// previewArea() takes this height off the box and paintEvent() draws the name in it, so both must
// use the same font and padding.
double nameStripHeight()
{
    return QFontMetricsF(ui::appFont(style::kCardNameFont, style::kCardNameWeight)).height()
        + 2 * style::kCardNamePaddingV;
}

}  // namespace

TemplateCard::TemplateCard(const LowerThirdTemplate &record, QWidget *parent)
    : TapControl(parent)
    , m_record(record)
    , m_sample(sampleSpeaker(), record, true)
{
    // The margins shrink contentsRect(), and so boxRect(), which leaves the shadow room to be
    // painted inside the widget.
    setContentsMargins(kShadowRoom);
    setText(record.name);
    setAccessibleName(record.name);
    setToolTip(record.description);
}

void TemplateCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QRectF TemplateCard::boxRect() const
{
    return QRectF(contentsRect());
}

QRectF TemplateCard::previewArea() const
{
    // In a very low box the insets can still make this area negative in size; previewScale() tests
    // for that with isEmpty().
    const QRectF box = boxRect();
    return QRectF(box.left(), box.top(), box.width(), std::max(0.0, box.height() - nameStripHeight()))
        .adjusted(style::kCardPreviewInset, style::kCardPreviewInset, -style::kCardPreviewInset,
                  -style::kCardPreviewInset);
}

double TemplateCard::previewScale() const
{
    const QSizeF plate = m_sample.size();
    const QRectF area = previewArea();
    if (plate.isEmpty() || area.isEmpty())
        return 0;
    // The smaller ratio makes the plate fit both ways: a 200 x 50 plate in a 150 x 80 area gives
    // min(1, 0.75, 1.6) = 0.75.
    return std::min({1.0, area.width() / plate.width(), area.height() / plate.height()});
}

QRectF TemplateCard::previewRect() const
{
    const QSizeF plate = m_sample.size() * previewScale();
    const QRectF area = previewArea();
    // The plate sits in the area's bottom left corner; a scale of 0 leaves an empty rectangle
    // there.
    return {area.left(), area.bottom() - plate.height(), plate.width(), plate.height()};
}

QPainterPath TemplateCard::focusShape() const
{
    return ui::roundedShape(boxRect(), style::kCardRadius);
}

void TemplateCard::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    // The shadow comes before the clip below, which would cut it off at the box.
    m_shadow.paint(painter, box, style::kCardRadius, palette.shadow, style::kCardShadowBlur,
                   QPointF(0, style::kCardShadowOffsetY));

    QPainterPath outline;
    outline.addRoundedRect(box, style::kCardRadius, style::kCardRadius);
    painter.fillPath(outline, palette.surface);
    painter.save();
    painter.setClipPath(outline);
    const QRectF area = previewArea();
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(style::kCardPreviewTop));
    fill.setColorAt(1, QColor::fromRgba(style::kCardPreviewBottom));
    painter.fillRect(area, fill);
    if (const double scale = previewScale(); scale > 0) {
        painter.save();
        // This clip replaces the rounded one until the inner restore() brings that back for the
        // name.
        painter.setClipRect(area);
        const QRectF plate = previewRect();
        // Moving before scaling keeps the offset in widget units; the sample then paints at its
        // own size from the origin.
        painter.translate(plate.topLeft());
        painter.scale(scale, scale);
        m_sample.paint(painter, QPointF(0, 0));
        painter.restore();
    }
    const QFont font = ui::appFont(style::kCardNameFont, style::kCardNameWeight);
    painter.setFont(font);
    painter.setPen(palette.text);
    // Adding the inset back to the area's bottom gives the top of the name strip.
    const QRectF nameBox(box.left() + style::kCardNamePaddingH, area.bottom() + style::kCardPreviewInset,
                         box.width() - 2 * style::kCardNamePaddingH, nameStripHeight());
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(m_record.name, Qt::ElideRight, nameBox.width()));
    paintRoundedStateLayer(painter, palette.text, 0.06, 0.12, box, style::kCardRadius);
    painter.restore();

    // Drawn after restore(), so unclipped. A pen is centred on its path, so moving the path in by
    // half the width keeps the outer edge of the line on the box.
    const double border = m_selected ? style::kCardBorderSelected : style::kCardBorder;
    painter.setPen(QPen(m_selected ? palette.accent : palette.border, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), style::kCardRadius,
                            style::kCardRadius);
}

}  // namespace velmarine::looks
