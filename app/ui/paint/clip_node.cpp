/*
 * Paints a child through an outline, over a blurred copy of the picture behind when a backdrop
 * sigma is set. paint() sets the clip first, so it cuts the backdrop as well as the child.
 * paintBlurredBackdrop() works in device pixels and keeps its last result, which it reuses while
 * the picture's cache key and the device area stay the same.
 */
#include "app/ui/paint/clip_node.h"

#include <QPainter>

#include <cmath>

#include "app/ui/paint/blurred_shape.h"
#include "app/ui/paint/gaussian_blur.h"

namespace velmarine::ui {

ClipNode::ClipNode(PaintNodePtr child, CornerRadii radii, double backdropSigma)
    : m_child(std::move(child))
    , m_radii(radii)
    , m_backdropSigma(backdropSigma)
{
}

ClipNode::ClipNode(PaintNodePtr child, PathForSize path, double backdropSigma)
    : m_child(std::move(child))
    , m_path(std::move(path))
    , m_backdropSigma(backdropSigma)
{
}

QSizeF ClipNode::measure() const
{
    return m_child->size();
}

QPainterPath ClipNode::outline(const QRectF &box) const
{
    // The path is made for a size alone, with its origin at (0, 0), and is moved to the box here.
    // It takes precedence over the radii.
    if (m_path)
        return m_path(box.size()).translated(box.topLeft());
    return m_radii.path(box);
}

void ClipNode::paintBlurredBackdrop(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const
{
    if (behind.image.isNull())
        return;
    const QRect area = painter.deviceTransform().mapRect(box).toAlignedRect();
    const double sigma = m_backdropSigma * deviceScale(painter);
    if (m_blurred.isNull() || m_blurredFrom != behind.image.cacheKey() || m_blurredArea != area) {
        // Take what lies around the area too, so its edges blur with their real
        // neighbours rather than with themselves.
        const int margin = int(std::ceil(3 * sigma));
        const QRect source =
            area.adjusted(-margin, -margin, margin, margin).translated(-behind.origin).intersected(behind.image.rect());
        if (source.isEmpty())
            return;
        QImage region = behind.image.copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        gaussianBlur(region, sigma);
        // Cuts the margin off again, in the region's own coordinates: an area starting at 100, a
        // picture origin of 40 and a margin of 6 give a source starting at 54, so the cut starts
        // at 6. Where the area reaches past the picture, copy() fills in transparent pixels, so
        // the result keeps the area's size and can be drawn at its top-left.
        m_blurred = region.copy(area.translated(-behind.origin).translated(-source.topLeft()));
        m_blurredFrom = behind.image.cacheKey();
        m_blurredArea = area;
    }
    drawDeviceImage(painter, area.topLeft(), m_blurred);
}

void ClipNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const
{
    painter.save();
    painter.setClipPath(outline(box), Qt::IntersectClip);
    if (m_backdropSigma > 0)
        paintBlurredBackdrop(painter, box, behind);
    m_child->paint(painter, box, behind);
    painter.restore();
}

}  // namespace velmarine::ui
