/*
 * Shows one tappable card with a gradient, an illustration and a caption strip, fitted into the
 * widget with room left for its shadow. boxRect() is the shared source of geometry: painting, hit
 * testing and the focus outline all start from it, so they stay aligned when the card is scaled.
 * Setters store new state and request a repaint only if something visible changed. A repaint lays
 * the card out at its unscaled size and lets the painter's transform shrink it, going through an
 * intermediate image when the card is translucent.
 */
#include "app/looks/cards/look_card.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/looks/cards/look_card_style.h"
#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::looks {

using namespace look_card_style;

namespace {

// The unscaled card in the carousel: its 100 px row.
constexpr QSizeF kDefaultBox(100 * kAspect, 100);

QFont titleFont()
{
    QFont font = ui::appFont(kTitleSize, kTitleWeight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTitleLetterSpacing);
    return font;
}

bool samePicture(const PreviewPainter *now, const PreviewPainter *before)
{
    // Two missing painters count as the same picture, one missing painter as a change. This also
    // guards the dereferences below.
    if (!now || !before)
        return now == before;
    return !now->shouldRepaint(*before);
}

// One line at the left edge of `width`, scaled down as a whole (height too)
// when it is wider.
void drawFittedLine(QPainter &painter, const QPointF &topLeft, double width, const QString &text, const QFont &font,
                    const QColor &colour)
{
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(text);
    // Text 120 px wide in a width of 80 gets a factor of 2/3; text that fits is never enlarged.
    const double factor = advance > width && advance > 0 ? width / advance : 1.0;
    painter.save();
    painter.translate(topLeft);
    painter.scale(factor, factor);
    painter.setFont(font);
    painter.setPen(colour);
    // drawText takes the baseline, so the ascent moves the top of the line to the given corner.
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

// Must use the same factor as drawFittedLine(), because paintCaption() sizes the strip and places
// the second line by this height.
double fittedLineHeight(double width, const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(text);
    return metrics.height() * (advance > width && advance > 0 ? width / advance : 1.0);
}

}  // namespace

LookCard::LookCard(LookCardInfo info, bool selected, std::function<void()> onTap, QWidget *parent)
    : ui::TapControl(parent)
    , m_info(std::move(info))
    , m_selected(selected)
    , m_onTap(std::move(onTap))
{
    setAccessibleName(m_info.title);
    setAccessibleDescription(m_info.caption);
    // The callback is looked up at the time of the click, so setOnTap() can replace or clear it
    // without a new connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void LookCard::setInfo(LookCardInfo info)
{
    // The comparison must come before the move below, which overwrites the old info. The new info
    // is stored even when nothing visible differs.
    const bool changed = info.title != m_info.title || info.caption != m_info.caption || info.colors != m_info.colors
        || !samePicture(info.painter.get(), m_info.painter.get());
    m_info = std::move(info);
    setAccessibleName(m_info.title);
    setAccessibleDescription(m_info.caption);
    if (changed)
        update();
}

void LookCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void LookCard::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
}

void LookCard::setPresentation(double opacity, double scale)
{
    // Clamping comes before the comparison, so values out of range that end up the same cause no
    // repaint. A negative scale becomes 0, which paints nothing.
    opacity = std::clamp(opacity, 0.0, 1.0);
    scale = std::max(scale, 0.0);
    if (opacity == m_opacity && scale == m_scale)
        return;
    m_opacity = opacity;
    m_scale = scale;
    update();
}

QSizeF LookCard::fitBox(const QSizeF &bounds)
{
    // Bounds of 100 x 100 give 72 x 100, limited by height; 50 x 100 gives about 50 x 69.4,
    // limited by width. Negative bounds, as in a widget smaller than the shadow's room, end as an
    // empty size.
    const double height = std::min(bounds.height(), bounds.width() / kAspect);
    return QSizeF(std::max(0.0, height * kAspect), std::max(0.0, height));
}

QSizeF LookCard::frameSize(const QSizeF &box)
{
    return box.grownBy(kShadowRoom);
}

QRectF LookCard::boxRect() const
{
    const QRectF inner = QRectF(rect()).marginsRemoved(kShadowRoom);
    // The scale is applied after fitting and the result is centred in the inner area. That area is
    // not centred in the widget, because more room is kept below than above.
    const QSizeF box = fitBox(inner.size()) * m_scale;
    return QRectF(inner.center() - QPointF(box.width() / 2, box.height() / 2), box);
}

QSize LookCard::sizeHint() const
{
    // The default box of 72 x 100 plus the shadow's room comes to 124 x 152.
    return frameSize(kDefaultBox).toSize();
}

bool LookCard::hitButton(const QPoint &pos) const
{
    return boxRect().contains(pos);
}

QPainterPath LookCard::focusShape() const
{
    const double outset = ui::focus_ring_style::kOutset;
    // The corner radius grows by the same outset as the rectangle, so the ring keeps an even
    // distance around the corners.
    return ui::roundedShape(boxRect().adjusted(-outset, -outset, outset, outset), kRadius * m_scale + outset);
}

void LookCard::paintEvent(QPaintEvent *)
{
    const QRectF box = boxRect();
    // Nothing is visible in these cases, and the division by m_scale further down needs a scale
    // above 0.
    if (box.isEmpty() || m_scale <= 0 || m_opacity <= 0)
        return;
    const auto paintScaled = [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Translating before scaling keeps the box's corner in widget pixels; the other way round
        // the offset would be scaled too.
        painter.translate(box.topLeft());
        painter.scale(m_scale, m_scale);
        // Dividing by the scale gives back the fitted size, so fonts, radii and paddings are laid
        // out at full size and shrink together.
        paintCard(painter, box.size() / m_scale);
    };
    QPainter painter(this);
    if (m_opacity >= 1.0) {
        paintScaled(painter);
        return;
    }
    // A paler card fades as one picture: its strip and illustration do not
    // show through each other.
    const qreal ratio = devicePixelRatioF();
    // The layer is allocated in device pixels, so 124 x 152 at a ratio of 2 becomes 248 x 304.
    // Setting the ratio on the image lets the same drawing code go on using widget coordinates.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The layer's painter must end before the image is drawn to the widget, hence the inner
        // scope.
        QPainter layerPainter(&layer);
        paintScaled(layerPainter);
    }
    painter.setOpacity(m_opacity);
    painter.drawImage(QPointF(0, 0), layer);
}

