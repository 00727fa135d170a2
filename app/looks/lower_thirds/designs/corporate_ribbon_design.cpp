/*
 * Builds a bordered, shadowed plate holding a row of a free-standing accent bar and a text column.
 * The name uses the plate's own text colour rather than a fixed white, so it can be read on a
 * light background.
 */
#include "app/looks/lower_thirds/designs/corporate_ribbon_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr CorporateRibbonDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle bar;
    bar.width = 4;
    bar.fill = accent;
    bar.radii = CornerRadii::all(3);
    // The margin keeps the bar clear of the plate's edges and also makes the gap to the text,
    // whose own first inset is therefore 0.
    bar.margin = {plate.pick(12, 9), plate.pick(10, 8), plate.pick(12, 9), plate.pick(10, 8)};

    BoxStyle text;
    text.insets = {0, plate.pick(10, 7), plate.pick(20, 14), plate.pick(10, 7)};
    auto lines = column(
        FlexNode::Cross::start,
        nodes(lowerThirdNameText(plate.name, plate.textColor(), 800, plate.nameSize + 0.5, LowerThirdFamily::app, -0.1),
              plate.hasTitle() ? lowerThirdTitleText(plate.title, accent, 700, plate.titleSize - 0.5, 0.3) : nullptr));

    BoxStyle box;
    box.fill = withAlpha(plate.background(), 0.96);
    box.border = BoxBorder::all(withAlpha(Qt::black, 0.06), 0.8);
    box.radii = CornerRadii::all(12);
    box.shadows = {{withAlpha(Qt::black, 0.28), {0, 8}, 18}};
    // Stretching gives the bar its height, as its style sets only a width.
    return std::make_unique<BoxNode>(
        box,
        row(FlexNode::Cross::stretch,
            nodes(std::make_unique<BoxNode>(bar), std::make_unique<BoxNode>(text, std::move(lines)))));
}

}  // namespace velmarine::looks
