/*
 * Builds a row of an accent bar and a padded text column inside one filled box with a soft shadow.
 * The accent colours both the bar and the title, while the name stays white.
 */
#include "app/looks/lower_thirds/designs/clean_minimal_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr CleanMinimalDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    // The bar sets no height: the stretching row below is what makes it as tall as the text.
    BoxStyle bar;
    bar.width = 5;
    bar.fill = accent;
    // The same radius as the box's corners; change the two together, or the bar no longer follows
    // the plate's outline.
    bar.radii = {6, 0, 0, 6};

    const double h = plate.pick(14, 10), v = plate.pick(8, 6);
    BoxStyle text;
    text.insets = {h, v, h, v};
    auto lines = column(FlexNode::Cross::start,
                        nodes(plainText(plate.name, Qt::white, 700, plate.nameSize, 0.2),
                              plate.hasTitle() ? plainText(plate.title, accent, 500, plate.titleSize) : nullptr));

    BoxStyle box;
    box.fill = plate.background();
    box.radii = CornerRadii::all(6);
    box.shadows = {{withAlpha(Qt::black, 0.38), {0, 4}, 10}};
    return std::make_unique<BoxNode>(
        box,
        row(FlexNode::Cross::stretch,
            nodes(std::make_unique<BoxNode>(bar), std::make_unique<BoxNode>(text, std::move(lines)))));
}

}  // namespace velmarine::looks
