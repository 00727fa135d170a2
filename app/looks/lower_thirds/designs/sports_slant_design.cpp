/*
 * Builds slanted bars by filling ordinary boxes and clipping each to a parallelogram: a stripe and
 * the name plate in one row, and an indented title plate below. One slant feeds the clip, the
 * insets, the offsets and the stripe's width, so these must change together. The slant is a fixed
 * sideways distance, so a lower bar leans more.
 */
#include "app/looks/lower_thirds/designs/sports_slant_design.h"

#include "app/looks/lower_thirds/designs/slant_clipper.h"
#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/clip_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/text_node.h"
#include "app/ui/paint/transform_node.h"

namespace velmarine::looks {

using namespace ui;

namespace {

PaintNodePtr slanted(const SlantClipper &clipper, BoxStyle style, PaintNodePtr child = {})
{
    // The lambda holds its own copy of the clipper, because the node outlives the build call that
    // made it. The outline is worked out from the size handed to the lambda, so it follows the
    // text.
    return std::make_unique<ClipNode>(std::make_unique<BoxNode>(std::move(style), std::move(child)),
                                      [clipper](const QSizeF &size) { return clipper.getClip(size); });
}

// Bold italic capitals on one line, as on a match-day graphic.
TextStyle matchDayStyle(const QColor &colour, double size, double letterSpacing)
{
    // Titles are built from the name style too; the caller then sets their line height itself.
    TextStyle style = lowerThirdNameStyle(colour, 900, size, LowerThirdFamily::app, letterSpacing);
    style.italic = true;
    style.uppercase = true;
    return style;
}

}  // namespace

PaintNodePtr SportsSlantDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    const double s = slant(plate.compact);
    const SlantClipper clipper(s);

    BoxStyle stripe;
    // The clip takes the slant off the width at every height, so a box of 7 + 11 = 18 shows a
    // stripe 7 wide.
    stripe.width = 7 + s;
    stripe.fill = accent;

    BoxStyle nameBox;
    nameBox.fill = plate.background();
    // Adding the slant keeps the text out of the cut corners: with 11 it starts 19 in, still 8
    // past the outline's top-left point.
    nameBox.insets = {8 + s, plate.pick(8, 6), 12 + s, plate.pick(8, 6)};
    // Drawn over the stripe's right end; its place in the row stays.
    auto namePlate = TransformNode::shifted(
        slanted(clipper, nameBox,
                std::make_unique<TextNode>(plate.name, matchDayStyle(Qt::white, plate.nameSize + 1.5, 0.5))),
        -(s - 3), 0);
    // Unshifted, the two slanted edges would stand a full slant apart; moving the plate left by
    // all but 3 of it leaves a gap of 3. With 11, the stripe's right edge runs from 18 at the top
    // to 7 at the bottom, and the plate's left edge from 21 to 10.
    auto nameRow = row(FlexNode::Cross::stretch, nodes(slanted(clipper, stripe), std::move(namePlate)));

    PaintNodePtr titlePlate;
    if (plate.hasTitle()) {
        BoxStyle titleBox;
        titleBox.fill = accent;
        titleBox.insets = {6 + s, plate.pick(3.5, 2.5), 10 + s, plate.pick(3.5, 2.5)};
        BoxStyle indent;
        // The indent is on a box outside the clip, so the parallelogram is measured on the title
        // bar alone.
        indent.margin = {4 + s, 0, 0, 0};
        TextStyle title = matchDayStyle(contrastInk(accent), plate.titleSize - 1, 1.0);
        title.lineHeight = 1.15;
        titlePlate = std::make_unique<BoxNode>(
            indent, slanted(clipper, titleBox, std::make_unique<TextNode>(plate.title, title)));
    }
    return column(FlexNode::Cross::start, nodes(std::move(nameRow), std::move(titlePlate)));
}

}  // namespace velmarine::looks