void LookCard::paintCard(QPainter &painter, const QSizeF &box)
{
    const QRectF shape(QPointF(0, 0), box);
    const QColor first = m_info.colors[0];
    // The shadow is painted before the clip is set, as it lies mostly outside the card's outline.
    m_shadow.paint(painter, shape, kRadius, ui::withAlpha(first, m_selected ? kShadowOpacitySelected : kShadowOpacity),
                   m_selected ? kShadowBlurSelected : kShadowBlur, QPointF(0, kShadowOffsetY));

    QPainterPath outline;
    outline.addRoundedRect(shape, kRadius, kRadius);
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    QLinearGradient fill(shape.topLeft(), shape.bottomRight());
    fill.setColorAt(0, m_info.colors[0]);
    fill.setColorAt(1, m_info.colors[1]);
    painter.fillRect(shape, fill);
    // The border belongs to the box's decoration: the content lies over it.
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on the outline and the clip hides its outer half, so a selected border
    // of 1.6 shows 0.8 px.
    painter.setPen(QPen(m_selected ? kBorderSelected : kBorder, m_selected ? kBorderWidthSelected : kBorderWidth));
    painter.drawPath(outline);

    if (m_info.painter) {
        // Keeps any pen, clip or transform the illustration sets from reaching the caption.
        painter.save();
        // A box of 72 x 100 leaves the illustration 72 x 70. The floor of 0 covers boxes lower
        // than the inset.
        m_info.painter->paint(painter, QSizeF(box.width(), std::max(0.0, box.height() - kPainterBottomInset)));
        painter.restore();
    }
    // Comes after the illustration, so the strip's shade and text lie over whatever reaches that
    // far down.
    paintCaption(painter, box);
    painter.restore();
}

void LookCard::paintCaption(QPainter &painter, const QSizeF &box) const
{
    const QFont title = titleFont();
    const QFont caption = ui::appFont(kCaptionSize, kCaptionWeight);
    const double width = std::max(0.0, box.width() - 2 * kStripPaddingH);
    const double titleHeight = fittedLineHeight(width, m_info.title, title);
    const double captionHeight = fittedLineHeight(width, m_info.caption, caption);
    // The strip is measured from its text and anchored to the bottom edge, so a line that had to
    // be squeezed makes it shorter and moves its top down.
    const double stripHeight = kStripPaddingTop + titleHeight + captionHeight + kStripPaddingBottom;
    const QRectF strip(0, box.height() - stripHeight, box.width(), stripHeight);

    QLinearGradient shade(strip.topLeft(), strip.bottomLeft());
    shade.setColorAt(0, kStripTop);
    shade.setColorAt(1, kStripBottom);
    painter.fillRect(strip, shade);
    const double left = kStripPaddingH;
    const double top = strip.top() + kStripPaddingTop;
    drawFittedLine(painter, QPointF(left, top), width, m_info.title, title, kTitleColor);
    drawFittedLine(painter, QPointF(left, top + titleHeight), width, m_info.caption, caption, kCaptionColor);
}

}  // namespace velmarine::looks
