/*
 * Measures and paints a decorated box with an optional child. measure() wraps insets, border
 * widths and margin around the child's size, and paint() takes them off again: the margin first to
 * get the decorated box, then border and insets to get the child's place. Shadows, fill, border
 * and the child's clip start from outline(), so they share its corners or circle. m_shadows keeps
 * one blur cache for each shadow of the style, matched by index.
 */
#include "app/ui/paint/box_node.h"

#include <QPainter>

#include <algorithm>

#include "app/ui/paint/gaussian_blur.h"

namespace velmarine::ui {

namespace {

// The diameter is the shorter side and the rest is split evenly: a 40 by 24 box gets a circle of
// 24 that starts 8 from its left edge.
QPainterPath circleIn(const QRectF &box)
{
    const double d = std::min(box.width(), box.height());
    QPainterPath path;
    path.addEllipse(QRectF(box.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    return path;
}

}  // namespace

BoxBorder BoxBorder::all(const QColor &colour, double width)
{
    const BorderSide side{colour, width};
    return {side, side, side, side};
}

QMarginsF BoxBorder::widths() const
{
    // A side's width counts whether or not its colour is visible, so a transparent side still
    // reserves its space in measure() and paint().
    return {left.width, top.width, right.width, bottom.width};
}

// The shadow count is read from m_style, not from the parameter, which has been moved from by
// then. This relies on m_style being declared before m_shadows.
BoxNode::BoxNode(BoxStyle style, PaintNodePtr child)
    : m_style(std::move(style))
    , m_child(std::move(child))
    , m_shadows(std::size_t(m_style.shadows.size()))
{
}

QSizeF BoxNode::measure() const
{
    const QMarginsF inner = m_style.insets + m_style.border.widths();
    const QSizeF content = m_child ? m_child->size() : QSizeF(0, 0);
    // A set width replaces the content's sum, the minimum is applied after it and so wins, and the
    // margin lies outside both. A child 50 wide with insets of 8 and a border of 1 on each side
    // gives 68; a minimum of 80 lifts that to 80, and margins of 4 make it 88.
    double width = m_style.width.value_or(content.width() + inner.left() + inner.right());
    double height = m_style.height.value_or(content.height() + inner.top() + inner.bottom());
    width = std::max(width, m_style.minWidth);
    height = std::max(height, m_style.minHeight);
    return {width + m_style.margin.left() + m_style.margin.right(),
            height + m_style.margin.top() + m_style.margin.bottom()};
}

QPainterPath BoxNode::outline(const QRectF &box, double grow) const
{
    const QRectF grown = box.adjusted(-grow, -grow, grow, grow);
    if (m_style.circle)
        return circleIn(grown);
    const CornerRadii &r = m_style.radii;
    // A rounded corner grows with the box so that its curve stays parallel, 8 with a spread of 4
    // becoming 12, while a square corner stays square. A negative spread can bring a radius down
    // to 0 but not below.
    const auto g = [grow](double radius) { return radius > 0 ? std::max(0.0, radius + grow) : 0.0; };
    return CornerRadii{g(r.topLeft), g(r.topRight), g(r.bottomRight), g(r.bottomLeft)}.path(grown);
}

void BoxNode::paintBorder(QPainter &painter, const QRectF &box) const
{
    const BoxBorder &b = m_style.border;
    const BorderSide *sides[] = {&b.left, &b.top, &b.right, &b.bottom};
    const BorderSide *first = nullptr;
    bool oneColour = true;
    for (const BorderSide *side : sides) {
        if (!side->isVisible())
            continue;
        // Only visible sides are compared, so a border with a single visible side takes the
        // one-colour way below.
        if (first && side->colour != first->colour)
            oneColour = false;
        if (!first)
            first = side;
    }
    if (!first)
        return;
    const QMarginsF w = b.widths();
    const QRectF inner = box.marginsRemoved(w);
    QPainterPath ring = outline(box);
    if (oneColour) {
        // The band between the outline and its inner edge, so rounded corners
        // carry the border round them.
        QPainterPath innerPath;
        if (m_style.circle)
            innerPath = circleIn(inner);
        else if (!inner.isEmpty())
            innerPath = m_style.radii.shrunk(w.left(), w.top(), w.right(), w.bottom()).path(inner);
        // When the widths use up a box that is not a circle, the inner path stays empty, nothing
        // is subtracted and the whole outline is filled.
        painter.fillPath(ring.subtracted(innerPath), first->colour);
        return;
    }
    // Sides of different colours: a strip each, cut to the outline.
    painter.save();
    painter.setClipPath(ring, Qt::IntersectClip);
    // The strips overlap in the corners, where the later one lies on top: top over left, right
    // over top, and bottom over both sides.
    painter.fillRect(QRectF(box.left(), box.top(), w.left(), box.height()), b.left.colour);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), w.top()), b.top.colour);
    painter.fillRect(QRectF(box.right() - w.right(), box.top(), w.right(), box.height()), b.right.colour);
    painter.fillRect(QRectF(box.left(), box.bottom() - w.bottom(), box.width(), w.bottom()), b.bottom.colour);
    painter.restore();
}

void BoxNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const
{
    const QRectF decorated = box.marginsRemoved(m_style.margin);
    for (qsizetype i = 0; i < m_style.shadows.size(); ++i) {
        const BoxShadow &shadow = m_style.shadows[i];
        m_shadows[std::size_t(i)].paint(painter, outline(decorated.translated(shadow.offset), shadow.spread),
                                        shadow.colour, blurSigmaForRadius(shadow.blur));
    }
    if (m_style.fill.isVisible())
        painter.fillPath(outline(decorated), m_style.fill.brush(decorated));
    paintBorder(painter, decorated);
    if (!m_child)
        return;
    QRectF content = decorated.marginsRemoved(m_style.insets + m_style.border.widths());
    // Without an alignment the child gets the whole inner rectangle, even where that is larger
    // than its own size.
    if (m_style.childAlignment)
        content = alignedIn(content, m_child->size(), *m_style.childAlignment);
    if (!m_style.clipChild) {
        m_child->paint(painter, content, behind);
        return;
    }
    painter.save();
    painter.setClipPath(outline(decorated), Qt::IntersectClip);
    m_child->paint(painter, content, behind);
    painter.restore();
}

PaintNodePtr gap(double width, double height)
{
    BoxStyle style;
    style.width = width;
    style.height = height;
    // With no child, margin or minimum, measure() gives back just the two values: gap(8) is 8 wide
    // and 0 high.
    return std::make_unique<BoxNode>(style);
}

}  // namespace velmarine::ui
