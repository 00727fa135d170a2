#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>

#include <optional>
#include <vector>

#include "app/ui/paint/blurred_shape.h"
#include "app/ui/paint/corner_radii.h"
#include "app/ui/paint/paint_fill.h"
#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

struct BorderSide
{
    QColor colour = Qt::transparent;
    double width = 0;

    bool isVisible() const { return width > 0 && colour.alpha() > 0; }
    bool operator==(const BorderSide &) const = default;
};

// A box's border, drawn inside its outline. Its widths add to the insets.
struct BoxBorder
{
    BorderSide left, top, right, bottom;

    static BoxBorder all(const QColor &colour, double width);
    QMarginsF widths() const;
};

// A soft shadow under a box; without an offset it is a glow. `blur` is the
// blur radius (how far the soft edge reaches); `spread` grows the shape first.
struct BoxShadow
{
    QColor colour;
    QPointF offset;
    double blur = 0;
    double spread = 0;
};

struct BoxStyle
{
    QMarginsF margin;  // outer space
    QMarginsF insets;  // inner space between the edge (border included) and the child
    // The box's own width and height, insets and border included; none: the child's.
    std::optional<double> width;
    std::optional<double> height;
    double minWidth = 0;
    double minHeight = 0;
    bool circle = false;  // a circle centred in the box, as wide as its shorter side
    CornerRadii radii;
    PaintFill fill;
    BoxBorder border;
    QList<BoxShadow> shadows;
    bool clipChild = false;  // the child is cut to the box's outline
    // Where the child sits in a box larger than it; none: the child fills the box.
    std::optional<Qt::Alignment> childAlignment;
};

// A decorated box around an optional child: shadows, fill and border are
// painted first, then the child inside the insets.
class BoxNode final : public PaintNode
{
public:
    explicit BoxNode(BoxStyle style, PaintNodePtr child = {});

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

    const BoxStyle &style() const { return m_style; }

protected:
    QSizeF measure() const override;

private:
    QPainterPath outline(const QRectF &box, double grow = 0) const;
    void paintBorder(QPainter &painter, const QRectF &box) const;

    BoxStyle m_style;
    PaintNodePtr m_child;
    std::vector<BlurredShape> m_shadows;
};

// Empty space of a fixed size (a gap in a row or column).
PaintNodePtr gap(double width, double height = 0);

}  // namespace velmarine::ui
